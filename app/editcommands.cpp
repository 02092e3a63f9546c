#include "app/editcommands.h"

#include <algorithm>

namespace app {

std::optional<DayAt> DayOfOffset(std::size_t offset) {
    constexpr std::size_t first = offsetof(store::TPersonData, Days);
    if (offset < first || offset >= first + sizeof(store::TPersonData::Days))
        return std::nullopt;
    const std::size_t index = (offset - first) / sizeof(store::TDayEntry);
    const std::size_t perYear = store::kMonthCount * store::kDaysPerMonth;
    return DayAt{store::kFirstYear + static_cast<int>(index / perYear),
                 1 + static_cast<int>(index % perYear / store::kDaysPerMonth),
                 1 + static_cast<int>(index % store::kDaysPerMonth)};
}

RecordEditCommand::RecordEditCommand(const QString& text, int mergeKey,
                                     std::vector<RecordPatch> patches, Applied applied)
    : QUndoCommand(text), mergeKey_(mergeKey), patches_(std::move(patches)),
      applied_(std::move(applied)) {}

void RecordEditCommand::redo() {
    auto* base = reinterpret_cast<char*>(&store::PersonRecord());
    for (const RecordPatch& patch : patches_)
        std::memcpy(base + patch.offset, patch.after.constData(),
                    static_cast<std::size_t>(patch.after.size()));
    if (applied_)
        applied_(patches_, false);
}

void RecordEditCommand::undo() {
    auto* base = reinterpret_cast<char*>(&store::PersonRecord());
    for (auto patch = patches_.rbegin(); patch != patches_.rend(); ++patch)
        std::memcpy(base + patch->offset, patch->before.constData(),
                    static_cast<std::size_t>(patch->before.size()));
    if (applied_)
        applied_(patches_, true);
}

bool RecordEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const RecordEditCommand*>(other);
    if (next == nullptr || next->mergeKey_ != mergeKey_)
        return false;
    for (const RecordPatch& later : next->patches_) {
        const auto same = std::find_if(patches_.begin(), patches_.end(), [&](const auto& p) {
            return p.offset == later.offset && p.after.size() == later.after.size();
        });
        if (same != patches_.end())
            same->after = later.after;
        else
            patches_.push_back(later);
    }
    // Typed and typed back: nothing left to undo.
    setObsolete(std::all_of(patches_.begin(), patches_.end(),
                            [](const RecordPatch& p) { return p.before == p.after; }));
    return true;
}

std::vector<RecordPatch> DayEntryPatches(const std::vector<DayEntryChange>& changes) {
    std::vector<RecordPatch> patches;
    for (const DayEntryChange& change : changes)
        patches.push_back(
            PatchOf(store::DayEntry(store::PersonRecord(), change.year, change.month, change.day),
                    change.entry));
    return patches;
}

} // namespace app

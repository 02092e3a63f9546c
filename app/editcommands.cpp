/*
 * Turns edits into byte patches against the eras of a PersonBook and runs them as QUndoCommands.
 * RecordEditCommand writes each patch's after-bytes on redo and its before-bytes on undo, then
 * calls Applied so the caller can react. DayOfPatch maps a patch offset back to a date.
 * WithLaterEras copies settings patches into the later eras the book holds. DayEntryPatches builds
 * one PatchOf patch per whole day entry. Commands with the same non-zero merge key fold into one
 * step, keeping the first before-bytes.
 */
#include "app/editcommands.h"

#include <algorithm>

namespace app {

std::optional<DayAt> DayOfPatch(const RecordPatch& patch) {
    constexpr std::size_t first = offsetof(store::PersonRecord, Days);
    const std::size_t offset = patch.offset;
    if (offset < first || offset >= first + sizeof(store::PersonRecord::Days))
        return std::nullopt;
    // Days are stored year by year, then month by month, with store::kDaysPerMonth slots per
    // month. So index = yearInEra * perYear + (month - 1) * kDaysPerMonth + (day - 1), and the
    // lines below invert that; an offset inside a day entry rounds down to its day.
    const std::size_t index = (offset - first) / sizeof(store::DayRecord);
    const std::size_t perYear = store::kMonthCount * store::kDaysPerMonth;
    return DayAt{store::EraFirstYear(patch.era) + static_cast<int>(index / perYear),
                 1 + static_cast<int>(index % perYear / store::kDaysPerMonth),
                 1 + static_cast<int>(index % store::kDaysPerMonth)};
}

RecordEditCommand::RecordEditCommand(store::PersonBook& book, const QString& text, int mergeKey,
                                     std::vector<RecordPatch> patches, Applied applied)
    : QUndoCommand(text), book_(book), mergeKey_(mergeKey), patches_(std::move(patches)),
      applied_(std::move(applied)) {}

std::vector<RecordPatch> WithLaterEras(const store::PersonBook& book,
                                       std::vector<RecordPatch> patches) {
    const std::size_t given = patches.size();
    // Only the caller's own patches are walked; the copies appended below are not expanded again.
    for (std::size_t i = 0; i < given; ++i) {
        // This is a copy, not a reference, because push_back below may reallocate the vector.
        const RecordPatch patch = patches[i];
        if (patch.offset < store::kSettingsFirst || patch.offset >= store::kSettingsEnd)
            continue;
        for (int era = patch.era + 1; era < store::kEraCount; ++era) {
            if (!book.HasEra(era))
                continue;
            RecordPatch later = patch;
            later.era = era;
            // The before-bytes are read from that era's current record, so undo gives each era
            // back its own old value rather than the first era's.
            later.before = QByteArray(reinterpret_cast<const char*>(&book.Era(era)) + patch.offset,
                                      patch.before.size());
            patches.push_back(std::move(later));
        }
    }
    return patches;
}

char* RecordEditCommand::BaseOf(const RecordPatch& patch) const {
    return reinterpret_cast<char*>(&book_.Era(patch.era));
}

void RecordEditCommand::redo() {
    for (const RecordPatch& patch : patches_)
        std::memcpy(BaseOf(patch) + patch.offset, patch.after.constData(),
                    static_cast<std::size_t>(patch.after.size()));
    if (applied_)
        applied_(patches_, false);
}

void RecordEditCommand::undo() {
    // Patches are undone in reverse order, so where two of them overlap, the before-bytes of the
    // earliest one are written last.
    for (auto patch = patches_.rbegin(); patch != patches_.rend(); ++patch)
        std::memcpy(BaseOf(*patch) + patch->offset, patch->before.constData(),
                    static_cast<std::size_t>(patch->before.size()));
    if (applied_)
        applied_(patches_, true);
}

bool RecordEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const RecordEditCommand*>(other);
    if (next == nullptr || next->mergeKey_ != mergeKey_)
        return false;
    for (const RecordPatch& later : next->patches_) {
        // A patch of the same bytes takes the newer after-bytes but keeps its first before-bytes,
        // so the merged step still undoes to what was there before the first keystroke.
        const auto same = std::find_if(patches_.begin(), patches_.end(), [&](const auto& p) {
            return p.era == later.era && p.offset == later.offset &&
                   p.after.size() == later.after.size();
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

std::vector<RecordPatch> DayEntryPatches(const store::PersonBook& book,
                                         const std::vector<DayEntryChange>& changes) {
    std::vector<RecordPatch> patches;
    for (const DayEntryChange& change : changes)
        patches.push_back(
            PatchOf(book, book.Day(change.year, change.month, change.day), change.entry));
    return patches;
}

} // namespace app

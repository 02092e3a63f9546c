#include "app/persondocument.h"

namespace app {

PersonDocument::PersonDocument(store::PersonBook& book, QObject* parent)
    : QObject(parent), book_(book) {}

PersonDocument::~PersonDocument() {
    // The commands report to this document while they go.
    undo_.clear();
}

store::DayRecord& PersonDocument::DayOnView(int day) {
    return store::DayEntry(book_.Current(), ViewYear(), ViewMonth(), day);
}

void PersonDocument::Push(const QString& undoText, int mergeKey, std::vector<RecordPatch> patches) {
    undo_.push(new RecordEditCommand(
        book_, undoText, mergeKey, WithLaterEras(book_, std::move(patches)),
        [this](const std::vector<RecordPatch>& applied, bool) { emit recordChanged(applied); }));
}

void PersonDocument::PushDays(const QString& undoText, const std::vector<DayEntryChange>& changes) {
    if (!changes.empty())
        Push(undoText, 0, DayEntryPatches(book_, changes));
}

} // namespace app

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

store::LoadResult PersonDocument::Load(int person) {
    const store::LoadResult result = book_.LoadPerson(person);
    undo_.clear();
    undo_.setClean();
    return result;
}

PersonDocument::SaveAttempt PersonDocument::SaveAsking(UserDialogs& dialogs, QWidget* parent) {
    // At most two questions: whether to replace a file that must not be replaced silently,
    // and, on a full disk, whether to save without keeping the old file as a version.
    store::Overwrite overwrite = store::Overwrite::OnlyIfSafe;
    store::Versioning versioning = store::Versioning::Keep;
    store::SaveResult result = book_.SavePerson(overwrite, versioning);
    while ((result.NeedsConfirmation() && overwrite == store::Overwrite::OnlyIfSafe) ||
           (result.status == store::SaveStatus::NoRoomForVersion &&
            versioning == store::Versioning::Keep)) {
        if (!dialogs.Confirm(parent, result.message))
            return {false, true, {}};
        if (result.NeedsConfirmation())
            overwrite = store::Overwrite::Confirmed;
        else
            versioning = store::Versioning::Skip;
        result = book_.SavePerson(overwrite, versioning);
    }
    if (!result.Ok())
        return {false, false, result.message};
    undo_.setClean();
    return {true, false, {}};
}

void PersonDocument::PushDays(const QString& undoText, const std::vector<DayEntryChange>& changes) {
    if (!changes.empty())
        Push(undoText, 0, DayEntryPatches(book_, changes));
}

} // namespace app

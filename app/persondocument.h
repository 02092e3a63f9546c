#pragma once
// The person on view as a document, apart from the window that shows it (document and view,
// as Qt programs split them): the person's book of eras with the month on view, the undo
// stack every change of it goes through, and the questions a save of its files asks. The window,
// the month model and the setting fields change the book only by Push(); recordChanged() tells
// every view what changed, whether the change was made, undone or made again.

#include "app/editcommands.h"
#include "app/userdialogs.h"
#include "store/personbook.h"

#include <QObject>
#include <QUndoStack>

#include <vector>

namespace app {

class PersonDocument : public QObject {
    Q_OBJECT
public:
    // `book` outlives the document (the program's book is store::Book()).
    explicit PersonDocument(store::PersonBook& book, QObject* parent = nullptr);
    ~PersonDocument() override;

    store::PersonBook& Book() { return book_; }
    const store::PersonBook& Book() const { return book_; }
    // The record of the era on view, and the year and month on view.
    store::PersonRecord& Record() { return book_.Current(); }
    int ViewYear() const { return book_.ViewYear(); }
    int ViewMonth() const { return book_.ViewMonth(); }
    // The day `day` of the month on view.
    store::DayRecord& DayOnView(int day);

    QUndoStack& Undo() { return undo_; }
    // Puts one change of the book on the undo stack, and so into the book. Patches of the
    // person's settings are made in every later era too.
    void Push(const QString& undoText, int mergeKey, std::vector<RecordPatch> patches);
    // Writes whole day entries (any month) as one step; nothing for none.
    void PushDays(const QString& undoText, const std::vector<DayEntryChange>& changes);
    // Whether the book differs from its files as last read or written.
    bool HasChanges() const { return book_.HasChanges(); }

    // Reads person `person`'s files; the undo stack starts empty and clean.
    store::LoadResult Load(int person);
    struct SaveAttempt {
        bool saved = false;
        bool declined = false; // the user said no to replacing the file
        QString problem;       // why the save failed (when neither saved nor declined)
    };
    // Saves the book, asking through `dialogs` before it replaces a file it must not silently
    // replace, and, on a full disk, before it saves without keeping the old file as a
    // version. A saved book is the undo stack's clean state.
    SaveAttempt SaveAsking(UserDialogs& dialogs, QWidget* parent);

signals:
    // Patches just written into the book (made, undone or made again).
    void recordChanged(const std::vector<app::RecordPatch>& patches);

private:
    store::PersonBook& book_;
    QUndoStack undo_;
};

} // namespace app

#pragma once
// The person on view as a document, apart from the window that shows it (document and view,
// as Qt programs split them): the person's book of eras, the month on view, the undo stack
// every change of the book goes through, and the questions a save or a close asks. The
// window, the month model and the setting fields change the book only by Push();
// recordChanged() tells every view what changed, whether the change was made, undone or
// made again.

#include "app/editcommands.h"
#include "app/userdialogs.h"
#include "store/personbook.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <vector>

namespace app {

class PersonDocument : public QObject {
    Q_OBJECT
public:
    explicit PersonDocument(QObject* parent = nullptr);
    ~PersonDocument() override;

    store::PersonBook& Book() { return book_; }
    const store::PersonBook& Book() const { return book_; }
    // The record of the era on view, and the year and month on view. The record's own Year
    // and Month are the month its file opens on: they take the month on view at a save.
    store::PersonRecord& Record() { return book_.Current(); }
    int ViewYear() const { return viewYear_; }
    int ViewMonth() const { return viewMonth_; }
    // Whether a month of the book is on view: a damaged file may name none, and then every
    // operation on the month on view does nothing.
    bool HasMonthOnView() const { return store::IsMonthInRange(ViewYear(), ViewMonth()); }
    // Puts (year, month) on view; the era holding the year becomes the record on view.
    // Looking at another month changes no record: HasChanges() stays as it was.
    void ShowMonth(int year, int month);
    // The day `day` of the month on view.
    store::DayRecord& DayOnView(int day);

    QUndoStack& Undo() { return undo_; }
    // Puts one change of the book on the undo stack, and so into the book. Patches of the
    // person's settings are made in every later era too.
    void Push(const QString& undoText, int mergeKey, std::vector<RecordPatch> patches);
    // Writes whole day entries (any month) as one step; nothing for none.
    void PushDays(const QString& undoText, const std::vector<DayEntryChange>& changes);

    struct SaveAttempt {
        bool saved = false;
        bool declined = false; // the user said no to replacing the file
        QString problem;       // why the save failed (when neither saved nor declined)
    };
    // A file saved with the person's book, after it (the person's rules): whether it differs
    // from what is on disk, and its save, asking as SaveAsking does.
    struct Companion {
        std::function<bool()> hasChanges;
        std::function<SaveAttempt()> saveAsking;
    };
    void SetCompanion(Companion companion);

    // Whether the book or its companion differs from its files as last read or written.
    bool HasChanges() const;

    // Reads person `person`'s files; the undo stack starts empty and clean. A person without
    // a file opens on today's month when the book has room for it; a file whose Year and
    // Month name no month of its own years opens on today's month too (or the last month of
    // that file when today lies in no file), and `monthNotice` says so.
    struct Opened {
        store::LoadResult load;
        QString monthNotice;
    };
    Opened Load(int person);

    // Saves the book, then its companion, asking through `dialogs` before it replaces a file
    // it must not silently replace, and, on a full disk, before it saves without keeping the
    // old file as a version. A saved book is the undo stack's clean state.
    SaveAttempt SaveAsking(UserDialogs& dialogs, QWidget* parent);
    // As SaveAsking, and shows why a save failed. True when every file was written.
    bool SaveTelling(UserDialogs& dialogs, QWidget* parent);
    // Before the window closes: without changes it may; otherwise "Spara ändringar?" is asked
    // through `dialogs`. Ja saves and lets it close only when the save succeeded (a failure
    // is shown), Nej lets it close and drops the changes, Avbryt keeps it open.
    bool MayClose(UserDialogs& dialogs, QWidget* parent);

signals:
    // Patches just written into the book (made, undone or made again).
    void recordChanged(const std::vector<app::RecordPatch>& patches);

private:
    // A Year or Month the book's files do not hold: today's month instead, and the sentence.
    QString OpenOnAMonthTheFileHolds();

    store::PersonBook book_;
    int viewYear_ = 0;
    int viewMonth_ = 0;
    QUndoStack undo_;
    Companion companion_;
};

} // namespace app

#pragma once
// "versioner": a month or the whole file of an earlier version of the person on view, put
// back into the document as one step that undo takes back and only "spara" writes.

#include "app/versionsdialog.h"

#include <functional>
#include <memory>

class QWidget;

namespace app {

class PersonDocument;
class UserDialogs;

class VersionsAction {
public:
    // Says whether no typed text waits, naming it when one does.
    using NoTextWaits = std::function<bool()>;
    // Puts (year, month) on view, as the year spin and the month selector would.
    using ShowMonth = std::function<void(int year, int month)>;

    // Every reference outlives this; `window` is the parent of the dialogs.
    VersionsAction(PersonDocument& document, UserDialogs& dialogs, QWidget& window,
                   NoTextWaits noTextWaits, ShowMonth showMonth);
    ~VersionsAction();

    // The versions listed, and the one chosen restored. The result is what the line above the
    // grid says of the restore (app::RestoredText), empty when nothing was restored.
    QString Run();
    // Replaces the versions dialog (window tests answer it).
    void SetQuestions(std::unique_ptr<VersionQuestions> questions);

private:
    PersonDocument& document_;
    UserDialogs& dialogs_;
    QWidget& window_;
    NoTextWaits noTextWaits_;
    ShowMonth showMonth_;
    std::unique_ptr<VersionQuestions> questions_;
};

} // namespace app

#pragma once
// The window's side of the damage gate: a damaged month is named with the one sentence the
// command line gives too, its repair is offered, and nothing turns it into figures or pages
// until it is repaired. The repair is one step on the document's undo stack.

#include "rules/damage.h"

#include <utility>
#include <vector>

class QWidget;

namespace app {

class PersonDocument;
class UserDialogs;

class DamageNotice {
public:
    // `window` asks the questions and must be on screen for them; all three outlive this.
    DamageNotice(PersonDocument& document, UserDialogs& dialogs, QWidget& window);

    // The gate before figures or pages: true for a sound month; otherwise the one sentence is
    // shown with its repair offered, and false.
    bool MonthIsSound(int year, int month);
    // Offers the repair of the month on view when it is damaged, once per month for each
    // person loaded. Before the window is on screen the offer waits for ReportWaiting().
    void ReportMonthOnView();
    // The offer that waited for the window to be shown, if one did.
    void ReportWaiting();
    // A person was loaded: every month may be told again.
    void Forget();

private:
    void OfferRepair(int year, int month, const std::vector<rules::DamagedValue>& damage);
    // "rensa dagen"/"rensa": every damaged value of the month put to 0, one undo step.
    void RepairMonth(int year, int month, const QString& repair);

    PersonDocument& document_;
    UserDialogs& dialogs_;
    QWidget& window_;
    std::vector<std::pair<int, int>> reportedMonths_; // told once per person loaded
    bool ratesReported_ = false; // a damaged rate was told for the person loaded
    bool waiting_ = false;       // damage found before the window was on screen
};

} // namespace app

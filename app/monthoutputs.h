#pragma once
// The outputs of the month and year on view: "summera", "utskrift", "pdf", "år" and the
// rules window, each on the record as the document holds it (every edit in it). None of them
// runs while a typed text waits that could not be stored, nor on a damaged month.

#include <QString>

#include <functional>

class QWidget;

namespace Ui {
class MainWindow;
}

namespace app {

class DamageNotice;
class PersonDocument;
class PersonRules;
class UserDialogs;

class MonthOutputs {
public:
    // Says whether no typed text waits, naming it when one does (MainWindow::CheckNoTextWaits).
    using NoTextWaits = std::function<bool()>;

    // Every reference outlives this; `window` is the parent of the dialogs.
    MonthOutputs(Ui::MainWindow& ui, PersonDocument& document, UserDialogs& dialogs,
                 DamageNotice& damage, PersonRules& rules, QWidget& window,
                 NoTextWaits noTextWaits);

    // "summera": the month priced into the read-only edits.
    void Sum();
    // The figures of a month that no longer is, taken away.
    void ClearSummary();
    // As Sum, without waiting for a typed text (the figures of the record as it is).
    void ComputeSummary();
    void Print();        // "utskrift"
    void Pdf();          // "pdf": the month's time report as a PDF file
    void YearOverview(); // "år"
    // "regler": the person's own rules, then the offer to split stored months again.
    void EditRules();

private:
    // Whether the month on view may go on paper: nothing waits, the month exists and is sound.
    bool MonthPrintable();

    Ui::MainWindow& ui_;
    PersonDocument& document_;
    UserDialogs& dialogs_;
    DamageNotice& damage_;
    PersonRules& rules_;
    QWidget& window_;
    NoTextWaits noTextWaits_;
    QString lastPdfFolder_; // where the last PDF went, for the next one
};

} // namespace app

/*
 * Lets the user type what a payslip paid for a month, line by line, and compares it with the
 * reckoned summary. The constructor lays out a grid row per payslip line and a payment-date row,
 * and connects every field's textChanged to Update. Each grid row holds the reckoned hours and
 * kronor, editable paid hours and amount, and a difference label. Update reads the fields through
 * Chosen, reruns pay::CheckMonth and rewrites the differences and the verdict. Problem names the
 * first field that does not read. accept closes only when Chosen reads every field.
 */
#include "app/payslipdialog.h"

#include "platform/codepage.h"
#include "platform/widgets/screenfit.h"
#include "settings/payslipfile.h"
#include "timetext/calendar.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace app {

namespace {

QLabel* Figure(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// An absent value gives an empty field. Hundredths of an hour go through the same formatter as öre
// amounts.
QString HundredthsText(const std::optional<std::int64_t>& hundredths) {
    return hundredths ? pay::KronorText(static_cast<long double>(*hundredths)) : QString();
}

} // namespace

PayslipDialog::PayslipDialog(int year, int month, const pay::MonthSummary& reckoned,
                             const pay::PaidMonth* paid, QWidget* parent)
    : QDialog(parent), year_(year), month_(month), reckoned_(reckoned) {
    setWindowTitle(QStringLiteral("Lönekontroll för %1").arg(timetext::MonthInWords(year, month)));
    // shown supplies only the line names and the reckoned figures. The differences and the verdict
    // come from the Update call at the end of the constructor.
    const pay::MonthCheck shown = pay::CheckMonth(year, month, reckoned, paid);

    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    const QStringList headings = {QStringLiteral("rad"),         QStringLiteral("räknat timmar"),
                                  QStringLiteral("räknat kr"),   QStringLiteral("utbetalt timmar"),
                                  QStringLiteral("utbetalt kr"), QStringLiteral("skillnad kr")};
    // Column 0 names the line and is left-aligned, and the five figure columns are right-aligned
    // like their contents.
    for (int c = 0; c < headings.size(); ++c) {
        auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(headings[c]), table);
        heading->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                     : Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(heading, 0, c);
    }
    for (std::size_t i = 0; i < pay::kPayslipLineCount; ++i) {
        const pay::CheckedLine& line = shown.lines[i];
        const QString name = pay::PayslipLineName(line.line);
        // Grid row i+1 holds payslip line i, because row 0 is the headings.
        const int row = static_cast<int>(i) + 1;
        auto* label = new QLabel(name, table);
        grid->addWidget(label, row, 0);
        const bool hasHours = pay::kPayslipLines[i].hasHours;
        grid->addWidget(
            Figure(hasHours ? pay::FigureText(line.reckonedHours).trimmed() : QString(), table),
            row, 1);
        grid->addWidget(Figure(pay::KronorText(line.reckonedOre), table), row, 2);
        hours_[i] = new QLineEdit(table);
        hours_[i]->setAccessibleName(QStringLiteral("%1, utbetalt timmar").arg(name));
        // A line without hours shows no reckoned hours and gets a disabled paid-hours field.
        hours_[i]->setEnabled(hasHours);
        amounts_[i] = new QLineEdit(table);
        amounts_[i]->setAccessibleName(QStringLiteral("%1, utbetalt kronor").arg(name));
        label->setBuddy(amounts_[i]);
        // The fields are filled before textChanged is connected below, so seeding them triggers no
        // Update.
        if (line.paid) {
            hours_[i]->setText(HundredthsText(line.paid->centiHours));
            amounts_[i]->setText(pay::KronorText(static_cast<long double>(line.paid->ore)));
        }
        for (QLineEdit* field : {hours_[i], amounts_[i]}) {
            field->setAlignment(Qt::AlignRight);
            connect(field, &QLineEdit::textChanged, this, &PayslipDialog::Update);
        }
        grid->addWidget(hours_[i], row, 3);
        grid->addWidget(amounts_[i], row, 4);
        differences_[i] = Figure(QString(), table);
        // As wide as the widest difference it shows, before any is typed.
        differences_[i]->setMinimumWidth(differences_[i]->fontMetrics().horizontalAdvance(
            QStringLiteral("-99999,99 (räknas inte)")));
        differences_[i]->setAccessibleName(QStringLiteral("%1, skillnad").arg(name));
        grid->addWidget(differences_[i], row, 5);
    }
    // The date row sits right under the last payslip line. Its label spans the three leftmost
    // columns and its field the two paid columns.
    const int dateRow = static_cast<int>(pay::kPayslipLineCount) + 1;
    auto* dateLabel = new QLabel(QStringLiteral("lönebeskedets &datum"), table);
    date_ = new QLineEdit(table);
    date_->setPlaceholderText(QStringLiteral("ÅÅÅÅ-MM-DD"));
    date_->setAccessibleName(QStringLiteral("lönebeskedets datum"));
    // A stored date is shown in ISO form, the form that Chosen and Problem read back.
    if (paid != nullptr && paid->paidOn)
        date_->setText(paid->paidOn->toString(Qt::ISODate));
    dateLabel->setBuddy(date_);
    connect(date_, &QLineEdit::textChanged, this, &PayslipDialog::Update);
    grid->addWidget(dateLabel, dateRow, 0, 1, 3);
    grid->addWidget(date_, dateRow, 3, 1, 2);

    // The lines scroll on a small screen; the verdict and the buttons stay in view.
    auto* scroll = new QScrollArea;
    scroll->setWidget(table);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    verdict_ = new QLabel;
    verdict_->setWordWrap(true);
    verdict_->setAccessibleName(QStringLiteral("resultat"));
    problem_ = new QLabel;
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* note = new QLabel(QStringLiteral(
        "Skriv det lönebeskedet betalade för månadens arbete. En rad som skiljer högst 1 kr räknas "
        "som lika. Skatten visas men räknas inte in: arbetsgivaren drar skatt efter "
        "skattetabell."));
    note->setWordWrap(true);

    // The OK button is routed through the overridden accept, which refuses while a field does not
    // read.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Avbryt"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(scroll, 1);
    layout->addWidget(verdict_);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    // Update runs before sizing so the verdict and the differences already hold text when sizeHint
    // is measured.
    Update();
    // Every line and column in view without scrolling, as far as the screen allows.
    const QMargins margins = layout->contentsMargins();
    const QSize lines = table->sizeHint();
    platform::ResizeWithinScreen(
        *this, QSize(lines.width() + scroll->verticalScrollBar()->sizeHint().width() +
                         margins.left() + margins.right(),
                     sizeHint().height() - scroll->sizeHint().height() + lines.height() +
                         scroll->horizontalScrollBar()->sizeHint().height()));
}

// Returns a default Typed, not ok, as soon as any non-empty field fails to read. A line with both
// fields empty is skipped and keeps its default PaidLine. Hours with an empty amount give a line
// of 0 öre. ok with no paid month means every field is empty.
PayslipDialog::Typed PayslipDialog::Chosen() const {
    pay::PaidMonth paid;
    bool any = false;
    for (std::size_t i = 0; i < pay::kPayslipLineCount; ++i) {
        const QString hours = hours_[i]->text().trimmed();
        const QString amount = amounts_[i]->text().trimmed();
        if (hours.isEmpty() && amount.isEmpty())
            continue;
        any = true;
        pay::PaidLine line;
        if (!hours.isEmpty()) {
            line.centiHours = settings::ReadPayslipHours(hours);
            if (!line.centiHours)
                return {};
        }
        // Hours without an amount paid nothing for them.
        const std::optional<std::int64_t> ore =
            amount.isEmpty() ? std::optional<std::int64_t>(0) : settings::ReadPayslipAmount(amount);
        if (!ore)
            return {};
        line.ore = *ore;
        paid.lines[i] = line;
    }
    const QString date = date_->text().trimmed();
    if (!date.isEmpty()) {
        const QDate paidOn = QDate::fromString(date, Qt::ISODate);
        if (!paidOn.isValid())
            return {};
        paid.paidOn = paidOn;
        // A date alone, with every line empty, still counts as an entered payslip.
        any = true;
    }
    return {true, any ? std::optional<pay::PaidMonth>(paid) : std::nullopt};
}

// Fields are checked in line order, hours before amount, then the date, and only the first one
// that fails is named. The readers are the same as Chosen's, so the result is empty exactly when
// Chosen is ok.
QString PayslipDialog::Problem() const {
    for (std::size_t i = 0; i < pay::kPayslipLineCount; ++i) {
        const QString name = pay::PayslipLineName(pay::kPayslipLines[i].line);
        const QString hours = hours_[i]->text().trimmed();
        if (!hours.isEmpty() && !settings::ReadPayslipHours(hours))
            return QStringLiteral("%1, utbetalt timmar: ”%2” är inget antal timmar (högst två "
                                  "decimaler).")
                .arg(name, hours);
        const QString amount = amounts_[i]->text().trimmed();
        if (!amount.isEmpty() && !settings::ReadPayslipAmount(amount))
            return QStringLiteral("%1, utbetalt kr: ”%2” är inget belopp i kronor (högst två "
                                  "decimaler).")
                .arg(name, amount);
    }
    const QString date = date_->text().trimmed();
    if (!date.isEmpty() && !QDate::fromString(date, Qt::ISODate).isValid())
        return QStringLiteral("Lönebeskedets datum: ”%1” är inget datum (ÅÅÅÅ-MM-DD).").arg(date);
    return {};
}

// The text Update set last, including its closing full stop.
QString PayslipDialog::Verdict() const {
    return verdict_->text();
}

void PayslipDialog::Update() {
    // The problem line is refreshed first, so it names an unread field even when the figures below
    // keep their old values.
    problem_->setText(Problem());
    const Typed typed = Chosen();
    if (!typed.ok)
        return; // the figures shown are those of the last payslip that read
    const pay::MonthCheck check =
        pay::CheckMonth(year_, month_, reckoned_, typed.paid ? &*typed.paid : nullptr);
    for (std::size_t i = 0; i < pay::kPayslipLineCount; ++i) {
        const pay::CheckedLine& line = check.lines[i];
        // Before anything is entered the differences stay empty. A line that does not count toward
        // the owed total still shows its difference, marked as not counted.
        QString text = check.entered ? pay::KronorText(line.owedOre) : QString();
        if (check.entered && !pay::CountsTowardsOwed(line.line))
            text += QStringLiteral(" (räknas inte)");
        differences_[i]->setText(text);
        // A line beyond the krona of rounding stands out; within it, it is shown as it is.
        differences_[i]->setStyleSheet(line.agrees ? QString() : QStringLiteral("color: #b00000;"));
    }
    verdict_->setText(pay::VerdictText(check) + QLatin1Char('.'));
}

void PayslipDialog::accept() {
    // Chosen is read again here, so OK never closes the dialog on text that Update skipped.
    if (!Chosen().ok)
        return; // the line below the table names the field
    QDialog::accept();
}

} // namespace app

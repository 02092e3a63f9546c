/*
 * Keeps the rate and text edits of the main window in step with the current person record. Two
 * tables pair each edit with the record member it shows and a name used in undo texts and
 * messages. The constructor connects textEdited, so only user typing, not setText, reaches
 * RateEdited and TextEdited. These build a patch from the stored value to the typed one and hand
 * it to push_ with a per-field merge key. rateProblems_ and entryRates_ are per-rate state shared
 * by RateEdited and Show, and Show drops that state whenever it rewrites a rate edit.
 */
#include "app/settingfields.h"

#include "app/gridcolumns.h"
#include "platform/codepage.h"
#include "platform/widgets/edits.h"
#include "rules/damage.h"
#include "timetext/realtext.h"
#include "timetext/timetext.h"
#include "ui_mainwindow.h"

#include <QPalette>

namespace app {
namespace {

// A field that already shows the text keeps its cursor and selection, and is not laid out
// again: every month shown passes through here.
void ShowText(QLineEdit& edit, const QString& text) {
    if (edit.text() != text)
        edit.setText(text);
}

// Rate i gets 1000 + i and text i gets 1100 + i. For example, "ob natt" (index 2) gets 1002 and
// "namn" (index 1) gets 1101, so no two fields share a key.
constexpr int kRateMergeKey = 1000; // + the rate's index
constexpr int kTextMergeKey = 1100; // + the text's index
// Matches the ShortString capacity of the record texts, and is used both as the edit's maximum
// length and as the ToAnsi limit.
constexpr std::size_t kTextCapacity = 79;

struct RateEdit {
    platform::LabeledEdit* Ui::MainWindow::*edit;
    store::Extended80 store::PersonRecord::*rate;
    const char* name;
};
// The index into this table is also the index into rateProblems_ and entryRates_, both sized 5.
const std::array<RateEdit, 5> kRateEdits = {{
    {&Ui::MainWindow::wageEdit, &store::PersonRecord::HourlyWage, "timlön"},
    {&Ui::MainWindow::weekdayRateEdit, &store::PersonRecord::ObWeekdayRate, "ob vardag"},
    {&Ui::MainWindow::nightRateEdit, &store::PersonRecord::ObNightRate, "ob natt"},
    {&Ui::MainWindow::weekendRateEdit, &store::PersonRecord::ObWeekendRate, "ob helg"},
    {&Ui::MainWindow::majorHolidayRateEdit, &store::PersonRecord::ObMajorHolidayRate,
     "ob storhelg"},
}};

struct TextEdit {
    platform::LabeledEdit* Ui::MainWindow::*edit;
    store::ShortString<kTextCapacity> store::PersonRecord::*field;
    const char* name;
};
const std::array<TextEdit, 3> kTextEdits = {{
    {&Ui::MainWindow::idNumberEdit, &store::PersonRecord::PersonalNumber, "personnummer"},
    {&Ui::MainWindow::nameEdit, &store::PersonRecord::Name, "namn"},
    {&Ui::MainWindow::areaEdit, &store::PersonRecord::Area, "område"},
}};

// A damaged rate (NaN, infinite, negative, absurdly large) shows as a damaged cell does; a
// new rate typed over it replaces it.
QString RateText(const store::Extended80& rate) {
    // Only a rate that passes rules::RateFits is turned into text.
    if (!rules::RateFits(rate))
        return kDamagedText;
    return QString::fromLatin1(timetext::RealToSpacePadded(0, rate.Value()));
}

} // namespace

// The "refused" property remembers the state, so a repeated call with the same value leaves the
// palette alone. Clearing the mark sets a default QPalette rather than the palette the edit had
// before.
void MarkRefused(QLineEdit& edit, bool refused) {
    if (edit.property("refused").toBool() == refused)
        return;
    edit.setProperty("refused", refused);
    QPalette palette = edit.palette();
    if (refused)
        palette.setColor(QPalette::Base, QColor(0xFF, 0xC8, 0xC8));
    else
        palette = QPalette();
    edit.setPalette(palette);
}

SettingFields::SettingFields(Ui::MainWindow& ui, store::PersonBook& book, Push push)
    : ui_(ui), book_(book), push_(std::move(push)) {
    // Each lambda captures its own index i, which selects the table entry in RateEdited.
    for (std::size_t i = 0; i < kRateEdits.size(); ++i)
        connect((ui_.*kRateEdits[i].edit), &QLineEdit::textEdited, this,
                [this, i](const QString& text) { RateEdited(i, text); });
    for (std::size_t i = 0; i < kTextEdits.size(); ++i) {
        // The record holds 79 characters: the edit stops there instead of cutting later.
        (ui_.*kTextEdits[i].edit)->setMaxLength(static_cast<int>(kTextCapacity));
        connect((ui_.*kTextEdits[i].edit), &QLineEdit::textEdited, this,
                [this, i](const QString& text) { TextEdited(i, text); });
    }
}

void SettingFields::Show(const store::PersonRecord& record, const QWidget* typing) {
    for (std::size_t i = 0; i < kRateEdits.size(); ++i) {
        QLineEdit& edit = *(ui_.*kRateEdits[i].edit);
        // Typing elsewhere never wipes a refused text: it waits, named, to be mended.
        if (&edit == typing || (typing != nullptr && !rateProblems_[i].isEmpty()))
            continue;
        ShowText(edit, RateText(record.*kRateEdits[i].rate));
        rateProblems_[i].clear();
        // Resetting the entry value lets the next typing run record a fresh starting value.
        entryRates_[i].reset();
        MarkRefused(edit, false);
    }
    for (const TextEdit& text : kTextEdits) {
        QLineEdit& edit = *(ui_.*text.edit);
        // Texts have no refused state, so only the edit being typed into is skipped.
        if (&edit != typing)
            ShowText(edit, platform::FromAnsi((record.*text.field).View()));
    }
}

QString SettingFields::Problem() const {
    // Returns the first problem in table order, so the wage comes before the OB rates.
    for (const QString& problem : rateProblems_)
        if (!problem.isEmpty())
            return problem;
    return {};
}

void SettingFields::RateEdited(std::size_t index, const QString& text) {
    const RateEdit& rate = kRateEdits[index];
    QLineEdit& edit = *(ui_.*rate.edit);
    store::Extended80& stored = book_.Current().*rate.rate;
    // The stored value is captured on the first keystroke of a typing run and kept until Show
    // resets it.
    if (!entryRates_[index])
        entryRates_[index] = stored;
    const std::optional<long double> value = timetext::ReadRateText(text);
    if (!value) {
        rateProblems_[index] =
            QStringLiteral("Fältet %1: ”%2” är inget belopp. Skriv till exempel 160,50.")
                .arg(QString::fromUtf8(rate.name), text);
        MarkRefused(edit, true);
        // What was read on the way ("20" of "20,x") is not what the user meant.
        const store::Extended80 entry = *entryRates_[index];
        // If an earlier keystroke already stored part of the text, the record is pushed back to
        // the entry value. For example, from 160,50, typing "20" stores 20, and "20,x" is then
        // refused and puts 160,50 back.
        if (std::memcmp(&entry, &stored, sizeof entry) != 0)
            push_(QStringLiteral("ändra %1").arg(QString::fromUtf8(rate.name)),
                  kRateMergeKey + static_cast<int>(index), PatchOf(book_, stored, entry), &edit);
        return;
    }
    rateProblems_[index].clear();
    MarkRefused(edit, false);
    const store::Extended80 typed = store::Extended80::From(*value);
    // The bytewise comparison of the stored value means an unchanged amount pushes no undo step.
    if (std::memcmp(&typed, &stored, sizeof typed) == 0)
        return;
    push_(QStringLiteral("ändra %1").arg(QString::fromUtf8(rate.name)),
          kRateMergeKey + static_cast<int>(index), PatchOf(book_, stored, typed), &edit);
}

void SettingFields::TextEdited(std::size_t index, const QString& text) {
    const TextEdit& field = kTextEdits[index];
    const auto& stored = book_.Current().*field.field;
    // Because typed starts as a copy of stored, the byte comparison below sees only what Assign
    // changed.
    auto typed = stored;
    typed.Assign(platform::ToAnsi(text, kTextCapacity));
    if (std::memcmp(&typed, &stored, sizeof typed) == 0)
        return;
    push_(QStringLiteral("ändra %1").arg(QString::fromUtf8(field.name)),
          kTextMergeKey + static_cast<int>(index), PatchOf(book_, stored, typed), ui_.*field.edit);
}

} // namespace app

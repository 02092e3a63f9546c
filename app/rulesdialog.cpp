/*
 * Builds two modal windows: one where a person's pay rules are typed as text fields, and one
 * asking from which month stored days are split again. RuleFields rebuilds the same list of field
 * descriptions on each call. The constructor, Show and Chosen each call it and rely on entry i
 * matching fields_[i], so the order of the fields must not change between calls. Chosen reads
 * every field into a fresh PayRules, stops at the first field it cannot read, and then checks the
 * whole set with rules::RulesProblem. ResplitDialog recomputes its summary from the plan callback
 * whenever the month or year changes.
 */
#include "app/rulesdialog.h"

#include "app/personrules.h"
#include "platform/codepage.h"
#include "platform/widgets/screenfit.h"
#include "settings/rulesfile.h"
#include "store/persondata.h"
#include "timetext/calendar.h"
#include "timetext/realtext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace app {

namespace {

// One field of the window: its label, and how its text is read into the rules and shown.
struct RuleField {
    QString label;
    std::function<bool(const QString&, rules::PayRules&)> read;
    std::function<QString(const rules::PayRules&)> text;
};

std::vector<RuleField> RuleFields() {
    std::vector<RuleField> fields;
    // The helper captures `fields` by reference and is called only inside this function. Each
    // read/text pair it pushes captures the member pointer by value, so the pair stays usable
    // after RuleFields returns.
    const auto rate = [&](const char* label, long double rules::PayRules::*member) {
        fields.push_back(
            {QString::fromUtf8(label),
             [member](const QString& text, rules::PayRules& r) {
                 const std::optional<long double> value = timetext::ReadRateText(text);
                 // A rate is refused when it cannot be read or when it is above
                 // rules::kMostOvertimeRate; the member is then left as it was.
                 if (!value || *value > rules::kMostOvertimeRate)
                     return false;
                 r.*member = *value;
                 return true;
             },
             [member](const rules::PayRules& r) { return timetext::RateText(r.*member); }});
    };
    rate("öt enkel, kr per timme", &rules::PayRules::overtimeSingleRate);
    rate("öt kval, kr per timme", &rules::PayRules::overtimeQualifiedRate);
    // NamedLimits sets how many limit fields appear and in which order, and fields_ is matched to
    // them by index.
    for (const rules::NamedLimit& named : rules::NamedLimits()) {
        const auto limit = named.limit;
        fields.push_back(
            {QString::fromUtf8(named.name),
             [limit](const QString& text, rules::PayRules& r) {
                 // A limit, like holiday pay below, is written only when its text reads; otherwise
                 // the function returns false and the member is untouched.
                 const std::optional<std::int32_t> value = settings::ReadLimitText(text);
                 if (value)
                     r.limits.*limit = *value;
                 return value.has_value();
             },
             [limit](const rules::PayRules& r) { return settings::LimitText(r.limits.*limit); }});
    }
    fields.push_back(
        {QStringLiteral("semesterlön, procent"),
         [](const QString& text, rules::PayRules& r) {
             const std::optional<std::int32_t> value = settings::ReadHolidayPayText(text);
             if (value)
                 r.holidayPay = *value;
             return value.has_value();
         },
         [](const rules::PayRules& r) { return settings::HolidayPayText(r.holidayPay); }});
    return fields;
}

} // namespace

RulesDialog::RulesDialog(const rules::PayRules& current, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Regler"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Personens egna regler. OB-tiderna gäller dagar som skrivs in från nu; "
                       "redan inskrivna dagar behåller sina OB-timmar tills du delar om dem. "
                       "Klockslag skrivs tt:mm, belopp och procent med decimalkomma."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // The fields scroll on a small screen; the buttons below them stay in view.
    auto* fieldsPanel = new QWidget;
    auto* form = new QFormLayout(fieldsPanel);
    form->setContentsMargins(0, 0, 0, 0);
    // One edit per field, pushed in list order; this is what lets Show and Chosen pair
    // fields_.at(i) with fields[i].
    for (const RuleField& field : RuleFields()) {
        auto* edit = new QLineEdit(fieldsPanel);
        fields_.push_back(edit);
        form->addRow(field.label, edit);
    }
    platform::AddScrollingPart(*layout, fieldsPanel);
    // The label stays empty until Chosen fails; Show and a successful Chosen clear it again.
    problem_ = new QLabel(this);
    problem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    problem_->setWordWrap(true);
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
    QPushButton* builtIn =
        buttons->addButton(QStringLiteral("Inbyggda regler"), QDialogButtonBox::ResetRole);
    // The reset-role button does not close the window; it only refills the fields with the
    // built-in rules and clears the problem text.
    connect(builtIn, &QPushButton::clicked, this, [this] { ShowBuiltIn(); });
    // accepted goes to the overridden accept, so OK on an unreadable field keeps the window open
    // and shows why.
    connect(buttons, &QDialogButtonBox::accepted, this, &RulesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RulesDialog::reject);
    layout->addWidget(buttons);
    // Runs after every edit exists, since Show indexes fields_ for each field.
    Show(current);
    // The width is 520 and the height is taken from sizeHint once the fields hold their texts.
    platform::ResizeWithinScreen(*this, QSize(520, sizeHint().height()));
}

void RulesDialog::Show(const rules::PayRules& shown) {
    const std::vector<RuleField> fields = RuleFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields_.at(i)->setText(fields[i].text(shown));
    problem_->clear();
}

void RulesDialog::ShowBuiltIn() {
    Show(rules::kBuiltInRules);
}

std::optional<rules::PayRules> RulesDialog::Chosen() {
    const std::vector<RuleField> fields = RuleFields();
    // Each field overwrites its own member in order; any member that no field writes keeps the
    // value of a default-constructed PayRules.
    rules::PayRules chosen;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString text = fields_.at(i)->text();
        if (!fields[i].read(text, chosen)) {
            problem_->setText(QStringLiteral("Fältet ”%1”: ”%2” går inte att använda. Skriv ett "
                                             "klockslag som 19:00, ett belopp som 200,50 eller "
                                             "en procentsats som 12.")
                                  .arg(fields[i].label, text));
            // Focus moves to the first field that cannot be read, the same one named in the
            // message.
            fields_.at(i)->setFocus();
            return std::nullopt;
        }
    }
    // Only after every field reads is the set judged as a whole; an empty text means the rules can
    // be used.
    const QString problem = rules::RulesProblem(chosen);
    if (!problem.isEmpty()) {
        problem_->setText(QStringLiteral("Reglerna går inte att använda: %1.").arg(problem));
        return std::nullopt;
    }
    problem_->clear();
    return chosen;
}

QString RulesDialog::Problem() const {
    return problem_->text();
}

// Chosen runs here to keep the window open on bad input, and AskRules calls it again after exec on
// the same texts.
void RulesDialog::accept() {
    if (Chosen())
        QDialog::accept();
}

ResplitDialog::ResplitDialog(int year, int month, PlanOf plan, QWidget* parent)
    : QDialog(parent), plan_(std::move(plan)) {
    setWindowTitle(QStringLiteral("Dela om sparade dagar"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("OB-tiderna har ändrats. Dagar som redan är inskrivna har kvar de "
                       "OB-timmar de fick när de skrevs in. Vill du dela om dagarna med de nya "
                       "reglerna från en viss månad? Månaderna före den behåller sina värden, "
                       "och du kan ångra omdelningen."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Från"), this));
    month_ = new QComboBox(this);
    for (int m = 1; m <= store::kMonthCount; ++m)
        month_->addItem(platform::FromAnsi(timetext::MonthName(m)));
    // The month is 1-based and the combo index is 0-based: month 3 selects index 2, and Month()
    // adds the 1 back.
    month_->setCurrentIndex(month - 1);
    row->addWidget(month_);
    year_ = new QSpinBox(this);
    year_->setRange(store::kFirstYear, store::kLastYear);
    // QSpinBox clamps a year outside kFirstYear..kLastYear to the nearest bound.
    year_->setValue(year);
    row->addWidget(year_);
    row->addStretch();
    layout->addLayout(row);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Dela om"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Inte nu"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // These are connected only after summary_ exists and the start values are set, so no signal
    // reaches UpdateSummary with a null label. The summary is then computed once explicitly.
    connect(month_, &QComboBox::currentIndexChanged, this, [this] { UpdateSummary(); });
    connect(year_, &QSpinBox::valueChanged, this, [this] { UpdateSummary(); });
    UpdateSummary();
    platform::ResizeWithinScreen(*this, QSize(520, sizeHint().height()));
}

int ResplitDialog::Year() const {
    return year_->value();
}
int ResplitDialog::Month() const {
    return month_->currentIndex() + 1;
}
QString ResplitDialog::Summary() const {
    return summary_->text();
}

void ResplitDialog::UpdateSummary() {
    // The plan is asked again for each year or month shown, and its summary replaces the previous
    // text.
    summary_->setText(rules::ResplitSummary(plan_(Year(), Month())));
}

std::optional<rules::PayRules> DialogRulesQuestions::AskRules(QWidget* parent,
                                                              const rules::PayRules& current) {
    RulesDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting already required Chosen to succeed, so this returns the rules as typed.
    return dialog.Chosen();
}

std::optional<std::pair<int, int>> DialogRulesQuestions::AskResplit(QWidget* parent, int year,
                                                                    int month, const PlanOf& plan) {
    ResplitDialog dialog(year, month, plan, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The pair is (year, month), with the month 1-based.
    return std::pair{dialog.Year(), dialog.Month()};
}

} // namespace app

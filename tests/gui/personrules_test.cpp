// The person's own rules in the real window: overtime rates typed beside the five rates price
// the summary and are saved beside the data file; the "regler" window changes the split of
// days typed from then on, and the offer to split stored months again is one undo step; a
// damaged rules file is named and never overwritten unasked.

#include "tests/gui/windowfixture.h"

#include "app/personrules.h"
#include "app/rulesdialog.h"

#include "settings/rulesfile.h"
#include <QComboBox>
#include <QSpinBox>

#include <QFileDevice>

#include <cstring>

namespace {

using namespace testwindow;

constexpr std::uint32_t Clock(std::uint32_t hours, std::uint32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// Answers the "regler" window with `chosen` and the re-split offer with `from`, and keeps the
// summary the offer showed for the month it started on.
struct ScriptedRules : app::RulesQuestions {
    std::optional<rules::PayRules> chosen;
    std::optional<std::pair<int, int>> from;
    std::pair<int, int> offeredFrom{};
    QString offeredSummary;
    int resplitOffers = 0;

    std::optional<rules::PayRules> AskRules(QWidget*, const rules::PayRules&) override {
        return chosen;
    }
    std::optional<std::pair<int, int>> AskResplit(QWidget*, int year, int month,
                                                  const PlanOf& plan) override {
        ++resplitOffers;
        offeredFrom = {year, month};
        offeredSummary = rules::ResplitSummary(plan(year, month));
        return from;
    }
};

class PersonRulesTest : public MainWindowTest {
protected:
    QString RulesFile() const {
        return dataHome_.path() + QStringLiteral("/skiftora64/pel_vik0.ini");
    }
    store::DayRecord& Day(int month, int day) {
        return store::DayEntry(Shown(), 2026, month, day);
    }
    ScriptedRules& Script() {
        auto script = std::make_unique<ScriptedRules>();
        ScriptedRules& answers = *script;
        window_->Rules().SetQuestions(std::move(script));
        return answers;
    }
    void TypeShift(int day, const QString& start, const QString& end) {
        TypeIntoCell(1, day, start);
        TypeIntoCell(2, day, end);
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(PersonRulesTest, OvertimeRatesPriceTheSummaryAndAreSavedBesideTheDataFile) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2026, 3));
    TypeShift(3, QStringLiteral("0700"), QStringLiteral("1500"));
    TypeIntoCell(5, 3, QStringLiteral("3.50"));
    TypeIntoCell(6, 4, QStringLiteral("2"));
    TypeInto(*Ui().overtimeSingleRateEdit, QStringLiteral("200,50"));
    TypeInto(*Ui().overtimeQualifiedRateEdit, QStringLiteral("250"));
    EXPECT_TRUE(window_->isWindowModified());
    QTest::mouseClick(Ui().sumButton, Qt::LeftButton);
    EXPECT_EQ(Ui().overtimeSingleHoursEdit->text(), QStringLiteral("3.50"));
    EXPECT_EQ(Ui().overtimeQualifiedHoursEdit->text(), QStringLiteral("2.00"));
    EXPECT_EQ(Ui().overtimeSingleAmountEdit->text(), QStringLiteral("701.75"));
    EXPECT_EQ(Ui().overtimeQualifiedAmountEdit->text(), QStringLiteral("500.00"));
    EXPECT_EQ(Ui().grossEdit->text(), QStringLiteral("2283.59")); // 8 h x 135.23 + 1201.75
    EXPECT_EQ(Ui().netPayEdit->text(), QStringLiteral("1598.51"));

    // A rate that is no amount waits, named, and "spara" waits with it.
    TypeInto(*Ui().overtimeQualifiedRateEdit, QStringLiteral("25x"));
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    ASSERT_FALSE(dialogs_->problems.isEmpty());
    EXPECT_TRUE(dialogs_->problems.last().contains(QStringLiteral("öt kval")));
    EXPECT_FALSE(QFile::exists(RulesFile()));
    TypeInto(*Ui().overtimeQualifiedRateEdit, QStringLiteral("250"));

    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_TRUE(Read(RulesFile()).contains("öt enkel = 200,50\nöt kval = 250,00\n"));
    EXPECT_EQ(QFile::permissions(RulesFile()), QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                   QFileDevice::ReadOwner |
                                                   QFileDevice::WriteOwner);

    // The next start reads them back with the person.
    window_.reset();
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Ui().overtimeSingleRateEdit->text(), QStringLiteral("200.50"));
    EXPECT_EQ(window_->Rules().Rules().overtimeQualifiedRate, 250.0L);
}

// The evening from 19:00: the Wednesday typed before keeps its stored split until the offer
// to split again is taken, and then undo takes the whole re-split back in one step; a day
// typed after the change is split on the new rule at once.
TEST_F(PersonRulesTest, ANewEveningSplitsNewDaysAndStoredOnesOnlyWhenAsked) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2026, 3));
    TypeShift(11, QStringLiteral("1400"), QStringLiteral("2300")); // a Wednesday
    TypeShift(2, QStringLiteral("1400"), QStringLiteral("2300"));  // a Monday
    ASSERT_EQ(Day(3, 11).ObWeekday, Clock(4));
    const QByteArray typed = RecordBytes();

    ScriptedRules& script = Script();
    rules::PayRules evening;
    evening.limits.eveningFrom = Clock(19);
    script.chosen = evening;
    script.from = std::nullopt; // "Inte nu"
    QTest::mouseClick(Ui().rulesButton, Qt::LeftButton);
    EXPECT_EQ(script.resplitOffers, 1);
    EXPECT_EQ(script.offeredFrom, (std::pair{2026, 3})) << "the month on view";
    EXPECT_EQ(script.offeredSummary.toStdString(),
              "2 dagar från mars 2026 till december 2030 ändras: obvard −2,00 timmar.");
    EXPECT_EQ(RecordBytes(), typed) << "no stored day changes unasked";
    EXPECT_TRUE(window_->isWindowModified());

    TypeShift(18, QStringLiteral("1400"), QStringLiteral("2300"));
    EXPECT_EQ(Day(3, 18).ObWeekday, Clock(3));
    EXPECT_EQ(Day(3, 18).ObNight, Clock(1));

    script.chosen = rules::PayRules{evening.limits, rules::kBuiltInHolidayPay, 1, 0}; // again
    script.from = std::pair{2026, 3};
    const int steps = window_->UndoStack().count();
    QTest::mouseClick(Ui().rulesButton, Qt::LeftButton);
    EXPECT_EQ(script.resplitOffers, 1) << "the limits did not change this time";

    script.chosen = rules::PayRules{};
    script.chosen->limits.eveningFrom = Clock(19);
    script.chosen->limits.nightFrom = Clock(22); // unchanged: no offer either
    QTest::mouseClick(Ui().rulesButton, Qt::LeftButton);
    EXPECT_EQ(script.resplitOffers, 1);

    // Back to the built-in evening, declining, and forward again, this time taking the offer.
    script.chosen = rules::PayRules{};
    script.from = std::nullopt;
    QTest::mouseClick(Ui().rulesButton, Qt::LeftButton);
    EXPECT_EQ(script.resplitOffers, 2);
    script.chosen = evening;
    script.from = std::pair{2026, 3};
    QTest::mouseClick(Ui().rulesButton, Qt::LeftButton);
    EXPECT_EQ(script.resplitOffers, 3);
    EXPECT_EQ(Day(3, 11).ObWeekday, Clock(3));
    EXPECT_EQ(Day(3, 11).ObNight, Clock(1));
    EXPECT_EQ(Day(3, 2).ObWeekday, Clock(3));
    EXPECT_EQ(Day(3, 18).ObWeekday, Clock(3)) << "typed on the new rule already";
    // Four changes of the rules, each a step, and the re-split one more.
    EXPECT_EQ(window_->UndoStack().count(), steps + 5);
    window_->UndoStack().undo();
    EXPECT_EQ(Day(3, 11).ObWeekday, Clock(4));
    EXPECT_EQ(Day(3, 2).ObWeekday, Clock(4));
    EXPECT_EQ(Day(3, 18).ObWeekday, Clock(3));
    EXPECT_TRUE(window_->Rules().Rules() == evening) << "undo takes back the days, not the rule";
    window_->UndoStack().undo();
    EXPECT_TRUE(window_->Rules().Rules() == rules::PayRules{}) << "then the rule";
    EXPECT_EQ(Day(3, 18).ObWeekday, Clock(3)) << "no day changes with it";
}

// Typed, then new rules and the re-split: each undo takes back one of them, newest first, and
// the line above the grid names it; the typed shift is never touched by the rules' steps.
TEST_F(PersonRulesTest, UndoAfterARulesChangeTakesBackTheRulesNotAnOlderShift) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2026, 3));
    TypeShift(12, QStringLiteral("1400"), QStringLiteral("2200")); // a Thursday
    ASSERT_EQ(Day(3, 12).EndTime, Clock(22));
    const store::DayRecord typed = Day(3, 12);

    ScriptedRules& script = Script();
    rules::PayRules evening;
    evening.limits.eveningFrom = Clock(19);
    evening.overtimeSingleRate = 250;
    script.chosen = evening;
    script.from = std::pair{2026, 3};
    QTest::mouseClick(Ui().rulesButton, Qt::LeftButton);
    ASSERT_NE(std::memcmp(&Day(3, 12), &typed, sizeof typed), 0) << "split again";
    ClickCell(1, 20);

    struct Step {
        const char* what;
        Qt::KeyboardModifiers keys;
        bool rulesAreNew;
        bool dayAsTyped;
        const char* line;
    };
    const Step steps[] = {
        {"the re-split is taken back", Qt::ControlModifier, true, true,
         "Ångrat: dela om från mars 2026. Gör om med Ctrl+Shift+Z."},
        {"then the rules", Qt::ControlModifier, false, true,
         "Ångrat: ändra regler. Gör om med Ctrl+Shift+Z."},
        {"the rules made again", Qt::ControlModifier | Qt::ShiftModifier, true, true,
         "Gjort om: ändra regler. Ångra med Ctrl+Z."},
        {"and the re-split", Qt::ControlModifier | Qt::ShiftModifier, true, false,
         "Gjort om: dela om från mars 2026. Ångra med Ctrl+Z."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Key(Qt::Key_Z, step.keys);
        EXPECT_EQ(window_->Rules().Rules() == evening, step.rulesAreNew);
        EXPECT_EQ(std::memcmp(&Day(3, 12), &typed, sizeof typed) == 0, step.dayAsTyped);
        EXPECT_EQ(Day(3, 12).EndTime, Clock(22)) << "the typed end stays";
        EXPECT_EQ(Ui().problemLabel->text(), QString::fromUtf8(step.line));
    }
}

TEST_F(PersonRulesTest, ADamagedRulesFileIsNamedAndNotOverwrittenUnasked) {
    ASSERT_TRUE(QDir().mkpath(dataHome_.path() + QStringLiteral("/skiftora64")));
    const QByteArray damaged = "format = 1\n\nkväll från = 25:00\n";
    {
        QFile file(RulesFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(damaged), damaged.size());
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_FALSE(dialogs_->problems.isEmpty());
    EXPECT_TRUE(dialogs_->problems.join(QLatin1Char('\n'))
                    .contains(QDir::toNativeSeparators(RulesFile()) + QStringLiteral(", rad 3")))
        << dialogs_->problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(window_->Rules().Rules() == rules::kBuiltInRules);

    // Typing and saving the month writes the data file and leaves the rules file alone.
    ASSERT_NO_FATAL_FAILURE(ShowMonth(2026, 3));
    TypeShift(11, QStringLiteral("1400"), QStringLiteral("2300"));
    EXPECT_EQ(Day(3, 11).ObWeekday, Clock(4)) << "the built-in rules hold";
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(DataFile(0)));
    EXPECT_TRUE(dialogs_->confirmations.isEmpty());
    EXPECT_EQ(Read(RulesFile()), damaged);

    // A rate typed now asks before the file is replaced; "no" keeps it.
    TypeInto(*Ui().overtimeSingleRateEdit, QStringLiteral("180"));
    dialogs_->confirmAnswer = false;
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    ASSERT_EQ(dialogs_->confirmations.size(), 1);
    EXPECT_TRUE(dialogs_->confirmations.first().contains(QStringLiteral("Vill du skriva över")));
    EXPECT_EQ(Read(RulesFile()), damaged);
    EXPECT_TRUE(window_->isWindowModified());
    dialogs_->confirmAnswer = true;
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    EXPECT_TRUE(Read(RulesFile()).contains("öt enkel = 180,00"));
    EXPECT_FALSE(window_->isWindowModified());
}

// The check box says the person's holiday pay; with the built-in rules it says "12%", as it
// always has, and its Alt letter stays.
TEST_F(PersonRulesTest, TheHolidayPayBoxNamesThePersonsPercentage) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Ui().holidayPayCheck->text(), QStringLiteral("inkl. semester&lön 12%"));
    ScriptedRules& script = Script();
    rules::PayRules own = rules::kBuiltInRules;
    own.holidayPay = 13 * rules::kHolidayPayUnitsPerPercent + 50'000;
    script.chosen = own;
    QTest::mouseClick(Ui().rulesButton, Qt::LeftButton);
    EXPECT_EQ(Ui().holidayPayCheck->text(), QStringLiteral("inkl. semester&lön 13,5%"));
    script.chosen = rules::kBuiltInRules;
    QTest::mouseClick(Ui().rulesButton, Qt::LeftButton);
    EXPECT_EQ(Ui().holidayPayCheck->text(), QStringLiteral("inkl. semester&lön 12%"));
}

// The "regler" window reads what is typed as the settings file does, names a field it cannot
// use, and puts the built-in rules back on request; the re-split offer follows the month
// chosen.
TEST(RulesDialog, ReadsNamesAndResets) {
    rules::PayRules own;
    own.overtimeSingleRate = 200.5L;
    own.limits.eveningFrom = Clock(19);
    app::RulesDialog dialog(own);
    const auto& fields = dialog.Fields();
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[0]->text(), QStringLiteral("200,50"));
    EXPECT_EQ(fields[2]->text(), QStringLiteral("19:00"));
    EXPECT_EQ(fields[8]->text(), QStringLiteral("12,39536"));
    ASSERT_TRUE(dialog.Chosen().has_value());
    EXPECT_TRUE(*dialog.Chosen() == own);

    fields[3]->setText(QStringLiteral("25:00"));
    EXPECT_FALSE(dialog.Chosen().has_value());
    EXPECT_TRUE(dialog.Problem().contains(QStringLiteral("natt från")))
        << dialog.Problem().toStdString();
    fields[3]->setText(QStringLiteral("18:30"));
    EXPECT_FALSE(dialog.Chosen().has_value()) << "the evening after the night";
    EXPECT_TRUE(dialog.Problem().contains(QStringLiteral("kvällen måste börja")));
    fields[8]->setText(QStringLiteral("13"));
    dialog.ShowBuiltIn();
    ASSERT_TRUE(dialog.Chosen().has_value());
    EXPECT_TRUE(*dialog.Chosen() == rules::kBuiltInRules);

    std::vector<std::pair<int, int>> asked;
    app::ResplitDialog offer(2026, 3, [&](int year, int month) {
        asked.emplace_back(year, month);
        rules::ResplitPlan plan;
        plan.fromYear = year;
        plan.fromMonth = month;
        plan.toYear = 2030;
        plan.toMonth = 12;
        return plan;
    });
    EXPECT_EQ(offer.Summary(),
              QStringLiteral("Inga dagar från mars 2026 till december 2030 ändras."));
    offer.MonthBox().setCurrentIndex(0);
    offer.YearBox().setValue(2027);
    EXPECT_EQ(offer.Year(), 2027);
    EXPECT_EQ(offer.Month(), 1);
    EXPECT_EQ(asked.back(), (std::pair{2027, 1}));
    EXPECT_TRUE(offer.Summary().startsWith(QStringLiteral("Inga dagar från januari 2027")));
}

} // namespace

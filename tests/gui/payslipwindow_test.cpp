// "lönekontroll" in the real window: a payslip typed in the dialog is one step that Ctrl+Z
// takes back and the line above the grid names, "spara" writes it beside the data file (which
// it leaves as it was), the close question counts it, and a damaged payslip file is named and
// never overwritten unasked.

#include "tests/gui/windowfixture.h"

#include "app/payslipdialog.h"
#include "app/personpayslips.h"

#include <QLabel>

namespace {

using namespace testwindow;
using pay::PayslipLine;

// Answers "lönekontroll" through the dialog itself: `typed` goes into its fields as keys, as
// the user types them, and Chosen() is the answer; nothing is typed and nullopt is answered
// when `cancel`.
struct TypedPayslip : app::PayslipQuestions {
    struct Field {
        PayslipLine line;
        bool hours; // the hours field, else the amount
        const char* keys;
    };
    std::vector<Field> typed;
    bool cancel = false;
    int asked = 0;
    QString verdict;

    std::optional<Answer> AskPayslip(QWidget* parent, int year, int month,
                                     const pay::MonthSummary& reckoned,
                                     const pay::PaidMonth* paid) override {
        ++asked;
        if (cancel)
            return std::nullopt;
        app::PayslipDialog dialog(year, month, reckoned, paid, parent);
        for (const Field& field : typed) {
            QLineEdit& edit =
                field.hours ? dialog.HoursField(field.line) : dialog.AmountField(field.line);
            edit.selectAll();
            QTest::keyClicks(&edit, QString::fromUtf8(field.keys));
        }
        verdict = dialog.Verdict();
        return Answer{dialog.Chosen().paid};
    }
};

class PayslipWindowTest : public MainWindowTest {
protected:
    QString PayslipFile() const {
        return dataHome_.path() + QStringLiteral("/skiftora64/pel_vik0-lonebesked.csv");
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    TypedPayslip& Script() {
        auto script = std::make_unique<TypedPayslip>();
        TypedPayslip& answers = *script;
        window_->Payslips().SetQuestions(std::move(script));
        return answers;
    }
    // September 2018 on view with Monday the 3rd worked 07:00-15:30 (8.50 hours at the
    // default wage), saved.
    void OpenWithADaySaved() {
        ASSERT_NO_FATAL_FAILURE(Open());
        TypeIntoCell(1, 3, QStringLiteral("0700"));
        Key(Qt::Key_Tab);
        QTest::keyClicks(Editor(), QStringLiteral("1530"));
        Key(Qt::Key_Return);
        QTest::keyClick(Focus(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QFile::exists(DataFile(0)));
        ASSERT_FALSE(window_->isWindowModified());
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    std::optional<pay::PaidMonth> September() const {
        const pay::Payslips& payslips = window_->Payslips().Payslips();
        const auto found = payslips.find({2018, 9});
        return found == payslips.end() ? std::nullopt : std::optional(found->second);
    }
};

TEST_F(PayslipWindowTest, ATypedPayslipIsOneStepThatSparaWritesBesideTheDataFile) {
    ASSERT_NO_FATAL_FAILURE(OpenWithADaySaved());
    const QByteArray dataFile = FileBytes();
    TypedPayslip& script = Script();
    script.typed = {{PayslipLine::Wage, true, "8,5"}, {PayslipLine::Wage, false, "1000"}};

    // Alt+K: "lönekontroll", pressed as a click would, a moment later.
    Key(Qt::Key_K, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.asked == 1; }));
    const pay::PaidLine typed{8'50, 1'000'00};
    ASSERT_TRUE(September().has_value());
    EXPECT_EQ(September()->lines[static_cast<std::size_t>(PayslipLine::Wage)], typed);
    EXPECT_TRUE(window_->isWindowModified());

    struct Step {
        const char* what;
        Qt::KeyboardModifiers keys;
        bool entered;
        const char* line;
    };
    const Step steps[] = {
        {"undone", Qt::ControlModifier, false,
         "Ångrat: ändra lönebeskedet för september 2018. Gör om med Ctrl+Shift+Z."},
        {"made again", Qt::ControlModifier | Qt::ShiftModifier, true,
         "Gjort om: ändra lönebeskedet för september 2018. Ångra med Ctrl+Z."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Key(Qt::Key_Z, step.keys);
        EXPECT_EQ(September().has_value(), step.entered);
        // Only the payslip differs from the files: undone, nothing is left to save.
        EXPECT_EQ(window_->isWindowModified(), step.entered);
        EXPECT_EQ(Ui().problemLabel->text(), QString::fromUtf8(step.line));
    }

    // Closing asks first, and cancelling keeps the window and the payslip.
    dialogs_->saveAnswers = {Answer::Cancel};
    window_->close();
    EXPECT_EQ(dialogs_->saveQuestions, 1);
    EXPECT_TRUE(window_->isVisible());

    QTest::keyClick(Focus(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_EQ(Read(PayslipFile()), QByteArray("månad,rad,timmar,belopp\n"
                                              "2018-09,timlön,8.50,1000.00\n"));
    EXPECT_EQ(FileBytes(), dataFile) << "the data file is never changed by a payslip";
    // Mode 0600: the owner reads and writes, nobody else anything.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(PayslipFile()) & (others | QFileDevice::ExeOwner), 0);
    EXPECT_TRUE(QFile::permissions(PayslipFile()) & QFileDevice::WriteOwner);

    // Cancelled, or answered with the payslip it showed: no step.
    const int steps0 = window_->UndoStack().count();
    script.cancel = true;
    QTest::mouseClick(Ui().payslipButton, Qt::LeftButton);
    script.cancel = false;
    script.typed = {{PayslipLine::Wage, false, "1000,00"}};
    QTest::mouseClick(Ui().payslipButton, Qt::LeftButton);
    EXPECT_EQ(script.asked, 3);
    EXPECT_EQ(window_->UndoStack().count(), steps0);
    EXPECT_FALSE(window_->isWindowModified());
}

TEST_F(PayslipWindowTest, ADamagedPayslipFileIsNamedAndNotOverwrittenUnasked) {
    ASSERT_TRUE(QDir().mkpath(dataHome_.path() + QStringLiteral("/skiftora64")));
    const QByteArray damaged = "månad,rad,timmar,belopp\n2018-09,timlön,8.50,1000.00\n"
                               "2018-09,ob natt,en,två\n";
    {
        QFile file(PayslipFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(damaged), damaged.size());
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_->problems.isEmpty(); }));
    EXPECT_TRUE(dialogs_->problems[0].startsWith(
        QStringLiteral("Lönebeskedsfilen %1, rad 3: ").arg(PayslipFile())))
        << dialogs_->problems[0].toStdString();
    EXPECT_FALSE(September().has_value()) << "nothing of a damaged file is shown";

    TypedPayslip& script = Script();
    script.typed = {{PayslipLine::ObNight, false, "64,80"}};
    QTest::mouseClick(Ui().payslipButton, Qt::LeftButton);
    ASSERT_TRUE(September().has_value());
    // Declined: the file stays as it was, the typed payslip in the window.
    dialogs_->confirmAnswer = false;
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    ASSERT_EQ(dialogs_->confirmations.size(), 1);
    EXPECT_TRUE(dialogs_->confirmations[0].contains(PayslipFile()));
    EXPECT_EQ(Read(PayslipFile()), damaged);
    EXPECT_TRUE(window_->isWindowModified());
    // Confirmed: the window's payslips replace it.
    dialogs_->confirmAnswer = true;
    QTest::mouseClick(Ui().saveButton, Qt::LeftButton);
    EXPECT_EQ(Read(PayslipFile()), QByteArray("månad,rad,timmar,belopp\n"
                                              "2018-09,ob natt,,64.80\n"));
    EXPECT_FALSE(window_->isWindowModified());
}

} // namespace

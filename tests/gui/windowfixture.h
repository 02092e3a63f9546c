#pragma once
// The main window driven through real input events on the offscreen platform: a fixture that
// opens it on a private data folder, answers its questions from a script, and types into it
// as a user does.

#include "app/mainwindow.h"
#include "app/persondocument.h"
#include "platform/datetime.h"
#include "platform/widgets/edits.h"
#include "platform/widgets/guard.h"
#include "store/datafile.h"
#include "store/defaults.h"
#include "store/persondata.h"
#include "support/testrecord.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace testwindow {

using Answer = app::UserDialogs::SaveAnswer;

// Answers the window's questions from a script and remembers what was asked.
struct ScriptedDialogs : app::UserDialogs {
    std::deque<Answer> saveAnswers;
    bool confirmAnswer = false;
    bool leaveAnswer = false; // the default button: stay
    int saveQuestions = 0;
    QStringList leaveQuestions;
    QStringList problems;
    QStringList confirmations;

    Answer AskSaveChanges(QWidget*) override {
        ++saveQuestions;
        if (saveAnswers.empty())
            return Answer::Cancel;
        const Answer a = saveAnswers.front();
        saveAnswers.pop_front();
        return a;
    }
    bool Confirm(QWidget*, const QString& question) override {
        confirmations << question;
        return confirmAnswer;
    }
    bool ConfirmLeaveWithoutSaving(QWidget*, const QString& message) override {
        leaveQuestions << message;
        return leaveAnswer;
    }
    void ShowProblem(QWidget*, const QString& message) override { problems << message; }
    void Inform(QWidget*, const QString& message) override { notices << message; }
    // A damage offer is a problem shown; `repairAnswer` says whether its button is pressed.
    bool OfferRepair(QWidget*, const QString& message, const QString& action) override {
        problems << message;
        repairs << action;
        return repairAnswer;
    }
    bool repairAnswer = false;
    QStringList repairs;
    bool RunPrintDialog(QWidget*, QPrinter& printer, const QString& pdfPath) override {
        printPdfPath = pdfPath;
        // "Print to file", as the dialog offers on a machine without printers.
        printer.setOutputFileName(printTo);
        return !printTo.isEmpty();
    }
    QString AskPdfFileName(QWidget*, const QString& title, const QString& suggested) override {
        pdfTitle = title;
        suggestedPdf = suggested;
        return pdfTo;
    }

    QStringList notices;
    QString printTo;
    QString printPdfPath; // the PDF file the print dialog was to offer
    QString pdfTitle;
    QString pdfTo;
    QString suggestedPdf;
};

// Person 0's file as a record that shows September 2018.
inline store::PersonRecord September2018() {
    store::PersonRecord record;
    store::ResetToBaseDefaults(record);
    store::ApplyPersonDefaults(record, 0);
    record.Year = 2018;
    record.Month = 9;
    return record;
}

// That September with Wednesday the 12th holding a night shift, 22:00 to 06:00 the next
// morning with a half-hour break, as the window stores it.
inline store::PersonRecord NightShift() {
    store::PersonRecord record = September2018();
    testrecord::SetSplitShift(record, 2018, 9, 12, 22 * 3600, 30 * 3600, 1800);
    return record;
}

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        platform::SetErrorReporter([this](const QString& m) { errors_ << m; });
        // A person without a file opens on today's month: today is in September 2018.
        platform::SetClock([] { return QDateTime(QDate(2018, 9, 15), QTime(12, 0)); });
    }
    void TearDown() override {
        window_.reset();
        platform::SetErrorReporter({});
        platform::SetClock({});
    }

    void Open() {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        dialogs_ = dialogs.get();
        window_ = std::make_unique<app::MainWindow>(std::move(dialogs));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    Ui::MainWindow& Ui() { return window_->Controls(); }
    // The window's person book and its record on view.
    store::PersonBook& Book() { return window_->Document().Book(); }
    store::PersonRecord& Shown() { return window_->Document().Record(); }
    QByteArray RecordBytes() {
        return QByteArray(reinterpret_cast<const char*>(&Shown()),
                          static_cast<qsizetype>(store::kPersonDataSize));
    }
    platform::StringGrid& Grid() { return *Ui().monthView; }
    QString DataFile(int person) const {
        return dataHome_.path() + QStringLiteral("/skiftora64/pel_vik%1.dat").arg(person);
    }

    // Clicks cell (col, row) and returns the in-place editor that opened on it.
    QLineEdit* ClickCell(int col, int row) {
        Grid().scrollTo(Grid().model()->index(row - 1, col - 1));
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                          Grid().CellRect(col, row).center());
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

    // Replaces the text of cell (col, row) by typing, as a user does.
    void TypeIntoCell(int col, int row, const QString& keys) {
        QLineEdit* editor = ClickCell(col, row);
        ASSERT_NE(editor, nullptr) << "no editor on cell " << col << "," << row;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, keys);
    }

    // Replaces the text of a setting edit by typing.
    void TypeInto(QLineEdit& edit, const QString& keys) {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, keys);
    }

    // Shows (year, month) as the user would: the year next to it typed into its edit and
    // stepped with an arrow key (down to 2018, the first year), the month stepped through the
    // list with the arrow keys.
    void ShowMonth(int year, int month) {
        const bool first = year == store::kFirstYear;
        Ui().yearEdit->setText(QString::number(first ? year + 1 : year - 1));
        QTest::keyClick(Ui().yearEdit, first ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(window_->Document().ViewYear(), year);
        platform::ComboBox& months = *Ui().monthBox;
        for (int item = months.currentIndex(); item < month - 1; ++item)
            QTest::keyClick(&months, Qt::Key_Down);
        for (int item = months.currentIndex(); item > month - 1; --item)
            QTest::keyClick(&months, Qt::Key_Up);
        ASSERT_EQ(window_->Document().ViewMonth(), month);
    }

    void WriteFile(const store::PersonRecord& record, int person = 0) {
        ASSERT_TRUE(QDir().mkpath(dataHome_.path() + QStringLiteral("/skiftora64")));
        QFile file(DataFile(person));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(&record), sizeof record),
                  static_cast<qint64>(sizeof record));
    }

    QByteArray FileBytes(int person = 0) {
        QFile file(DataFile(person));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    store::DayRecord& Day(int year, int month, int day) {
        return store::DayEntry(Shown(), year, month, day);
    }

    // The grid's open editor, on the current cell.
    QLineEdit* Editor() {
        return qobject_cast<QLineEdit*>(Grid().indexWidget(Grid().currentIndex()));
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        ASSERT_NE(Editor(), nullptr);
        QTest::keyClick(Editor(), key, modifiers);
    }

    QTemporaryDir dataHome_;
    QStringList errors_;
    ScriptedDialogs* dialogs_ = nullptr;
    std::unique_ptr<app::MainWindow> window_;
};

} // namespace testwindow

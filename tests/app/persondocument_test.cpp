// The person's document without a window: what a save writes of the days and of the month
// on view, and the three answers of the close question.

#include "app/persondocument.h"
#include "gui/windowfixture.h"
#include "platform/datetime.h"
#include "store/persondata.h"
#include "support/failingdevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using testwindow::Answer;
using testwindow::ScriptedDialogs;

// Each test gets a fresh data home in a temporary folder, a pinned clock and person 0's file
// holding the September 2018 record; TearDown gives the clock back so no later test sees the
// pinned time.
class PersonDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        // Pointing XDG_DATA_HOME at the temporary folder keeps the test's files out of the user's
        // own data; Folder() expects the program's data folder to lie beneath it.
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        // Noon on 15 September 2018 is what the document takes as now, the same on every run.
        platform::SetClock([] { return QDateTime(QDate(2018, 9, 15), QTime(12, 0)); });
        ASSERT_TRUE(QDir().mkpath(Folder()));
        QFile file(File());
        const store::PersonRecord record = testwindow::September2018();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The record is written raw, exactly sizeof record bytes, so FileRecord reads the file
        // back as one whole record.
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(&record), sizeof record),
                  static_cast<qint64>(sizeof record));
    }
    void TearDown() override { platform::SetClock({}); }

    QString Folder() const { return dataHome_.path() + QStringLiteral("/skiftora64"); }
    QString File() const { return Folder() + QStringLiteral("/pel_vik0.dat"); }
    QByteArray FileBytes() const {
        QFile file(File());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // The file's bytes read as a record (zero when the file is not a whole record).
    std::unique_ptr<store::PersonRecord> FileRecord() const {
        auto record = std::make_unique<store::PersonRecord>();
        const QByteArray bytes = FileBytes();
        if (bytes.size() == static_cast<qsizetype>(sizeof *record))
            std::memcpy(record.get(), bytes.constData(), sizeof *record);
        return record;
    }

    // A document on person 0's file.
    std::unique_ptr<app::PersonDocument> Opened() {
        auto document = std::make_unique<app::PersonDocument>();
        // The book's data folder is set up before Load reads person 0's file from it.
        document->Book().InitDataFolder();
        EXPECT_EQ(document->Load(0).load.status, store::LoadStatus::Loaded);
        return document;
    }

    // A night shift on Wednesday 12 September 2018, as one step.
    static void TypeNightShift(app::PersonDocument& document) {
        // Starting from the day's current entry keeps its other fields; 22:00 to 06:00 runs past
        // midnight, stored as seconds since midnight (22 * 3600 = 79200 and 6 * 3600 = 21600).
        store::DayRecord shift = store::DayEntry(document.Record(), 2018, 9, 12);
        shift.StartTime = 22 * 3600;
        shift.EndTime = 6 * 3600;
        document.PushDays(QStringLiteral("skriv"), {{2018, 9, 12, shift}});
    }

    QTemporaryDir dataHome_;
    ScriptedDialogs dialogs_;
};

TEST_F(PersonDocumentTest, ASaveWritesTheDayTypedAndTheMonthOnViewThen) {
    const auto document = Opened();
    document->ShowMonth(2018, 11);
    EXPECT_FALSE(document->HasChanges()) << "looking at another month changes nothing typed";

    TypeNightShift(*document);
    EXPECT_TRUE(document->HasChanges());
    document->ShowMonth(2019, 3);
    EXPECT_EQ(document->ViewYear(), 2019);
    EXPECT_EQ(document->ViewMonth(), 3);
    // Until a save the record in memory still names September 2018; only the save stamps the
    // viewed month into it.
    EXPECT_EQ(document->Record().Year, 2018u) << "the record takes the month on view at a save";
    EXPECT_EQ(document->Record().Month, 9u);
    EXPECT_TRUE(document->SaveAsking(dialogs_, nullptr).saved);
    EXPECT_FALSE(document->HasChanges());
    EXPECT_TRUE(document->Undo().isClean());

    const auto saved = FileRecord();
    EXPECT_EQ(saved->Year, 2019u) << "the file opens where the view was at the save";
    EXPECT_EQ(saved->Month, 3u);
    EXPECT_EQ(store::DayEntry(*saved, 2018, 9, 12).StartTime, 22u * 3600);
    EXPECT_EQ(store::DayEntry(*saved, 2018, 9, 12).EndTime, 6u * 3600);
    EXPECT_EQ(store::DayEntry(*saved, 2018, 9, 13).StartTime, 0u) << "no other day touched";

    // A second document read from disk shows that both the view position and the shift come from
    // the file itself.
    const auto again = Opened();
    EXPECT_EQ(again->ViewYear(), 2019);
    EXPECT_EQ(again->ViewMonth(), 3);
    EXPECT_EQ(store::DayEntry(again->Record(), 2018, 9, 12).StartTime, 22u * 3600);
}

TEST_F(PersonDocumentTest, TheCloseQuestionsAnswersSaveDiscardOrKeepTheWindow) {
    struct Case {
        const char* name;
        bool typed;     // a change waits
        Answer answer;  // to "Spara ändringar?"
        bool saveFails; // the disk refuses the write
        bool mayClose;  // the window may close
        bool asked;     // the question was put
        bool written;   // the file holds the shift
        int problems;   // failures shown
    };
    const Case cases[] = {
        {"nothing typed: no question", false, Answer::Cancel, false, true, false, false, 0},
        {"Ja saves", true, Answer::Save, false, true, true, true, 0},
        {"Ja, but the save fails", true, Answer::Save, true, false, true, false, 1},
        {"Nej drops the change", true, Answer::Discard, false, true, true, false, 0},
        {"Avbryt keeps the window", true, Answer::Cancel, false, false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calling SetUp again rewrites the September file, so a case that saved cannot leak its
        // shift into the next one.
        ASSERT_NO_FATAL_FAILURE(SetUp()); // the file as it was
        const QByteArray before = FileBytes();
        // A dialog script of its own for each case, so saveQuestions and problems count from zero.
        ScriptedDialogs dialogs;
        dialogs.saveAnswers = {c.answer};
        const auto document = Opened();
        if (c.typed)
            TypeNightShift(*document);
        if (c.saveFails)
            document->Book().SetSaveFilter(0, [](QIODevice& file) {
                return std::make_unique<FailingDevice>(file, 100, FailingDevice::Failure::Error);
            });

        EXPECT_EQ(document->MayClose(dialogs, nullptr), c.mayClose);
        EXPECT_EQ(dialogs.saveQuestions, c.asked ? 1 : 0);
        EXPECT_EQ(dialogs.problems.size(), c.problems) << dialogs.problems.join('\n').toStdString();
        // When nothing was written the day reads 0, since the fixture's record has no shift on 12
        // September.
        EXPECT_EQ(store::DayEntry(*FileRecord(), 2018, 9, 12).StartTime,
                  c.written ? 22u * 3600 : 0u);
        if (!c.written) {
            // A failed or skipped save leaves the file byte for byte as it was.
            EXPECT_EQ(FileBytes(), before) << "the file stays whole";
        }
        // Even Nej keeps the change in the document while the window closes; only a successful
        // save clears it.
        EXPECT_EQ(document->HasChanges(), c.typed && !c.written)
            << "what was not saved is still in the document";
    }
}

} // namespace

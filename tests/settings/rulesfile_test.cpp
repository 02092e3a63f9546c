/*
 * Tests the per-person rules file. RulesText and ParseRulesText turn PayRules into line-based
 * "name = value" text with a format line and back, and RulesFile loads and saves that text beside
 * a person's data file. Load comes first: it records the folder and what the file held. Save then
 * refuses, or asks for confirmation, when the file was damaged, changed on disk, replaced by a
 * pipe or locked by another run, or when no folder was given. A missing or damaged file leaves the
 * built-in rules in force.
 */
#include "settings/rulesfile.h"
#include "store/personlock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using settings::ParseRulesText;
using settings::RulesText;

// Clock(24) is 86400, still a valid limit, as dayAfterMajorUntil uses below.
constexpr std::int32_t Clock(std::int32_t hours, std::int32_t minutes = 0) {
    return hours * 3600 + minutes * 60;
}

// Each value the file holds differs from the built-in rules (19:00 against 18:00, 12:00 against
// 18:00, 13 % against 12,39536 %), so a field read into the wrong place shows up in the
// comparisons.
rules::PayRules OwnRules() {
    rules::PayRules own;
    own.overtimeSingleRate = 200.5L;
    own.overtimeQualifiedRate = 250;
    own.limits.eveningFrom = Clock(19);
    own.limits.nightFrom = Clock(23, 30);
    own.limits.morningUntil = Clock(6);
    own.limits.eveFrom = Clock(19);
    own.limits.majorEveFrom = Clock(12);
    own.limits.dayAfterMajorUntil = Clock(24);
    // holidayPay is held as whole units, with 13 percent given as 13 units per percent.
    own.holidayPay = 13 * rules::kHolidayPayUnitsPerPercent;
    return own;
}

TEST(RulesText, TheBuiltInRulesAsTheFileHoldsThem) {
    // Rates of zero print as 0,00, with a decimal comma, and holiday pay prints with five
    // decimals.
    EXPECT_EQ(RulesText(rules::kBuiltInRules).toStdString(),
              "# Skiftora: personens egna regler, bredvid datafilen med samma namn.\n"
              "# Ändras i fönstret ”regler”; formatet beskrivs i README.\n"
              "format = 1\n"
              "öt enkel = 0,00\n"
              "öt kval = 0,00\n"
              "kväll från = 18:00\n"
              "natt från = 22:00\n"
              "måndag morgon till = 07:00\n"
              "afton (dagtyp 5) från = 18:00\n"
              "storhelgsafton (dagtyp 8) från = 18:00\n"
              "dagen efter storhelg (dagtyp 10) till = 07:00\n"
              "semesterlön = 12,39536\n");
}

TEST(RulesText, ReadsBackToExactlyTheRules) {
    rules::PayRules odd = OwnRules();
    odd.overtimeSingleRate = 0.1L; // no binary fraction: the text must carry enough decimals
    odd.overtimeQualifiedRate = 123.456789L;
    // One unit is the finest step holidayPay has, and the text must still carry it.
    odd.holidayPay = 1;
    for (const rules::PayRules& r : {rules::kBuiltInRules, OwnRules(), odd}) {
        const settings::ParsedRules parsed = ParseRulesText(RulesText(r));
        ASSERT_TRUE(parsed.rules.has_value()) << parsed.problem.toStdString();
        // The whole struct is compared, so any rounding of a rate or of holiday pay fails the
        // test.
        EXPECT_TRUE(*parsed.rules == r);
    }
}

TEST(ParseRulesText, AcceptsWhatAPersonMayWriteByHand) {
    // Windows line endings, blanks, comments, another order, a point for the comma, seconds.
    const QByteArray text = "\r\n# egna\r\n  format=1\r\nsemesterlön = 13\r\n"
                            "öt kval=250\r\nöt enkel = 200.5\r\nkväll från = 19:00\r\n"
                            "natt från = 23:30:00\r\nmåndag morgon till = 6:00\r\n"
                            "afton (dagtyp 5) från = 19:00\r\n"
                            "storhelgsafton (dagtyp 8) från = 12:00\r\n"
                            "dagen efter storhelg (dagtyp 10) till = 24:00";
    const settings::ParsedRules parsed = ParseRulesText(text);
    ASSERT_TRUE(parsed.rules.has_value()) << parsed.problem.toStdString();
    EXPECT_TRUE(*parsed.rules == OwnRules());
}

// Each way a file can be unusable is named with its line.
TEST(ParseRulesText, NamesTheLineOfEveryProblem) {
    const QByteArray good = RulesText(OwnRules()); // line 3 "format", 4 "öt enkel", ...
    const auto replaced = [&](const char* from, const char* to) {
        QByteArray text = good;
        return text.replace(from, to);
    };
    struct Case {
        const char* name;
        QByteArray text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", 0, "filen är tom"},
        {"no format first", replaced("format = 1", "# ingen"), 4, "ska börja med ”format = 1”"},
        {"a later format", replaced("format = 1", "format = 2"), 3, "formatet ”2”"},
        {"unknown name", replaced("öt kval", "öt kvalificerad"), 5, "”öt kvalificerad” är inget"},
        {"twice", good + "natt från = 22:00\n", 13, "står redan på rad 7"},
        {"no equals sign", replaced("natt från = 23:30", "natt från 23:30"), 7, "”namn = värde”"},
        {"clock past 24:00", replaced("natt från = 23:30", "natt från = 24:01"), 7,
         "ett klockslag mellan 00:00 och 24:00, inte ”24:01”"},
        {"minutes of 60", replaced("kväll från = 19:00", "kväll från = 18:60"), 6, "klockslag"},
        {"rate no amount", replaced("öt enkel = 200,50", "öt enkel = 200 kr"), 4, "belopp"},
        {"negative rate", replaced("öt enkel = 200,50", "öt enkel = -1"), 4, "belopp"},
        {"six decimals", replaced("semesterlön = 13", "semesterlön = 12,123456"), 12,
         "högst fem decimaler"},
        {"above 100 %", replaced("semesterlön = 13", "semesterlön = 100,5"), 12, "procent"},
        {"a line missing", replaced("semesterlön = 13\n", ""), 11,
         "slutar utan raden ”semesterlön”"},
        {"evening after night", replaced("natt från = 23:30", "natt från = 18:00"), 6,
         "kvällen måste börja senast när natten börjar"},
        {"not UTF-8", replaced("öt kval", "\xf6t kval"), 5, "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const settings::ParsedRules parsed = ParseRulesText(c.text);
        EXPECT_FALSE(parsed.rules.has_value());
        EXPECT_EQ(parsed.line, c.line);
        EXPECT_TRUE(parsed.problem.contains(QString::fromUtf8(c.says)))
            << parsed.problem.toStdString();
    }
}

// A NUL would cut the sentence where it is printed and a carriage return would garble it; a
// line of the file is quoted with neither, and not at any length.
TEST(ParseRulesText, QuotesALineWithoutItsControlCharacters) {
    const QByteArray good = RulesText(OwnRules());
    const struct {
        const char* name;
        QByteArray from, to;
        const char* says;
    } cases[] = {
        {"NUL in a name", "öt kval", QByteArray("öt\0kval", 8), "”öt?kval” är inget namn"},
        {"carriage return in a value", "natt från = 23:30", "natt från = 23\r:30", "inte ”23?:30”"},
        {"escape in a value", "öt enkel = 200,50", "öt enkel = \x1b[2J", "inte ”?[2J”"},
        {"a long value", "öt enkel = 200,50", "öt enkel = " + QByteArray(500, '9'), "inte ”999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = good;
        const settings::ParsedRules parsed = ParseRulesText(text.replace(c.from, c.to));
        EXPECT_FALSE(parsed.rules.has_value());
        EXPECT_TRUE(parsed.problem.contains(QString::fromUtf8(c.says)))
            << parsed.problem.toStdString();
        // NUL, CR and ESC are each quoted as "?", as the expected texts show, and none of them
        // reaches the sentence.
        for (const QChar control : {QChar(0), QChar('\r'), QChar(0x1b)})
            EXPECT_FALSE(parsed.problem.contains(control)) << parsed.problem.toStdString();
        // The 500 nines are cut, so the sentence stays under 200 characters.
        EXPECT_LT(parsed.problem.size(), 200) << "quoted at most in part";
    }
}

class RulesFileTest : public ::testing::Test {
protected:
    QString Folder() const { return dir_.path() + QLatin1Char('/'); }
    // Matches RulesFileName(3), checked in the first test below.
    QString Path() const { return Folder() + QStringLiteral("pel_vik3.ini"); }
    void Write(const QByteArray& bytes) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Read() const {
        QFile file(Path());
        // A marker for no file, so a test can tell a missing file from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(ingen fil)");
    }
    QTemporaryDir dir_;
};

TEST_F(RulesFileTest, NoFileMeansTheBuiltInRulesAndNothingWritten) {
    settings::RulesFile file;
    // Load with no file gives the built-in rules and creates nothing.
    const settings::RulesLoad load = file.Load(Folder(), 3);
    EXPECT_EQ(load.status, settings::RulesStatus::BuiltIn);
    EXPECT_TRUE(load.rules == rules::kBuiltInRules);
    EXPECT_FALSE(QFile::exists(Path()));
    EXPECT_EQ(settings::RulesFileName(3), QStringLiteral("pel_vik3.ini"));
}

TEST_F(RulesFileTest, SavesPrivatelyAndLoadsTheSameRules) {
    settings::RulesFile file;
    // Save writes where the last Load looked, so each test loads first.
    file.Load(Folder(), 3);
    ASSERT_TRUE(file.Save(OwnRules()).Ok());
    // In Qt, owner and user flags together are the 0600 bits.
    EXPECT_EQ(QFile::permissions(Path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(Read(), RulesText(OwnRules()));
    settings::RulesFile again;
    const settings::RulesLoad load = again.Load(Folder(), 3);
    EXPECT_EQ(load.status, settings::RulesStatus::Loaded);
    EXPECT_TRUE(load.rules == OwnRules());
    // Stored() holds what the last Load read from disk.
    EXPECT_TRUE(again.Stored() == OwnRules());
}

// A damaged file never blocks: the built-in rules hold, the sentence names file and line, and
// the file stays as it is until the user confirms replacing it.
TEST_F(RulesFileTest, ADamagedFileFallsBackAndIsNotOverwrittenUnasked) {
    const QByteArray damaged = "format = 1\nkväll från = 25:00\n";
    Write(damaged);
    settings::RulesFile file;
    const settings::RulesLoad load = file.Load(Folder(), 3);
    EXPECT_EQ(load.status, settings::RulesStatus::Damaged);
    EXPECT_TRUE(load.rules == rules::kBuiltInRules);
    // The sentence names the path with native separators, then the line.
    EXPECT_TRUE(load.message.contains(QDir::toNativeSeparators(Path()) + QStringLiteral(", rad 2")))
        << load.message.toStdString();
    EXPECT_TRUE(load.message.contains(QStringLiteral("inbyggda reglerna")));

    const store::SaveResult refused = file.Save(OwnRules());
    EXPECT_EQ(refused.status, store::SaveStatus::UnreadableFile);
    // UnreadableFile is a refusal that a confirmed Save can override.
    EXPECT_TRUE(refused.NeedsConfirmation());
    EXPECT_EQ(Read(), damaged);
    EXPECT_TRUE(file.Save(OwnRules(), store::Overwrite::Confirmed).Ok());
    EXPECT_EQ(Read(), RulesText(OwnRules()));
}

TEST_F(RulesFileTest, WhatIsNoRulesFileIsNamedAndLeftAlone) {
    {
        SCOPED_TRACE("a folder in its place");
        // A folder where the file should be is reported as damaged, and Save leaves it. It is
        // removed so the next block can write a file at that path.
        ASSERT_TRUE(QDir(Folder()).mkdir(QStringLiteral("pel_vik3.ini")));
        settings::RulesFile file;
        const settings::RulesLoad load = file.Load(Folder(), 3);
        EXPECT_EQ(load.status, settings::RulesStatus::Damaged);
        EXPECT_TRUE(load.message.contains(QStringLiteral("ingen vanlig fil")));
        EXPECT_FALSE(file.Save(OwnRules()).Ok());
        ASSERT_TRUE(QDir(Folder()).rmdir(QStringLiteral("pel_vik3.ini")));
    }
    {
        SCOPED_TRACE("far too large");
        // One byte over kMostRulesFileBytes; the sentence quotes the size, 65537.
        Write(QByteArray(settings::kMostRulesFileBytes + 1, '#'));
        settings::RulesFile file;
        const settings::RulesLoad load = file.Load(Folder(), 3);
        EXPECT_EQ(load.status, settings::RulesStatus::Damaged);
        EXPECT_TRUE(load.message.contains(QStringLiteral("65537 byte")));
    }
}

TEST_F(RulesFileTest, AFileChangedSinceItWasReadIsNotOverwrittenUnasked) {
    settings::RulesFile file;
    file.Load(Folder(), 3);
    ASSERT_TRUE(file.Save(OwnRules()).Ok());
    const QByteArray byHand = RulesText(rules::kBuiltInRules);
    // The file changes after the last Save, and Save compares against what it last wrote.
    Write(byHand);
    const store::SaveResult refused = file.Save(OwnRules());
    EXPECT_EQ(refused.status, store::SaveStatus::ChangedOnDisk);
    EXPECT_EQ(Read(), byHand);
}

// A pipe put in the file's place after the load is no file to compare with: the save asks
// instead of waiting for a writer, and the pipe stays.
TEST_F(RulesFileTest, APipePutInTheFilesPlaceIsAskedAboutNotWaitedFor) {
    settings::RulesFile file;
    file.Load(Folder(), 3);
    const QByteArray pipe = QFile::encodeName(Folder() + QStringLiteral("pel_vik3.ini"));
    // Made after Load, so Save meets the pipe only when it looks again; reading it would block
    // until some writer opened it.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const store::SaveResult refused = file.Save(OwnRules());
    EXPECT_EQ(refused.status, store::SaveStatus::ChangedOnDisk);
    struct stat info {};
    ASSERT_EQ(::lstat(pipe.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Another copy of the program that holds the person's lock and does not let go: the rules
// wait, then are not saved, with a sentence.
TEST_F(RulesFileTest, ASaveWaitsForThePersonsLockAndRefusesWhenItIsNotLetGo) {
    settings::RulesFile file;
    file.Load(Folder(), 3);
    // O_CREAT makes the lock file if needed; the flock is held on this descriptor until close()
    // below.
    const int held = ::open(QFile::encodeName(Folder() + store::LockFileName(3)).constData(),
                            O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const store::SaveResult refused = file.Save(OwnRules());
    ::close(held);
    // Save waited for the lock and then gave up with Failed and a sentence.
    EXPECT_EQ(refused.status, store::SaveStatus::Failed);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("sparas just nu av en annan körning")))
        << refused.message.toStdString();
    // Nothing was written while the lock was held.
    EXPECT_EQ(Read(), QByteArray("(ingen fil)"));
    EXPECT_TRUE(file.Save(OwnRules()).Ok()) << "let go, the rules are saved";
}

TEST_F(RulesFileTest, WithoutADataFolderTheBuiltInRulesHoldAndNothingIsSaved) {
    settings::RulesFile file;
    // An empty folder gives the built-in rules, and Save has nowhere to write.
    EXPECT_EQ(file.Load(QString(), 3).status, settings::RulesStatus::BuiltIn);
    EXPECT_FALSE(file.Save(OwnRules()).Ok());
}

} // namespace

/*
 * Tests the platform's file helpers against a temporary folder. It covers the error beep and its
 * replaceable handler, and telling folders from files through symbolic links. It checks that
 * WriteOutputFile keeps the earlier file whole when a write is cut short, and the Swedish reason
 * WhyNoFolder gives for a path that is no folder. Links are made with QFile::link, so these tests
 * need a file system that supports symbolic links.
 */
#include "platform/beep.h"
#include "platform/files.h"
#include "platform/outputfile.h"
#include "support/failingdevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(ErrorBeep, CallsTheInstalledHandlerOrRingsTheTerminalBell) {
    int calls = 0;
    // An installed handler takes the beep's place: it is called, and nothing reaches stderr.
    platform::SetErrorBeepHandler([&calls] { ++calls; });
    testing::internal::CaptureStderr();
    platform::ErrorBeep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(calls, 1);

    // An empty function removes the handler, so the beep falls back to the bell character on
    // stderr and the counter stays at one.
    platform::SetErrorBeepHandler({});
    testing::internal::CaptureStderr();
    platform::ErrorBeep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\a");
    EXPECT_EQ(calls, 1);
}

TEST(FileTests, TellDirectoriesFromFilesAndFollowLinks) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString file = dir.filePath(QStringLiteral("pel_vik0.dat"));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("folder")));
    QFile created(file);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.close();
    const QString folderLink = dir.filePath(QStringLiteral("folder-link"));
    const QString fileLink = dir.filePath(QStringLiteral("file-link"));
    const QString danglingLink = dir.filePath(QStringLiteral("dangling-link"));
    ASSERT_TRUE(QFile::link(folder, folderLink));
    ASSERT_TRUE(QFile::link(file, fileLink));
    // The target "gone" is never created, so this link dangles and counts as neither a folder nor
    // a file.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), danglingLink));

    struct Case {
        QString path;
        bool isFolder, isFile;
    };
    const std::vector<Case> cases = {
        {temp.path(), true, false},
        {folder, true, false},
        {file, false, true},
        {folderLink, true, false},
        {fileLink, false, true},
        {danglingLink, false, false},
        {dir.filePath(QStringLiteral("missing")), false, false},
        {QString(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(platform::FolderExists(c.path), c.isFolder);
        EXPECT_EQ(platform::FileExistsAt(c.path), c.isFile);
    }
}

// Every output goes through the checked write: a device that takes part of the bytes without
// an error (a full disk) or fails half-way leaves the earlier file as it was and no other.
TEST(OutputFile, AWriteThatDoesNotReachTheFileLeavesTheEarlierOne) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = QDir(temp.path()).filePath(QStringLiteral("april.csv"));
    const QByteArray earlier(2607, 'e');
    // An empty string means the write succeeded; this is the file that every failed write below
    // must leave in place.
    ASSERT_EQ(platform::WriteOutputFile(path, earlier), QString());
    const struct {
        const char* name;
        qint64 accepted;
        FailingDevice::Failure failure;
        const char* reason;
    } rows[] = {
        {"full at once", 0, FailingDevice::Failure::Short, "disken är full"},
        {"full half-way", 1000, FailingDevice::Failure::Short, "disken är full"},
        {"error half-way", 1000, FailingDevice::Failure::Error, "läs- eller skrivfel på disken"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString problem =
            platform::WriteOutputFile(path, QByteArray(3000, 'n'), [&row](QIODevice& file) {
                return std::make_unique<FailingDevice>(file, row.accepted, row.failure);
            });
        // The message names the path and a reason that depends on the failure kind: a short write
        // reads as a full disk, an error as a read or write fault.
        EXPECT_EQ(
            problem,
            QStringLiteral("Kunde inte spara %1: %2.").arg(path, QString::fromUtf8(row.reason)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier);
        // Hidden files are listed too, so a temporary file left beside the target would make this
        // check fail.
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("april.csv")});
    }
}

// The data folder named on the command line is said to be what it is when it is no folder.
TEST(FileTests, SayWhyAPathIsNoFolder) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    QFile file(dir.filePath(QStringLiteral("fil")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A dangling link is reported the same way as a missing path.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("borta")), dir.filePath("länk")));
    const struct {
        QString path;
        const char* why;
    } cases[] = {
        {temp.path(), ""},
        {dir.filePath(QStringLiteral("fil")), "är en fil, inte en mapp"},
        {dir.filePath(QStringLiteral("saknas")), "finns inte"},
        {dir.filePath(QStringLiteral("länk")), "finns inte"},
        {QStringLiteral("/dev/null"), "är ingen mapp (det är en enhetsfil, inte en vanlig fil)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(platform::WhyNoFolder(c.path), QString::fromUtf8(c.why));
    }
}

} // namespace

#include "platform/beep.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ErrorBeep, CallsTheInstalledHandlerOrRingsTheTerminalBell) {
    int calls = 0;
    platform::SetErrorBeepHandler([&calls] { ++calls; });
    testing::internal::CaptureStderr();
    platform::ErrorBeep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(calls, 1);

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

} // namespace

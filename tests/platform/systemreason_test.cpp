/*
 * Checks that the platform's error and file-type texts are Swedish phrases. SystemReason turns an
 * errno value into a reason, and a value with no named case gets a text that quotes its number.
 * FileTypeReason names every file type except a regular file, which gets an empty text.
 */
#include "platform/systemreason.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

namespace {

// Only containment is checked, so a reason may have words around the phrase. Several errno values
// share one phrase.
TEST(SystemReason, CommonFailuresAreNamedInSwedish) {
    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {EACCES, "du saknar behörighet"}, {EPERM, "du saknar behörighet"},
        {ENOTDIR, "inte en mapp"},        {ENOSPC, "disken är full"},
        {EDQUOT, "disken är full"},       {EROFS, "filsystemet är skrivskyddat"},
        {EISDIR, "det är en mapp"},       {ENOENT, "finns inte"},
        {EIO, "läs- eller skrivfel"},     {EBUSY, "används av systemet"},
    };
    for (const auto& c : cases) {
        // The errno value is traced because the phrase alone does not tell which case failed.
        SCOPED_TRACE(c.error);
        EXPECT_TRUE(platform::SystemReason(c.error).contains(QString::fromUtf8(c.reason)))
            << platform::SystemReason(c.error).toStdString();
    }
    EXPECT_EQ(platform::SystemReason(4242), QStringLiteral("systemfel nummer 4242"));
}

TEST(SystemReason, EveryFileTypeButARegularFileIsNamed) {
    const struct {
        mode_t mode;
        const char* reason;
    } cases[] = {
        {S_IFDIR, "en mapp"},   {S_IFIFO, "FIFO"},    {S_IFCHR, "enhetsfil"},
        {S_IFBLK, "enhetsfil"}, {S_IFSOCK, "socket"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_TRUE(platform::FileTypeReason(c.mode).contains(QString::fromUtf8(c.reason)));
    }
    // Permission bits are added to a regular file to show that only the type bits decide, and the
    // result is empty.
    EXPECT_TRUE(platform::FileTypeReason(S_IFREG | 0600).isEmpty());
}

} // namespace

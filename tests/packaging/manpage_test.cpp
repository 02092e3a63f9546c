// The manual page kept beside the code says what the program does: every option that
// --help lists appears in it, and so do the exit codes and the data files.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The page as a reader sees its words: roff's "\-" is a plain hyphen.
QString ManPage() {
    QFile file(QStringLiteral(SKIFTORA_MANPAGE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << SKIFTORA_MANPAGE;
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// The options of --help: "-h, --help", "--person <N>", each at the start of its line.
QSet<QString> HelpOptions() {
    QProcess program;
    program.start(QStringLiteral(SKIFTORA_BINARY), {QStringLiteral("--help")});
    EXPECT_TRUE(program.waitForFinished(120'000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString help = QString::fromUtf8(program.readAllStandardOutput());
    static const QRegularExpression option(QStringLiteral("^\\s+(-[^ ,]+)(?:, (--[^ ]+))?"),
                                           QRegularExpression::MultilineOption);
    QSet<QString> options;
    for (const QRegularExpressionMatch& m : option.globalMatch(help)) {
        options.insert(m.captured(1));
        if (!m.captured(2).isEmpty())
            options.insert(m.captured(2));
    }
    return options;
}

TEST(ManPage, DocumentsEveryOptionOfHelp) {
    const QString page = ManPage();
    const QSet<QString> options = HelpOptions();
    ASSERT_TRUE(options.contains(QStringLiteral("--person"))) << "--help not read";
    ASSERT_TRUE(options.contains(QStringLiteral("-h")));
    for (const QString& option : options) {
        // As a word of its own: "--tax" must not pass on the strength of "--tax-free".
        const QRegularExpression word(
            QStringLiteral("(^|[^-\\w])%1(?![-\\w])").arg(QRegularExpression::escape(option)));
        EXPECT_TRUE(page.contains(word)) << option.toStdString() << " is not in the manual page";
    }
}

TEST(ManPage, DocumentsExitCodesAndDataFiles) {
    const QString page = ManPage();
    for (const char* expected : {".SH AVSLUTNINGSSTATUS", ".SH FILER", ".SH FÖNSTRET", "skiftora64",
                                 "pel_vik0.dat", "pel_vik9.dat", "503", "XDG_DATA_HOME", "-style"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected;
    // The exit codes the command line uses, each as a paragraph of its own.
    for (const char* code : {".B 0\n", ".B 2\n"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(code))) << code;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

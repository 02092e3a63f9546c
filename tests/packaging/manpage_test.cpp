// The manual pages kept beside the code, the Swedish one and its English translation, say
// what the program does: every option that --help lists appears in each, and so do the exit
// codes and the data files.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// A page as a reader sees its words: roff's "\-" is a plain hyphen.
QString ManPage(const char* path) {
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// Each page with the headings of its language.
struct Page {
    const char* path;
    const char* exitStatus;
    const char* files;
    const char* window;
};
const Page kPages[] = {
    {SKIFTORA_MANPAGE_SV, ".SH AVSLUTNINGSSTATUS", ".SH FILER", ".SH FÖNSTRET"},
    {SKIFTORA_MANPAGE_EN, ".SH EXIT STATUS", ".SH FILES", ".SH THE WINDOW"},
};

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
    const QSet<QString> options = HelpOptions();
    ASSERT_TRUE(options.contains(QStringLiteral("--person"))) << "--help not read";
    ASSERT_TRUE(options.contains(QStringLiteral("-h")));
    for (const Page& p : kPages) {
        SCOPED_TRACE(p.path);
        const QString page = ManPage(p.path);
        for (const QString& option : options) {
            // As a word of its own: "--tax" must not pass on the strength of "--tax-free".
            const QRegularExpression word(
                QStringLiteral("(^|[^-\\w])%1(?![-\\w])").arg(QRegularExpression::escape(option)));
            EXPECT_TRUE(page.contains(word))
                << option.toStdString() << " is not in the manual page";
        }
    }
}

TEST(ManPage, DocumentsExitCodesAndDataFiles) {
    for (const Page& p : kPages) {
        SCOPED_TRACE(p.path);
        const QString page = ManPage(p.path);
        for (const char* expected : {p.exitStatus, p.files, p.window, "skiftora64", "pel_vik0.dat",
                                     "pel_vik9.dat", "503", "XDG_DATA_HOME", "-style"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected;
        // The exit codes the command line uses, each as a paragraph of its own.
        for (const char* code : {".B 0\n", ".B 2\n"})
            EXPECT_TRUE(page.contains(QString::fromLatin1(code))) << code;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once
// The real program, or a tool that reads what it wrote, run as a child process for the
// command-line tests: its exit code and what it wrote. The test target defines SKIFTORA_BINARY.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// `program` run in `environment` (this process's by default) and `workingDirectory` (this
// one's when empty). A crash is a failure of the test, whatever the exit code.
inline Outcome
RunTool(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
        const QString& workingDirectory = QString()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // Only a guard against a hang; nothing here depends on how long a run takes.
    if (!process.waitForFinished(120'000)) {
        ADD_FAILURE() << "no exit: " << program.toStdString() << ' '
                      << arguments.join(QLatin1Char(' ')).toStdString();
        process.kill();
        process.waitForFinished();
    }
    const Outcome outcome{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                          QString::fromUtf8(process.readAllStandardError())};
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
        << program.toStdString() << ": " << outcome.err.toStdString();
    return outcome;
}

// The program itself, as RunTool runs any.
inline Outcome
RunProgram(const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
           const QString& workingDirectory = QString()) {
    return RunTool(QStringLiteral(SKIFTORA_BINARY), arguments, environment, workingDirectory);
}

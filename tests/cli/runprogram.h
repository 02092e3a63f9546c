#pragma once
// The real program run as a child process, for the command-line tests: its exit code and
// what it wrote. The test target defines SKIFTORA_BINARY.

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

// In `environment` (this process's by default) and `workingDirectory` (this one's when
// empty). A crash is a failure of the test, whatever the exit code.
inline Outcome
RunProgram(const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
           const QString& workingDirectory = QString()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(SKIFTORA_BINARY), arguments);
    // Only a guard against a hang; nothing here depends on how long a run takes.
    if (!process.waitForFinished(120'000)) {
        ADD_FAILURE() << "no exit: " << arguments.join(QLatin1Char(' ')).toStdString();
        process.kill();
        process.waitForFinished();
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
        << process.readAllStandardError().toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

#pragma once
// The real program run as a child process, for the command-line tests: its exit code and
// what it wrote. The test target defines SKIFTORA_BINARY.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

inline Outcome RunProgram(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(SKIFTORA_BINARY), arguments);
    // Only a guard against a hang; nothing here depends on how long a run takes.
    if (!process.waitForFinished(120'000)) {
        ADD_FAILURE() << "no exit: " << arguments.join(QLatin1Char(' ')).toStdString();
        process.kill();
        process.waitForFinished();
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// How a run of the command-line tool ended; exitCode -1 when it crashed or did not finish.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The tool built beside the tests, unless another copy of it is named; its standard input holds `input`.
QString cliProgram();
CliRun runCli(const QStringList& arguments, const QString& program = cliProgram(), const QByteArray& input = {});

} // namespace testsupport

/*
 * Runs the command-line tool as a child process and collects its exit code and output.
 */
#include "tests/support/cli_run.h"

#include <QProcess>
#include <QtGlobal>

namespace testsupport {

QString cliProgram() { return QStringLiteral(MVCALC_CLI); }

CliRun runCli(const QStringList& arguments, const QString& program, const QByteArray& input)
{
    QProcess cli;
    cli.start(program, arguments);
    cli.write(input);
    // Ends the child's input; a tool that reads to the end would otherwise wait until the time
    // limit.
    cli.closeWriteChannel();
    CliRun run;
    if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit) {
        qWarning("%s did not finish normally: %s", qPrintable(program), qPrintable(cli.errorString()));
        return run;
    }
    run.exitCode = cli.exitCode();
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

} // namespace testsupport

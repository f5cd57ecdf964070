/*
 * Runs the command-line tool: it opens the standard streams, turns argv into strings, answers
 * version and help requests itself and hands parsed arguments to runCommand. Output is buffered,
 * so the exit status is settled only after the last flush.
 */
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/native_files.h"
#include "core/utf8_locale.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <new>
#include <variant>

using namespace Qt::StringLiterals;

// mvcalc-cli: ranks a slot file or builds the best-items report from the command line.
int main(int argc, char* argv[])
{
    // Has to come before QCoreApplication, which takes up the locale from the environment when it
    // is built.
    mv::preferUtf8Locale();
    QCoreApplication application(argc, argv);
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return mv::cli::ExitFileError;

    // By their bytes, not application.arguments(): a file name that is not UTF-8 must still open.
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(mv::nameFromNative(argv[index]));
    // Only as the sole argument; next to others it goes to the parser.
    if (arguments == QStringList{u"--version"_s}) {
        out.write("mvcalc-cli " MVCALC_VERSION "\n");
        return out.flush() ? mv::cli::ExitOk : mv::cli::ExitFileError;
    }
    const mv::cli::ParsedArguments parsed = mv::cli::parseArguments(arguments);
    if (std::holds_alternative<mv::cli::HelpRequest>(parsed)) {
        out.write(mv::cli::helpText().toUtf8());
        return out.flush() ? mv::cli::ExitOk : mv::cli::ExitFileError;
    }
    if (const auto* error = std::get_if<mv::cli::UsageError>(&parsed)) {
        mv::cli::writeError(err, error->message, error->ownText);
        err.write(mv::cli::usageText().toUtf8());
        return mv::cli::ExitUsage;
    }

    int status = mv::cli::ExitFileError;
    try {
        status = mv::cli::runCommand(std::get<mv::cli::Arguments>(parsed), mv::runningProgramFolder(), out, err);
    } catch (const std::bad_alloc&) {
        // A fixed text needs no string to be built when memory has run out.
        err.write("mvcalc-cli: there is not enough memory to go on\n");
        return mv::cli::ExitFileError;
    }
    // A write may fail only here, for example on a full disk, and then even a successful command
    // returns a failure.
    if (!out.flush()) {
        mv::cli::writeError(err, u"the output cannot be written: %1"_s.arg(out.errorString()));
        return mv::cli::ExitFileError;
    }
    return status;
}

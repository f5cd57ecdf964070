#include "cli/arguments.h"
#include "cli/commands.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <variant>

// mvcalc-cli: ranks a slot file or builds the best-items report from the command line.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return mv::cli::ExitFileError;

    const mv::cli::ParsedArguments parsed = mv::cli::parseArguments(application.arguments().mid(1));
    if (std::holds_alternative<mv::cli::HelpRequest>(parsed)) {
        out.write(mv::cli::helpText().toUtf8());
        return out.flush() ? mv::cli::ExitOk : mv::cli::ExitFileError;
    }
    if (const auto* error = std::get_if<mv::cli::UsageError>(&parsed)) {
        err.write(QStringLiteral("mvcalc-cli: %1\n%2").arg(error->message, mv::cli::usageText()).toUtf8());
        return mv::cli::ExitUsage;
    }

    const int status = mv::cli::runCommand(std::get<mv::cli::Arguments>(parsed),
                                           QCoreApplication::applicationDirPath(), out, err);
    if (!out.flush()) {
        err.write(QStringLiteral("mvcalc-cli: the output cannot be written: %1\n").arg(out.errorString()).toUtf8());
        return mv::cli::ExitFileError;
    }
    return status;
}

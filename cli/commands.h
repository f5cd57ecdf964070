#pragma once

#include "cli/arguments.h"

#include <QIODevice>

namespace mv::cli {

// Exit statuses of the tool.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFileError = 1;
inline constexpr int ExitUsage = 2;

// The slot file --slot or --file names.
QString chosenSlotFile(const Arguments& arguments, const QString& appFolder);

// Runs checked arguments on the application folder found for programFolder (the folder of the program
// file) unless --data names one: lines to out, file errors to err; returns the exit status.
int runCommand(const Arguments& arguments, const QString& programFolder, QIODevice& out, QIODevice& err);

} // namespace mv::cli

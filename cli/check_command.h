#pragma once

#include "cli/arguments.h"

#include <QIODevice>

namespace mv::cli {

// "check": every finding of the record check over the chosen slot files, as "FILE:LINE: PIECE: REASON",
// then a summary; returns the exit status.
int checkSlotFiles(const Arguments& arguments, const QString& appFolder, QIODevice& out, QIODevice& err);

} // namespace mv::cli

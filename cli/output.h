#pragma once

#include "core/text_file.h"

#include <QIODevice>
#include <QString>
#include <QStringView>

namespace mv::cli {

// Writes one output line: a Latin-1 file's text as its own bytes (after a UTF-8 mark too), any other in UTF-8.
void writeLine(QIODevice& out, QStringView text, Encoding encoding);

// "mvcalc-cli: <message>" on the error stream.
void writeError(QIODevice& err, const QString& message);

} // namespace mv::cli

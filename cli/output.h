#pragma once

#include "core/text_file.h"

#include <QIODevice>
#include <QString>
#include <QStringView>

namespace mv::cli {

// Writes one output line in the encoding of the file its text came from.
void writeLine(QIODevice& out, QStringView text, Encoding encoding);

// "mvcalc-cli: <message>" on the error stream.
void writeError(QIODevice& err, const QString& message);

} // namespace mv::cli

#pragma once

#include "cli/arguments.h"
#include "core/formula_set.h"

#include <QIODevice>

namespace mv::cli {

// "explain": the breakdown of the chosen lines of a slot file, as aligned text or one JSON object a
// line; returns the exit status.
int explainRecords(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas,
                   QIODevice& out, QIODevice& err);

} // namespace mv::cli

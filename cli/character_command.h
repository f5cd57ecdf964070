#pragma once

#include "cli/arguments.h"
#include "core/formula_set.h"

#include <QIODevice>

namespace mv::cli {

// "character": every place's worn item and best upgrade, the totals, the stat sums and the next
// changes; returns the exit status.
int planCharacter(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas,
                  QIODevice& out, QIODevice& err);

} // namespace mv::cli

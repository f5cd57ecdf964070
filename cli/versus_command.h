#pragma once

#include "cli/arguments.h"
#include "core/formula_set.h"

#include <QIODevice>

namespace mv::cli {

// rank --versus: the slot ranked under the formulas, each line with its rank and rating under the
// reference set and how far it moved; returns the exit status.
int rankVersus(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas,
               const FormulaTexts& reference, QIODevice& out, QIODevice& err);

} // namespace mv::cli

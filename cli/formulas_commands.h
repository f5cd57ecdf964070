#pragma once

#include "cli/arguments.h"
#include "core/formula_line.h"

#include <QIODevice>

#include <optional>

namespace mv::cli {

// The formula set a command rates with: the line of --formulas-line, the file of --formulas, or the
// standard formula file; named as the line names it, or as the file is named without ".for" (the
// standard file gives no name). On failure the error is written and nothing is returned.
std::optional<FormulaLine> readChosenFormulas(const Arguments& arguments, const QString& appFolder, QIODevice& err);

// formulas export: the line of the set, named by --name when it is given.
int exportFormulas(const Arguments& arguments, const FormulaLine& set, QIODevice& out, QIODevice& err);
// formulas import: the line (the argument, or standard input) written as a formula file.
int importFormulas(const Arguments& arguments, const QString& appFolder, QIODevice& out, QIODevice& err);
// formulas show: the set as a tab-separated table.
int showFormulas(const FormulaTexts& texts, QIODevice& out);

} // namespace mv::cli

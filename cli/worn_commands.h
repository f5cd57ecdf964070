#pragma once

#include "cli/arguments.h"
#include "core/formula_set.h"
#include "core/worn_set.h"

#include <QIODevice>

#include <optional>

namespace mv::cli {

// The class's worn set, its unread lines named on err; none, with the reason on err, when the file
// cannot be read.
std::optional<WornSet> readWornOrSay(const QString& path, QIODevice& err);

// "wear" and "take-off": change the class's worn set; return the exit status.
int changeWorn(const Arguments& arguments, const QString& appFolder, QIODevice& out, QIODevice& err);
// "worn": each slot's worn items with their ratings.
int listWorn(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas, QIODevice& out,
             QIODevice& err);
// "upgrades": per slot, the usable items that rate higher than the weakest worn one.
int listUpgrades(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas, QIODevice& out,
                 QIODevice& err);
// "compare": two items' breakdowns side by side, term by term.
int compareItems(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas, QIODevice& out,
                 QIODevice& err);

} // namespace mv::cli

#pragma once

#include "core/file_error.h"

class QString;

namespace mv {

class FormulaSet;

// The formulas window's reads and writes of formula files, run as every long command runs: the file
// is read or written on a worker while the windows show the busy cursor, repaint and take no input.
// A load still takes all of the file or nothing, and sets the set on the window's thread.
Status loadFormulasWhileBusy(FormulaSet& set, const QString& path);
Status saveFormulasWhileBusy(FormulaSet& set, const QString& path);

} // namespace mv

#pragma once

#include "core/file_error.h"

#include <utility>

class QString;

namespace mv {

class FormulaSet;
class MessageBoxes;

// What a command on a formula file came to: done, failed, or cancelled, which changed nothing.
struct FormulaFileOutcome {
    FormulaFileOutcome(FileErrorIfAny error = std::nullopt) : failure(std::move(error)) {}
    FormulaFileOutcome(FileError error) : failure(std::move(error)) {}
    static FormulaFileOutcome cancelledByUser()
    {
        FormulaFileOutcome outcome;
        outcome.cancelled = true;
        return outcome;
    }

    bool cancelled = false;
    FileErrorIfAny failure;
};

// The formulas window's reads and writes of formula files, run as every long command runs: the file
// is read or written on a worker while the windows take no input, and past half a second a progress
// dialog titled `command` shows it with Cancel. A load still takes all of the file or nothing, and
// sets the set on the window's thread; a cancelled one leaves the set as it was, a cancelled save
// the file. Closing a window meanwhile asks through boxes whether to stop.
FormulaFileOutcome loadFormulasWithProgress(FormulaSet& set, const QString& path, const QString& command,
                                            MessageBoxes& boxes);
FormulaFileOutcome saveFormulasWithProgress(FormulaSet& set, const QString& path, const QString& command,
                                            MessageBoxes& boxes);

} // namespace mv

#include "formulas_window/busy_formula_files.h"

#include "core/formula_set.h"
#include "widgets/busy_work.h"

#include <QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace mv {

FormulaFileOutcome loadFormulasWithProgress(FormulaSet& set, const QString& path, const QString& command,
                                            MessageBoxes& boxes)
{
    // The worker reads copies: the set and its window belong to this thread.
    const FormulaTexts base = set.entries();
    std::optional<Result<FormulaTexts>> read;
    const bool finished = busy::runWithProgress(command, [&](busy::Progress& progress) {
        progress.setStep(u"Reading %1"_s.arg(path));
        read.emplace(readFormulaFile(path, base));
    }, [&boxes] { return busy::askToStopCommand(boxes); });
    if (!finished)
        return FormulaFileOutcome::cancelledByUser();
    if (!*read)
        return read->error();
    set.setEntries(read->value());
    set.keepAsLoaded(path);
    return {};
}

FormulaFileOutcome saveFormulasWithProgress(FormulaSet& set, const QString& path, const QString& command,
                                            MessageBoxes& boxes)
{
    const FormulaTexts texts = set.entries();
    FileErrorIfAny failure;
    bool dropped = false;
    const bool finished = busy::runWithProgress(command, [&](busy::Progress& progress) {
        progress.setStep(u"Saving into %1"_s.arg(path));
        // Cancel drops the written file before it replaces the old one.
        failure = writeFormulaFile(path, texts, [&] { return dropped = progress.cancelled(); });
    }, [&boxes] { return busy::askToStopCommand(boxes); });
    // A save cancelled before it replaced the file changed nothing and says nothing; one that replaced
    // it is done.
    if (dropped || (!finished && failure))
        return FormulaFileOutcome::cancelledByUser();
    if (failure)
        return failure;
    set.keepAsLoaded(path);
    return {};
}

} // namespace mv

#include "formulas_window/busy_formula_files.h"

#include "core/formula_set.h"
#include "widgets/busy_work.h"

#include <QString>

namespace mv {

Status loadFormulasWhileBusy(FormulaSet& set, const QString& path)
{
    // The worker reads copies: the set and its window belong to this thread.
    const FormulaTexts base = set.entries();
    Result<FormulaTexts> read = busy::whileBusy([&] { return readFormulaFile(path, base); });
    if (!read)
        return read.error();
    set.setEntries(read.value());
    set.keepAsLoaded(path);
    return std::nullopt;
}

Status saveFormulasWhileBusy(FormulaSet& set, const QString& path)
{
    const FormulaTexts texts = set.entries();
    if (Status failure = busy::whileBusy([&] { return writeFormulaFile(path, texts); }))
        return failure;
    set.keepAsLoaded(path);
    return std::nullopt;
}

} // namespace mv

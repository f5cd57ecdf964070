#pragma once

#include "core/formula_set.h"

#include <QString>

using namespace Qt::StringLiterals;

// The numbered versions that the save loop writes and the crash-safety test recognises: version k of
// the slot file holds record(k), version k of the formula file has entry 0 "k".
namespace saveversions {

inline const QString ItemName = u"Crash Test Item"_s;

inline QString record(qint64 version)
{
    return u"%1; STR=%2; Classes=All; Race=All; "_s.arg(ItemName, QString::number(version));
}

// The new item that the k-th save of a loop of new items adds.
inline QString newItemName(qint64 number) { return u"Saved Item %1"_s.arg(number); }
inline QString newItem(qint64 number) { return newItemName(number) + u"; STR=1; Classes=All; Race=All; "_s; }

inline mv::FormulaTexts formulas(qint64 version)
{
    mv::FormulaTexts texts = mv::builtInFormulas();
    texts[0] = QString::number(version);
    return texts;
}

} // namespace saveversions

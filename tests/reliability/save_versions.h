#pragma once

#include "core/formula_set.h"

#include <QString>

// The numbered versions that the save loop writes and the crash-safety test recognises: version k of
// the slot file holds record(k), version k of the formula file has entry 0 "k".
namespace saveversions {

inline const QString ItemName = QStringLiteral("Crash Test Item");

inline QString record(qint64 version)
{
    return QStringLiteral("%1; STR=%2; Classes=All; Race=All; ").arg(ItemName).arg(version);
}

// The new item that the k-th save of a loop of new items adds.
inline QString newItemName(qint64 number) { return QStringLiteral("Saved Item %1").arg(number); }
inline QString newItem(qint64 number) { return newItemName(number) + QStringLiteral("; STR=1; Classes=All; Race=All; "); }

inline mv::FormulaTexts formulas(qint64 version)
{
    mv::FormulaTexts texts = mv::designTimeFormulas();
    texts[0] = QString::number(version);
    return texts;
}

} // namespace saveversions

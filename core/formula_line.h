#pragma once

#include "core/file_error.h"
#include "core/formula_set.h"

#include <QString>
#include <QStringView>

namespace mv {

// A formula set as one line of text that players paste into a chat:
//   (mvcalc-formulas 1 "Raid": WAR.STR=+25; NoRent=-40; )
// It names only the entries that differ from the built-in texts, so it defines the whole set.
struct FormulaLine {
    QString name;        // empty when the line names no set
    FormulaTexts texts;  // all 235 entries
};

// Why a text does not read as a formula line, or why a set cannot be written as one.
struct FormulaLineError {
    QString message;
};

namespace formula_line {
inline constexpr int EntryLimit = 1000;  // characters of one entry
inline constexpr int LineLimit = 65536;  // characters of the whole line
} // namespace formula_line

// The line of a set: refused for an entry longer than EntryLimit characters or holding a line break (a
// line could not carry it back), or a line longer than LineLimit, naming the entry or the length.
Result<QString, FormulaLineError> writeFormulaLine(const FormulaTexts& texts, const QString& name = {});

// Reads the first formula line in the text, whatever words, blanks and line breaks stand around and
// inside it, all or nothing: "<fault> at character N: <piece>", N counted from the line's "(" as 1.
Result<FormulaLine, FormulaLineError> readFormulaLine(QStringView text);

} // namespace mv

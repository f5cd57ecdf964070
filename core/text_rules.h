#pragma once

#include <QStringView>

// Blanks and letter case as every reader of the data files sees them.
namespace mv::text {

// A blank is the space character only; a tab is an ordinary character.
QStringView trimBlanks(QStringView text);
QStringView withoutLeadingBlanks(QStringView text);

// Letter case is ignored by simple case folding of each character; folded texts are ordered by code
// point. Results are negative, zero or positive.
int compareIgnoringCase(QStringView left, QStringView right);
bool equalIgnoringCase(QStringView left, QStringView right);
bool startsWithIgnoringCase(QStringView text, QStringView prefix);

// Exact order by code point (UTF-16 order differs from it above U+FFFF).
int compareExact(QStringView left, QStringView right);

} // namespace mv::text

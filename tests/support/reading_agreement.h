#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// Where a record's findings contradict the breakdown of the same line with effect bonus, both as
// tools see them (the "findings" and "terms" of explain --json): one line per contradiction.
// A finding names the number the rating used and whether it added the effect bonus; its words say
// nothing else ("held at", "out of range", "read as", "no effect bonus"); and a piece whose number
// is not what it looks has a finding.
QStringList findingContradictions(const QJsonArray& findings, const QJsonArray& terms);

// A slot file of edge pieces, one a line: effect ratings, stats at and past the 16-bit bounds, signs,
// blanks, exponents, hex, misspelt keys and class lists.
QString edgePiecesFile();

} // namespace testsupport

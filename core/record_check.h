#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace mv {

// A piece of a record that no rule reads, or that the rules read differently than it looks.
struct RecordFinding {
    qsizetype column;   // where the piece starts in the line, counted from 1; past the end for a missing one
    QString piece;      // the piece without the blanks around it, or what is missing ("Classes=")
    QString reason;
    // The number the rating takes from the piece (an effect piece's rating rounded), none where no
    // rule reads it; for an effect piece, whether the rating adds its bonus.
    std::optional<double> readAs;
    std::optional<bool> effectBonus;
};

// Checks one record line as the look-ups read it: every piece by its own, letter case and blanks
// ignored as they ignore them. A record the save command composes from plain numbers gives none.
QList<RecordFinding> checkRecord(QStringView line);
// The first `mostFindings` findings of checkRecord, in the same order, each piece held to its first
// `pieceLength` characters: the check ends at the last of them, so that a line of millions of pieces,
// or a piece of millions of characters, costs no more than the findings that are shown.
QList<RecordFinding> checkRecord(QStringView line, qsizetype mostFindings, qsizetype pieceLength);

// Whether the rules read a piece "<key>=..." by this key (a box caption, "Effect", "Classes" or "Race"),
// letter case ignored.
bool isRecordKey(QStringView key);
// Whether a piece, trimmed, is a flag's token, letter case ignored.
bool isFlagToken(QStringView piece);

// "column 12: STRR=5: no key or flag that the rules read"
QString findingText(const RecordFinding& finding);

// A finding for tools: "column", "piece", "reason", "readAs" (a number or null) and, for an effect
// piece, "effectBonus".
QJsonObject findingJson(const RecordFinding& finding);

} // namespace mv

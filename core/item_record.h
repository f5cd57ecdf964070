#pragma once

#include "core/file_error.h"
#include "core/text_file.h"
#include "core/vocabulary.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <functional>
#include <optional>

namespace mv {

// The effect piece of a record: "Effect=<name>, <rating>".
struct Effect {
    QStringView name;   // up to the first "," of the piece (the whole value when there is none)
    double rating;      // the rest after that "," read leniently; 0 when there is no ","
    // The editor option for the rating (0..2), or -1 when the rating rounds to no 1, 2 or 3.
    int option() const;
};

// A parsed view of one record line, a bare record or a ranked line: its name part (the text before the
// first ";") and its pieces (the rest split at every ";"). Every look-up reads the pieces only, letter
// case ignored, so a token inside the item name or inside another piece never counts.
// The view borrows the line: keep the line alive while the view is used.
class RecordView {
public:
    explicit RecordView(QStringView line);

    QStringView line() const { return m_line; }
    QStringView namePart() const { return m_name; }

    // The first piece that, without its leading blanks, begins with "<key>=": the rest of that piece.
    std::optional<QStringView> value(QStringView key) const;
    std::optional<Effect> effect() const;
    // Some piece, trimmed, equals the token.
    bool hasFlag(QStringView token) const;

    // From the first "Classes=" piece, split at "," and trimmed: an element "All", or the class token
    // without its trailing comma.
    bool forAllClasses() const;
    bool namesClass(const CharacterClass& characterClass) const;
    bool usableBy(const CharacterClass& characterClass) const;

    // The same with "Race=" and the race tokens.
    bool forAllRaces() const;
    bool namesRace(const Race& race) const;
    bool takenForRace(const Race& race) const;

private:
    bool listHolds(QStringView listKey, QStringView element) const;

    QStringView m_line;
    QStringView m_name;
    QVarLengthArray<QStringView, 32> m_pieces;
};

// The item editor's contents as plain data.
struct ItemDraft {
    std::array<QString, FieldCount> boxes;     // Text1(0) name, 1..18 stats, 19 effect name
    int effectOption = -1;                     // Option2(0..2), -1 when none is chosen
    std::array<bool, FlagCount> flags{};       // Check1(0..3)
    std::array<bool, ClassCount + 1> classTicks{};  // check2(0) "All", 1..14 by class number
    std::array<bool, RaceCount + 1> raceTicks{};    // check3(0) "All", 1..12 by race number
};

// The record line the save command writes for a draft.
QString composeRecord(const ItemDraft& draft);

// The editor's contents for a ranked line of the slot list: the item name after the first " --- ",
// boxes 1..16 from the key look-ups, flags, class and race ticks, effect name and option.
// Boxes 17 and 18 stay empty: loading never fills them.
ItemDraft draftFromRankedLine(QStringView rankedLine);

// The save command's checks, in order; empty when the draft may be saved.
QStringList saveCheckMessages(const ItemDraft& draft);

// The path of a slot's file, for slots 0..14.
QString itemDataFolder(const QString& appFolder);    // <app>/itemdata
QString slotFilePath(const QString& appFolder, int slotNumber);

// The text before the first ";" of a line, or the whole line when it has none.
QStringView recordName(QStringView line);

// Ascending case-insensitive order of whole lines, exact order breaking ties.
bool recordLineLess(QStringView left, QStringView right);

// The lines of a slot file with a record merged in: every line whose record name equals the item
// name exactly is replaced by the record; when none does and addIfNew is set, the record joins.
// Empty lines are dropped; the result is in recordLineLess order.
struct MergedLines {
    QStringList lines;
    bool matched = false;
};
MergedLines mergeRecord(const TextLines& file, const QString& record, const QString& itemName, bool addIfNew);

enum class MergeOutcome { Written, Declined };

// Reads the slot file (a missing one counts as empty), merges the record in, asks confirmNewItem
// when no stored record has the item name, and rewrites the file atomically in its own encoding unless
// the caller declines. A file that cannot be read or written is an error; then nothing is changed.
Result<MergeOutcome> mergeRecordIntoFile(const QString& path, const QString& record, const QString& itemName,
                                         const std::function<bool()>& confirmNewItem);

} // namespace mv

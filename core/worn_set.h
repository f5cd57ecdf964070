#pragma once

#include "core/file_error.h"
#include "core/text_file.h"
#include "core/vocabulary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace mv {

// How many items a character wears in a slot 0..14: two in Ear, Ring and Wrist, one elsewhere.
int wornPlaces(int slotNumber);

// A line of a worn-set file that names no place; it is kept as it stands.
struct UnreadWornLine {
    int line;          // counted from 1
    QString text;
    QString reason;    // "it has no \"=\"", "Elbow is no slot", "Ear has only 2 places"
};

// The items a class's character wears, by item name, per slot in the order of its places, and the
// lines of its file that could not be read.
struct WornSet {
    std::array<QStringList, FileSlotCount> items;
    QList<UnreadWornLine> unread;

    const QStringList& inSlot(int slotNumber) const { return items[size_t(slotNumber)]; }
};

// worn/<class name in lower case>.txt of the application folder.
QString wornSetPath(const QString& appFolder, const CharacterClass& characterClass);

// One entry a line, "<slot caption>=<item name>": the caption with letter case and the blanks around
// it ignored, the item name exactly as it stands. Empty lines are skipped.
WornSet parseWornSet(const TextLines& file);
// The file's lines: the entries in slot order and place order, then every unread line as it stood.
QStringList wornSetLines(const WornSet& worn);

// The worn set of a file; a missing file is an empty worn set.
Result<WornSet> readWornSet(const QString& path);

// Puts the item on in the slot: in the place of `replace` when given, else in the free place, or, in a
// slot of one place, instead of what is worn there. The reason it cannot, or nullopt when done.
std::optional<QString> wearItem(WornSet& worn, int slotNumber, const QString& item,
                                const std::optional<QString>& replace);
// Takes the item off; the reason it cannot, or nullopt when done.
std::optional<QString> takeOffItem(WornSet& worn, int slotNumber, const QString& item);

// A change of a worn set that may be refused: the reason, or nullopt when made.
using WornChange = std::function<std::optional<QString>(WornSet&)>;

// What became of a change: the worn set as written, or the reason it was refused (nothing written),
// and the worn set as the change found it.
struct WornChangeOutcome {
    WornSet worn;
    WornSet before;
    std::optional<QString> refusal;
};

// Reads the file again under its lock, makes the change and rewrites the file atomically, in UTF-8
// without a byte-order mark, every line ended by CR LF; a refused change writes nothing. A file that
// cannot be read or written, or a lock held too long, is an error, and the file stays as it was.
Result<WornChangeOutcome> changeWornSet(const QString& path, const WornChange& change);

} // namespace mv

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

// How many items a character wears in a slot 0..14, as the slot table says: two in Ear, Ring and Wrist.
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

// One entry a line, "<slot caption>=<item name>": the caption with letter case and the blanks around
// it ignored, the item name exactly as it stands. Empty lines are skipped. A file with a byte-order
// mark is read whole in the mark's encoding; one without is read line by line, a line that is valid
// UTF-8 as UTF-8 and any other as Latin-1, as players' editors mix them. A missing file is an empty
// worn set.
Result<WornSet> readWornSet(const QString& path);

// Puts the item on in the slot: in the place of `replace` when given, else in the free place, or, in a
// slot of one place, instead of what is worn there. The reason it cannot, or nullopt when done. An
// item without a name cannot be worn: its entry would name none; nor one whose name holds a line break.
std::optional<QString> wearItem(WornSet& worn, int slotNumber, const QString& item,
                                const std::optional<QString>& replace);
// Takes the item off; the reason it cannot, or nullopt when done.
std::optional<QString> takeOffItem(WornSet& worn, int slotNumber, const QString& item);

// A change of a worn set that may be refused: the reason, or nullopt when made.
using WornChange = std::function<std::optional<QString>(WornSet&)>;

// A line the change kept that now takes a place the change freed ("Neck now holds Torc, from line 2").
struct TakenPlace {
    int slotNumber;
    QString item;
    int line;          // in the rewritten file, counted from 1
};

// "Neck now holds Torc, from line 2"
QString takenPlaceText(const TakenPlace& taken);

// What became of a change: the worn set as the rewritten file reads, or the reason it was refused
// (nothing written), and the worn set as the change found it.
struct WornChangeOutcome {
    WornSet worn;
    WornSet before;
    std::optional<QString> refusal;
    QList<TakenPlace> taken;   // what the rewritten file wears that the change did not put on
    QByteArray bytesBefore;    // the file as the change found it (empty for a missing file)
    QByteArray bytesAfter;     // and as it left it
};

// Reads the file again under its lock, makes the change and rewrites the file atomically; a refused
// change writes nothing. Every line the change leaves alone keeps its bytes and its place; a changed
// entry is rewritten where it stood, a new one follows the last line of its slot (or ends the file),
// in UTF-8 with the line end of the file's first line (CR LF in a new file); a lone CR that would come
// to stand before an empty line's LF becomes CR LF, so that the two stay lines. A file with a byte-order
// mark is rewritten whole in its encoding, mark kept. A file that cannot be read or written, or a
// lock held too long, is an error, and the file stays as it was.
Result<WornChangeOutcome> changeWornSet(const QString& path, const WornChange& change);

// Puts back the file as a change found it: while the file holds the bytes the change left, the bytes it
// held before are written back whole, every line a change of the set would not bring back with them (a
// kept line that took a freed place, the order of the lines); otherwise `otherwise` changes the set as
// changeWornSet does.
Result<WornChangeOutcome> restoreWornFile(const QString& path, const QByteArray& bytesBefore,
                                          const QByteArray& bytesAfter, const WornChange& otherwise);

} // namespace mv

#pragma once

#include "core/formula_set.h"
#include "core/text_file.h"
#include "core/vocabulary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mv {

// A place of a slot and what is worn there, rated as the list it stands beside rates its lines.
struct WornPlace {
    QString item;                    // empty for an empty place
    std::optional<qsizetype> line;   // the index of the item's record: the first line of its name
    QString record;                  // that line
    bool usable = false;
    int rating = 0;                  // 0 for an empty place and for an item missing or not usable

    bool isEmpty() const { return item.isEmpty(); }
    bool isMissing() const { return !isEmpty() && !line; }
    // An empty place, a missing item and one the class cannot use all count as nothing worn.
    bool countsAsEmpty() const { return !line || !usable; }
};

// The places of one slot for one class. A slot without any entry, a missing one included, has no
// upgrades: nothing is known of what the character wears there.
struct WornSlot {
    int slotNumber = 0;
    QList<WornPlace> places;         // in place order, the empty ones last
    // For each line of the file, its name's record (the first line of its name); empty when nothing is worn.
    std::vector<qsizetype> recordOfName;

    bool hasEntries() const;
    // The place an upgrade replaces: the lowest rating, an empty place before a worn one of equal
    // rating, else the first.
    const WornPlace& weakest() const;
    int lowest() const { return weakest().rating; }
    bool isWornLine(qsizetype line) const;
    // Whether the line is its name's record. A later line of a name is none: wearing it would wear the
    // first, so it is no upgrade, as no line of a worn item's name is.
    bool isRecordOfItsName(qsizetype line) const;
    // How much a line of that rating gains over the weakest place, when it is an upgrade: it is no
    // worn entry's record, is its name's record, and rates higher.
    std::optional<int> gain(qsizetype line, int rating) const;
};

// Finds and rates the records of the worn items among the lines of the slot's file.
WornSlot rateWornSlot(int slotNumber, const QStringList& items, const TextLines& file,
                      const CharacterClass& characterClass, const FormulaTexts& formulas, bool withEffectBonus);

} // namespace mv

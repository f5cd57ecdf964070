#pragma once

#include "core/file_error.h"
#include "core/formula_set.h"
#include "core/record_check.h"
#include "core/text_file.h"
#include "core/vocabulary.h"
#include "core/worn_set.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace mv {

// What a plan is made for: the class, a race the upgrades must suit (or none), and the rating variant.
struct PlanRequest {
    CharacterClass characterClass;
    std::optional<Race> race;
    bool withEffectBonus = true;
    FormulaTexts formulas{};
};

// An item of a place, worn there or its upgrade, rated as the slot list rates it.
struct PlannedItem {
    QString item;
    std::optional<qsizetype> line;   // the index of its record, the first line of its name; none when missing
    QString record;
    bool usable = false;
    int rating = 0;                  // 0 when missing or not usable
    QList<RecordFinding> findings;   // the record check's on its record
};

// One place of a slot: what is worn there and the change that gains most.
struct PlannedPlace {
    int slotNumber = 0;
    int place = 1;                       // 1 or 2; 1 in a slot of one place
    std::optional<PlannedItem> worn;     // none for an empty place
    std::optional<PlannedItem> upgrade;  // none when nothing rates higher
    std::optional<QString> unreadable;   // why the slot's file cannot be read; then no record, no upgrade

    bool isMissing() const { return worn && !unreadable && !worn->line; }
    bool isUnusable() const { return worn && worn->line && !worn->usable; }
    int wornRating() const { return worn ? worn->rating : 0; }
    int gain() const { return upgrade ? upgrade->rating - wornRating() : 0; }
};

// The whole character: every place with its upgrade, the totals, the sums of what is worn, and every
// upgrade by gain.
struct CharacterPlan {
    PlanRequest request;
    QList<PlannedPlace> places;                    // 18: the slots in table order, each place in order
    int worn = 0;                                  // the sum of the places' ratings
    int withUpgrades = 0;                          // the same after each place takes its upgrade
    std::array<std::int64_t, StatColumnCount - 1> statSums{};   // by vocabulary::ratedStats()
    double weight = 0;                             // the sum of the Wgt values as the overweight test reads them
    QList<qsizetype> next;                         // the places with an upgrade: gain descending, then in order
    QList<FileError> unreadable;                   // the slot files that could not be read

    int gain() const { return withUpgrades - worn; }
    // The weight sum at most two decimals, as it is shown.
    double weightShown() const;
};

// The places of one slot from its file's lines: each worn item by the first line of its name; for a
// pair, the weaker place takes the best candidate that rates higher and the other place the best
// remaining one that rates higher than it.
QList<PlannedPlace> planSlot(int slotNumber, const QStringList& items, const TextLines& file,
                             const PlanRequest& request);

// The places of a slot whose file cannot be read: the entries named, nothing rated.
QList<PlannedPlace> unreadableSlot(int slotNumber, const QStringList& items, const QString& reason);

// The plan from the places: totals, sums and the next changes.
CharacterPlan summarisePlan(PlanRequest request, QList<PlannedPlace> places, QList<FileError> unreadable);

// Reads each slot file of the application folder once and plans the character that wears `worn`.
CharacterPlan planCharacter(const QString& appFolder, const WornSet& worn, const PlanRequest& request);

// The plan as lines of cells, to be written tab-separated: a line a place (slot, place, worn item, its
// rating, upgrade, its rating, gain; the worn item's cell says "missing", "not usable by <class>" or
// "unreadable: <reason>" where it does not count), a blank line, the totals, a blank line, a line a
// stat sum, a blank line, "Next changes" and a line each.
QList<QStringList> planTextRows(const CharacterPlan& plan);
// The names of the place lines' cells.
QStringList planTextHeader();

// How a place's upgrade compares with what is worn there, term by term ("Upgrade over <worn item>:
// +N", or over an empty place, then a line a term); without an upgrade, how the worn item rates.
QStringList placeComparison(const PlannedPlace& place, const PlanRequest& request);

} // namespace mv

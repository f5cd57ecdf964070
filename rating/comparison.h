#pragma once

#include "rating/rating_breakdown.h"
#include "rating/upgrades.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace mv {

// What one step of the rating gives two records; a step that only one of them has gives the other 0.
struct TermDifference {
    RatingTerm::Kind kind;
    QString subject;
    std::int64_t first = 0;
    std::int64_t second = 0;
    std::int64_t difference() const { return second - first; }
};

// Two breakdowns side by side, term by term in breakdown order. The differences of the terms add up
// to the difference of the totals, as the amounts of each breakdown add up to its total.
struct RatingComparison {
    QList<TermDifference> terms;
    int firstTotal = 0;
    int secondTotal = 0;
    int difference() const { return secondTotal - firstTotal; }
};

RatingComparison compareBreakdowns(const RatingBreakdown& first, const RatingBreakdown& second);

// The breakdown of a worn place under the context: nothing at all for a place that counts as empty.
RatingBreakdown explainWornPlace(const WornPlace& place, const RatingContext& context);

// "STR: worn +10, this +25, difference +15"
QString differenceLine(const TermDifference& term);

// What a listed line's tooltip adds for an upgrade: "Upgrade over <worn item>: +N" ("Upgrade over an
// empty place: +N"), then the comparison with the weakest place, one term a line.
QStringList upgradeLines(const WornSlot& worn, const RatingBreakdown& line, const RatingContext& context);

} // namespace mv

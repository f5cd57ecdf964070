#pragma once

#include "rating/rating_breakdown.h"
#include "rating/upgrades.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mv {

// What one step of the rating gives two records; a step that only one of them has gives the other 0.
struct TermDifference {
    RatingTerm::Kind kind;
    // The entry as the breakdowns name it; "Effect 1 / Effect 3" where each side's entry gives an amount.
    QString subject;
    std::int64_t first = 0;
    std::int64_t second = 0;
    // A stat's values on the two records, as the rating read them; 0 where a record has none.
    std::optional<std::int64_t> firstValue;
    std::optional<std::int64_t> secondValue;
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

// A stat side by side, "STR 3 -> 4: +20" (the values, then the difference of the amounts); any other
// term "Penalty for each pound over limit: worn -6, this 0, difference +6".
QString differenceLine(const TermDifference& term);
// The comparison one term a line, the terms that are 0 on both sides left out.
QStringList differenceLines(const RatingComparison& comparison);

// How the line of that index in the slot's file stands beside what is worn there: a worn entry's line
// "Worn (Ear, place 1)"; any other "Upgrade over <worn item>: +N" ("... an empty place ..."), or "Below
// <worn item>: -N" ("Level with <worn item>: 0"), then the comparison with the weakest place, one term a
// line, the terms that are 0 on both sides left out. Nothing where nothing is known to be worn.
QStringList comparisonLines(const WornSlot& worn, qsizetype line, const RatingBreakdown& breakdown,
                            const RatingContext& context);

} // namespace mv

/*
 * Sets two rating breakdowns side by side and words the result. compareBreakdowns merges the two
 * term lists by the position termOrder gives each term, so a step found on one side only stands
 * against 0. comparisonLines uses this to set one line of a slot against the weakest worn place,
 * whose breakdown comes from explainWornPlace. The merge pairs terms correctly only while both
 * breakdowns list them in ascending termOrder.
 */
#include "rating/comparison.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// Where a term stands in every breakdown: its kind, then its stat or flag in table order. Each kind has
// room for all of its stats or flags, so that none takes the place of the next kind's first term.
constexpr int PerKind = 100;
// tuple_size takes no reference type, so any reference is stripped first. A table that outgrows
// the room stops the build.
static_assert(PerKind >= int(std::tuple_size_v<std::remove_cvref_t<decltype(vocabulary::ratedStats())>>));
static_assert(PerKind >= int(std::tuple_size_v<std::remove_cvref_t<decltype(vocabulary::flags())>>));

int termOrder(const RatingTerm& term)
{
    // Stays 0 for the kinds that have no table of their own.
    qsizetype within = 0;
    if (term.kind == RatingTerm::Kind::Stat) {
        const auto& stats = vocabulary::ratedStats();
        within = std::find_if(stats.begin(), stats.end(), [&](const RatedStat& s) { return s.key == term.subject; })
                 - stats.begin();
    } else if (term.kind == RatingTerm::Kind::Flag) {
        const auto& flags = vocabulary::flags();
        // A flag's subject is a display name, so the flag is found by the formula index that the
        // breakdown stores among the term's facts.
        const int formula = term.facts.value(u"formula"_s).toInt();
        within = std::find_if(flags.begin(), flags.end(), [&](const Flag& f) { return f.formulaIndex == formula; })
                 - flags.begin();
    }
    // Kind value 2 with position 3 gives 203. The numeric order of the kinds must follow the order
    // in which the rating takes its steps.
    return int(term.kind) * PerKind + int(within);
}

// The two sides of a step may read different entries ("Effect 1" and "Effect 3", "Wgt" within the limit
// and "Penalty for each pound over limit"): the side whose entry gives an amount names the step, else both.
QString sharedSubject(const RatingTerm& left, const RatingTerm& right)
{
    if (left.subject == right.subject || (left.amount != 0 && right.amount == 0))
        return left.subject;
    if (left.amount == 0 && right.amount != 0)
        return right.subject;
    // Reached when both sides give an amount, or neither does. In the second case differenceLines
    // drops the term, so the double name is not printed there.
    return u"%1 / %2"_s.arg(left.subject, right.subject);
}

} // namespace

RatingComparison compareBreakdowns(const RatingBreakdown& first, const RatingBreakdown& second)
{
    RatingComparison comparison;
    comparison.firstTotal = first.total;
    comparison.secondTotal = second.total;
    qsizetype a = 0;
    qsizetype b = 0;
    // Left orders 0 and 3 against right orders 0 and 5 give three terms: 0 from both sides, then 3
    // against nothing, then nothing against 5.
    while (a < first.terms.size() || b < second.terms.size()) {
        const RatingTerm* left = a < first.terms.size() ? &first.terms[a] : nullptr;
        const RatingTerm* right = b < second.terms.size() ? &second.terms[b] : nullptr;
        // A side that has run out sorts last, so the other side's terms are taken first and the
        // null pointer is never followed.
        const int leftOrder = left ? termOrder(*left) : INT_MAX;
        const int rightOrder = right ? termOrder(*right) : INT_MAX;
        const RatingTerm& term = leftOrder <= rightOrder ? *left : *right;
        const QString subject = leftOrder == rightOrder ? sharedSubject(*left, *right) : term.subject;
        TermDifference difference{term.kind, subject, 0, 0, std::nullopt, std::nullopt};
        const bool isStat = term.kind == RatingTerm::Kind::Stat;
        // Both values start at 0 so that a stat on one side only still prints as "0 -> 4". For
        // other kinds they stay unset, which makes differenceLine choose its other form.
        if (isStat) {
            difference.firstValue = 0;
            difference.secondValue = 0;
        }
        // When the orders are equal, this block and the next both run, and both sides move on.
        if (leftOrder <= rightOrder) {
            difference.first = left->amount;
            if (isStat)
                difference.firstValue = left->facts.value(u"number"_s).toInteger();
            ++a;
        }
        if (rightOrder <= leftOrder) {
            difference.second = right->amount;
            if (isStat)
                difference.secondValue = right->facts.value(u"number"_s).toInteger();
            ++b;
        }
        comparison.terms.append(difference);
    }
    return comparison;
}

RatingBreakdown explainWornPlace(const WornPlace& place, const RatingContext& context)
{
    if (place.countsAsEmpty()) {
        RatingBreakdown nothing;
        nothing.className = context.characterClass.name;
        // The variant is set even with no terms, so that a heading made from this breakdown names
        // the right ranking.
        nothing.variant = context.withEffectBonus ? RatingBreakdown::Variant::WithEffectBonus
                                                  : RatingBreakdown::Variant::WithoutEffectBonus;
        return nothing;
    }
    return explainRecord(place.record, context);
}

QString differenceLine(const TermDifference& term)
{
    if (term.firstValue && term.secondValue)
        return u"%1 %2 -> %3: %4"_s.arg(term.subject, QString::number(*term.firstValue),
                                        QString::number(*term.secondValue), signedAmount(term.difference()));
    return u"%1: worn %2, this %3, difference %4"_s.arg(term.subject, signedAmount(term.first),
                                                        signedAmount(term.second), signedAmount(term.difference()));
}

QStringList differenceLines(const RatingComparison& comparison)
{
    QStringList lines;
    for (const TermDifference& term : comparison.terms) {
        // Tests the amounts, not their difference: +50 on both sides is still listed, with
        // difference 0.
        if (term.first != 0 || term.second != 0)
            lines << differenceLine(term);
    }
    return lines;
}

QStringList comparisonLines(const WornSlot& worn, qsizetype line, const RatingBreakdown& breakdown,
                            const RatingContext& context)
{
    // A worn line is not compared with itself. An entry without a line matches nothing, and a line
    // worn twice is reported at the first place.
    for (qsizetype place = 0; place < worn.places.size(); ++place) {
        if (worn.places[place].line == line)
            return {u"Worn (%1, place %2)"_s.arg(vocabulary::itemSlots()[size_t(worn.slotNumber)].caption,
                                                 QString::number(place + 1))};
    }
    // Having no entries at all differs from having an empty place beside a worn one, which is
    // compared as empty.
    if (!worn.hasEntries())
        return {};
    const WornPlace& weakest = worn.weakest();
    const RatingComparison comparison = compareBreakdowns(explainWornPlace(weakest, context), breakdown);
    const QString over = weakest.countsAsEmpty() ? u"an empty place"_s : weakest.item;
    const QString difference = signedAmount(comparison.difference());
    const QString standing = comparison.difference() > 0   ? u"Upgrade over %1: %2"_s
                             : comparison.difference() < 0 ? u"Below %1: %2"_s
                                                           : u"Level with %1: %2"_s;
    // Both texts go in with one call, so a "%2" inside an item's name is not filled in by mistake.
    return QStringList{standing.arg(over, difference)} + differenceLines(comparison);
}

} // namespace mv

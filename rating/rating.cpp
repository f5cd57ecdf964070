/*
 * Reads one class's formulas into numbers and rates records and drafts with them. The arithmetic
 * is in the rating rules, which take an observer for their steps; passing NoBreakdown here rates
 * without writing anything down, while the breakdowns run the same rules with a recorder.
 */
#include "rating/rating.h"

#include "core/numbers.h"
#include "rating/rating_rules.h"

using namespace Qt::StringLiterals;

namespace mv {

using numbers::readLenient;
using numbers::toInt16;

ClassFormulas ClassFormulas::read(const FormulaTexts& formulas, int classNumber)
{
    ClassFormulas result;
    result.classNumber = classNumber;
    for (const RatedStat& stat : vocabulary::ratedStats())
        result.weights[size_t(stat.column)] = toInt16(readLenient(formulas[formula::classEntry(classNumber, stat.column)]));
    const QString& limit = formulas[formula::classEntry(classNumber, WeightColumn)];
    // One text is read twice: the strict reading may yield nothing, which skips the overweight
    // test, while the lenient one yields a number in either case.
    result.weightLimit = numbers::readStrict(limit);
    result.weightLimitLenient = readLenient(limit);
    result.penaltyPerPound = readLenient(formulas[formula::PenaltyPerPound]);
    for (const Flag& flag : vocabulary::flags())
        result.flagAmounts[size_t(flag.index)] = readLenient(formulas[flag.formulaIndex]);
    // Effect ratings count from 1, so element 0 holds the amount of rating 1.
    for (size_t k = 0; k < result.effectAmounts.size(); ++k)
        result.effectAmounts[k] = readLenient(formulas[formula::effectEntry(1 + int(k))]);
    return result;
}

RecordRating rateRecord(const RecordView& record, const ClassFormulas& formulas, bool withEffectBonus)
{
    rules::NoBreakdown none;
    return rules::rateRecordWith(record, formulas, withEffectBonus, none);
}

QString editorRating(const ItemDraft& draft, const ClassFormulas& formulas)
{
    rules::NoBreakdown none;
    const std::optional<int> rating = rules::rateDraftWith(draft, formulas, none);
    return rating ? QString::number(*rating) : u"N/P"_s;
}

} // namespace mv

#include "rating/rating.h"

#include "core/numbers.h"

#include <algorithm>
#include <cstdint>

namespace mv {
namespace {

using numbers::readLenient;
using numbers::toInt16;

constexpr int EffectNameBox = FieldCount - 1;   // Text1(19)

// The editor box that holds the item's weight: the field of the weight-limit column.
int weightBox()
{
    static const int box = std::find_if(vocabulary::fields().begin(), vocabulary::fields().end(),
                                        [](const Field& field) { return field.statColumn == WeightColumn; })
                               ->box;
    return box;
}

struct WeightPenalty {
    int penalty = 0;
    bool overweight = false;
};

// The overweight test is made in single precision, as the weight and the limit are shown; the amount
// over the limit is then taken at seven significant digits so that 3.49999976 counts as 3.5.
WeightPenalty weightPenalty(double weight, const ClassFormulas& formulas)
{
    if (!formulas.weightLimit)
        return {};
    const float w = numbers::toSingle(weight);
    if (!(w > numbers::toSingle(*formulas.weightLimit)))
        return {};
    const float over = numbers::toSingle(double(w) - formulas.weightLimitLenient);
    const int amount = toInt16(numbers::toSevenDigits(over));
    return {toInt16(double(amount) * formulas.penaltyPerPound), true};
}

// Stat products summed wide, so that no 16-bit product or sum can wrap.
template <typename ValueOf>
std::int64_t statSum(const ClassFormulas& formulas, ValueOf valueOf)
{
    std::int64_t sum = 0;
    for (const RatedStat& stat : vocabulary::ratedStats())
        sum += std::int64_t(valueOf(stat)) * formulas.weights[size_t(stat.column)];
    return sum;
}

} // namespace

ClassFormulas ClassFormulas::read(const FormulaTexts& formulas, int classNumber)
{
    ClassFormulas result;
    result.classNumber = classNumber;
    for (const RatedStat& stat : vocabulary::ratedStats())
        result.weights[size_t(stat.column)] = toInt16(readLenient(formulas[formula::classEntry(classNumber, stat.column)]));
    const QString& limit = formulas[formula::classEntry(classNumber, WeightColumn)];
    result.weightLimit = numbers::readStrict(limit);
    result.weightLimitLenient = readLenient(limit);
    result.penaltyPerPound = readLenient(formulas[formula::PenaltyPerPound]);
    for (const Flag& flag : vocabulary::flags())
        result.flagAmounts[size_t(flag.index)] = readLenient(formulas[flag.formulaIndex]);
    for (size_t k = 0; k < result.effectAmounts.size(); ++k)
        result.effectAmounts[k] = readLenient(formulas[formula::EffectBase + 1 + int(k)]);
    return result;
}

RecordRating rateRecord(const RecordView& record, const ClassFormulas& formulas, bool withEffectBonus)
{
    std::int64_t rating = statSum(formulas, [&](const RatedStat& stat) {
        const std::optional<QStringView> value = record.value(stat.key);
        return value ? toInt16(readLenient(*value)) : 0;
    });

    const std::optional<QStringView> weight = record.value(vocabulary::fields()[size_t(weightBox())].caption);
    const WeightPenalty penalty = weightPenalty(weight ? readLenient(*weight) : 0.0, formulas);
    rating += penalty.penalty;

    for (const Flag& flag : vocabulary::flags()) {
        if (record.hasFlag(flag.token))
            rating += toInt16(formulas.flagAmounts[size_t(flag.index)]);
    }

    if (withEffectBonus) {
        if (const std::optional<Effect> effect = record.effect()) {
            const int effectRating = toInt16(effect->rating);
            if (effectRating >= 1 && effectRating <= int(formulas.effectAmounts.size()))
                rating += toInt16(formulas.effectAmounts[size_t(effectRating - 1)]);
        }
    }

    return {int(std::clamp<std::int64_t>(rating, 0, numbers::Int16Max)), penalty.overweight};
}

QString editorRating(const ItemDraft& draft, const ClassFormulas& formulas)
{
    if (!draft.classTicks[0] && !draft.classTicks[size_t(formulas.classNumber)])
        return QStringLiteral("N/P");

    std::int64_t rating = statSum(formulas, [&](const RatedStat& stat) {
        return toInt16(readLenient(draft.boxes[size_t(stat.box)]));
    });
    rating += weightPenalty(readLenient(draft.boxes[size_t(weightBox())]), formulas).penalty;

    // The editor adds each amount unrounded and rounds the sum, unlike the record rating.
    for (const Flag& flag : vocabulary::flags()) {
        if (draft.flags[size_t(flag.index)])
            rating = toInt16(double(rating) + formulas.flagAmounts[size_t(flag.index)]);
    }
    const int option = draft.effectOption;
    if (option >= 0 && option < int(formulas.effectAmounts.size()) && !draft.boxes[EffectNameBox].isEmpty())
        rating = toInt16(double(rating) + formulas.effectAmounts[size_t(option)]);

    return QString::number(numbers::clampInt16(rating));
}

} // namespace mv

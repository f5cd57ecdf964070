#pragma once

// The rating arithmetic, written once for both its users: the ratings, which only want the number,
// and the breakdowns, which record every step. A sink hears each step as it is made; the ratings'
// sink does nothing and compiles away. Only rating.cpp, rating_breakdown.cpp and the character plan's
// sums, which read the weight as the overweight test reads it, include this.

#include "core/formula_set.h"
#include "core/item_draft.h"
#include "core/numbers.h"
#include "core/record_view.h"
#include "rating/rating.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace mv::rules {

// The editor box and record key of the item's weight: the field of the weight-limit column.
inline const Field& weightField()
{
    static const Field& field = *std::find_if(vocabulary::fields().begin(), vocabulary::fields().end(),
                                              [](const Field& each) { return each.statColumn == WeightColumn; });
    return field;
}

// What the overweight test found.
struct WeightTest {
    bool made = false;        // the class's limit is a number
    double read = 0;          // the weight as read
    float weight = 0;
    float limit = 0;
    bool overweight = false;
    float over = 0;           // weight minus limit, in single precision
    double overShown = 0;     // the same at seven significant digits
    int pounds = 0;           // overShown rounded
    int penalty = 0;
};

// The overweight test is made in single precision, as the weight and the limit are shown; the amount
// over the limit is then taken at seven significant digits so that 3.49999976 counts as 3.5.
inline WeightTest weightTest(double weight, const ClassFormulas& formulas)
{
    WeightTest test;
    test.read = weight;
    test.weight = numbers::toSingle(weight);
    if (!formulas.weightLimit)
        return test;
    test.made = true;
    test.limit = numbers::toSingle(*formulas.weightLimit);
    if (!(test.weight > test.limit))
        return test;
    test.overweight = true;
    test.over = numbers::toSingle(double(test.weight) - formulas.weightLimitLenient);
    test.overShown = numbers::toSevenDigits(test.over);
    test.pounds = numbers::toInt16(test.overShown);
    test.penalty = numbers::toInt16(double(test.pounds) * formulas.penaltyPerPound);
    return test;
}

// Why an effect adds what it adds.
enum class EffectOutcome {
    Added,          // formula 223 + e
    NotCounted,     // the ranking is without effect bonus
    NoSuchRating,   // e is not 1, 2 or 3
    NoOption,       // editor: an effect name but no effect rating chosen
    NoName,         // editor: an effect rating chosen but no effect name
};

struct EffectStep {
    QStringView name;
    QStringView ratingText;   // the record's text of e; empty in the editor
    int rating = 0;           // e rounded (the option's number in the editor)
    EffectOutcome outcome = EffectOutcome::Added;
};

// The sink of the ratings: records nothing.
struct NoBreakdown {
    static constexpr bool Records = false;
    void stat(const RatedStat&, QStringView, int, int, std::int64_t) {}
    void weight(std::optional<QStringView>, const WeightTest&) {}
    void flag(const Flag&, std::int64_t, std::int64_t) {}
    void effect(const EffectStep&, std::int64_t, std::int64_t) {}
    void bound(std::int64_t, std::int64_t) {}
};

// The record rating. A sink that records also hears of an effect that this ranking does not count.
template <typename Sink>
RecordRating rateRecordWith(const RecordView& record, const ClassFormulas& formulas, bool withEffectBonus, Sink& sink)
{
    using numbers::toInt16;

    // Summed wide, so that no 16-bit product or sum can wrap.
    std::int64_t rating = 0;
    for (const RatedStat& stat : vocabulary::ratedStats()) {
        const std::optional<QStringView> value = record.fieldValue(stat.box);
        if (!value)
            continue;
        const int number = readValue(*value).whole;
        const int weight = formulas.weights[size_t(stat.column)];
        const std::int64_t product = std::int64_t(number) * weight;
        rating += product;
        sink.stat(stat, *value, number, weight, product);
    }

    const std::optional<QStringView> weight = record.fieldValue(weightField().box);
    const WeightTest test = weightTest(weight ? readValue(*weight).read : 0.0, formulas);
    rating += test.penalty;
    sink.weight(weight, test);

    for (const Flag& flag : vocabulary::flags()) {
        if (record.hasFlag(flag)) {
            const std::int64_t before = rating;
            rating += toInt16(formulas.flagAmounts[size_t(flag.index)]);
            sink.flag(flag, before, rating);
        }
    }

    if (withEffectBonus || Sink::Records) {
        if (const std::optional<Effect> effect = record.effect()) {
            const int effectRating = effect->rating.whole;
            const std::int64_t before = rating;
            if (withEffectBonus && effect->addsBonus())
                rating += toInt16(formulas.effectAmounts[size_t(effectRating - 1)]);
            const EffectOutcome outcome = !withEffectBonus    ? EffectOutcome::NotCounted
                                          : effect->addsBonus() ? EffectOutcome::Added
                                                                : EffectOutcome::NoSuchRating;
            sink.effect({effect->name, effect->ratingText, effectRating, outcome}, before, rating);
        }
    }

    const std::int64_t bounded = std::clamp<std::int64_t>(rating, 0, numbers::Int16Max);
    if (bounded != rating)
        sink.bound(rating, bounded);
    return {int(bounded), test.overweight};
}

// The editor rating; nothing when the ticks do not allow the class ("N/P").
template <typename Sink>
std::optional<int> rateDraftWith(const ItemDraft& draft, const ClassFormulas& formulas, Sink& sink)
{
    using numbers::toInt16;

    if (!draft.classTicks[0] && !draft.classTicks[size_t(formulas.classNumber)])
        return std::nullopt;

    std::int64_t rating = 0;
    for (const RatedStat& stat : vocabulary::ratedStats()) {
        const QString& value = draft.boxes[size_t(stat.box)];
        const int number = readValue(value).whole;
        const int weight = formulas.weights[size_t(stat.column)];
        const std::int64_t product = std::int64_t(number) * weight;
        rating += product;
        if (!value.isEmpty())
            sink.stat(stat, value, number, weight, product);
    }

    const QString& weight = draft.boxes[size_t(weightField().box)];
    const WeightTest test = weightTest(readValue(weight).read, formulas);
    rating += test.penalty;
    sink.weight(weight.isEmpty() ? std::nullopt : std::optional<QStringView>(weight), test);

    // The editor adds each amount unrounded and rounds the sum, unlike the record rating.
    for (const Flag& flag : vocabulary::flags()) {
        if (draft.flags[size_t(flag.index)]) {
            const std::int64_t before = rating;
            rating = toInt16(double(rating) + formulas.flagAmounts[size_t(flag.index)]);
            sink.flag(flag, before, rating);
        }
    }

    const int option = draft.effectOption;
    const bool chosen = option >= 0 && option < EffectRatingCount;
    const QString& effectName = draft.boxes[EffectNameBox];
    if (chosen && !effectName.isEmpty()) {
        const std::int64_t before = rating;
        rating = toInt16(double(rating) + formulas.effectAmounts[size_t(option)]);
        sink.effect({effectName, {}, option + 1, EffectOutcome::Added}, before, rating);
    } else if (chosen || !effectName.isEmpty()) {
        sink.effect({effectName, {}, option + 1, chosen ? EffectOutcome::NoName : EffectOutcome::NoOption},
                    rating, rating);
    }

    const int clamped = numbers::clampInt16(rating);
    if (clamped != rating)
        sink.bound(rating, clamped);
    return clamped;
}

} // namespace mv::rules

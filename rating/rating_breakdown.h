#pragma once

#include "core/formula_set.h"
#include "core/item_draft.h"
#include "core/record_view.h"
#include "core/vocabulary.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace mv {

// One step of a rating, in the order the rating makes them.
struct RatingTerm {
    enum class Kind { Stat, Overweight, Flag, Effect, LowerBound, Clamp };
    Kind kind;
    // The formula entry that gives the amount, as the formulas window labels it: "STR", "Wgt" (within the
    // limit), "Penalty for each pound over limit", "Magic", "Effect 2"; "Effect" for an effect that adds
    // no bonus; "lower bound" and "16-bit clamp", which read no entry.
    QString subject;
    QString arithmetic;    // how the amount came about, in words: "5 × 20"
    std::int64_t amount;   // what the step adds to the rating
    QJsonObject facts;     // the values the step read and made, named, for tools
};

// How a rating came about: recorded by the very arithmetic that rates, so its total is the rating and
// the amounts of its terms add up to it.
struct RatingBreakdown {
    enum class Variant { Editor, WithEffectBonus, WithoutEffectBonus };
    Variant variant = Variant::WithEffectBonus;
    QString className;
    bool playable = true;          // the editor's "N/P" when not
    QList<RatingTerm> terms;
    int total = 0;
    bool overweight = false;

    // The rating as the window shows it: its digits, or "N/P".
    QString result() const;
};

// What a ranking rated with, kept so that a listed line can be explained later as it was ranked.
struct RatingContext {
    FormulaTexts formulas{};
    CharacterClass characterClass{};
    bool withEffectBonus = true;
};

// The breakdown of the record rating, with or without the effect bonus.
RatingBreakdown explainRecord(const RecordView& record, const FormulaTexts& formulas,
                              const CharacterClass& characterClass, bool withEffectBonus);

RatingBreakdown explainRecord(QStringView record, const RatingContext& context);

// The breakdown of the editor rating.
RatingBreakdown explainDraft(const ItemDraft& draft, const FormulaTexts& formulas, const CharacterClass& characterClass);

// "Rated for Warrior with effect bonus:", or the editor's heading, or why the editor shows "N/P".
QString breakdownHeading(const RatingBreakdown& breakdown);
// "STR: 5 × 20: +100", "Magic +5", "Magic +2.5 rounds to 2: +2", "Effect: Haste, rating 2: Effect 2 +50",
// "Wgt: 12 over the limit 10 by 2, 2 pounds × Penalty for each pound over limit -3: -6"
QString termLine(const RatingTerm& term);
// "Total 245, overweight"
QString totalLine(const RatingBreakdown& breakdown);
// The heading, one term a line and the total: what a tooltip shows.
QStringList breakdownLines(const RatingBreakdown& breakdown);

// A term for tools: its facts with "kind", "subject", "text" (the arithmetic) and "amount".
QJsonObject termJson(const RatingTerm& term);

// An amount with its sign: "+100", "-6", "0".
QString signedAmount(std::int64_t amount);

} // namespace mv

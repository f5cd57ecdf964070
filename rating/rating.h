#pragma once

#include "core/formula_set.h"
#include "core/item_draft.h"
#include "core/record_view.h"

#include <QString>

#include <array>
#include <optional>

namespace mv {

// The formulas one class is rated with, read from the formula set once per rating command.
struct ClassFormulas {
    int classNumber = 1;
    std::array<int, StatColumnCount> weights{};      // rounded; column 7 unused
    std::optional<double> weightLimit;               // strictly read; none skips the overweight test
    double weightLimitLenient = 0;                   // the same text read leniently
    double penaltyPerPound = 0;                      // entry 234, leniently
    std::array<double, FlagCount> flagAmounts{};     // entries 230..233 by flag index, leniently
    std::array<double, EffectRatingCount> effectAmounts{};   // effect ratings' bonus entries, leniently

    static ClassFormulas read(const FormulaTexts& formulas, int classNumber);
};

struct RecordRating {
    int rating = 0;          // 0..32767
    bool overweight = false;
};

// A record's rating for a class; the effect bonus only when asked for.
RecordRating rateRecord(const RecordView& record, const ClassFormulas& formulas, bool withEffectBonus);

// The editor's rating for a class: "N/P" when the ticks do not allow the class, else the rating
// (no lower bound) in decimal digits.
QString editorRating(const ItemDraft& draft, const ClassFormulas& formulas);

} // namespace mv

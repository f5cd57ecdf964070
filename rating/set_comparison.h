#pragma once

#include "core/formula_set.h"
#include "core/text_file.h"
#include "core/vocabulary.h"
#include "rating/comparison.h"
#include "rating/slot_list.h"

#include <QString>

#include <vector>

namespace mv {

// One record of a slot file ranked under two formula sets: A, the reference, and B, the set that ranks.
struct ComparedRecord {
    qsizetype line;   // index into the slot file's lines
    qsizetype rankA;  // position in A's slot list, from 1
    qsizetype rankB;
    int ratingA;
    int ratingB;
    bool overweightA;
    bool overweightB;
    int difference() const { return ratingB - ratingA; }
    // Positive when the record climbed from A's list to B's.
    qsizetype move() const { return rankA - rankB; }
};

// A slot file's usable records under two formula sets, in B's ranked order. Both sets list the same
// records, since whether a class may use a record reads no formula entry. Records that the ranking
// cannot tell apart keep their file order under both sets, so that every record has one place in each.
class SetComparison {
public:
    SetComparison() = default;
    SetComparison(TextLines file, std::vector<ComparedRecord> records, RatingContext contextA, RatingContext contextB);

    qsizetype count() const { return qsizetype(m_records.size()); }
    const ComparedRecord& record(qsizetype index) const { return m_records[size_t(index)]; }
    LineText recordText(qsizetype index) const { return m_file.line(record(index).line); }
    const TextLines& file() const { return m_file; }
    // The two breakdowns of a record side by side, A first.
    RatingComparison terms(qsizetype index) const;

private:
    TextLines m_file;
    std::vector<ComparedRecord> m_records;
    RatingContext m_contextA;
    RatingContext m_contextB;
};

// A slot list for the comparison: the ranking under the set, records equal in every key in file order.
struct ComparisonRanking {
    std::vector<RankedEntry> entries;
    RatingContext context;
};
ComparisonRanking rankForComparison(const TextLines& file, const CharacterClass& characterClass,
                                    const FormulaTexts& formulas, bool withEffectBonus);

// The two rankings of one file side by side; a window that re-ranks under B after every edit keeps A's.
SetComparison compareRankings(TextLines file, const ComparisonRanking& underA, const ComparisonRanking& underB);

SetComparison compareSets(TextLines file, const CharacterClass& characterClass, const FormulaTexts& setA,
                          const FormulaTexts& setB, bool withEffectBonus);

// "+3", "-2", "0"
QString signedMove(qsizetype move);

} // namespace mv

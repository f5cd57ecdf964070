/*
 * Ranks one slot file under two formula sets and pairs each record's place and rating under both.
 * Each ranking is first put into a repeatable order, then the two are joined by line number, and
 * the result is listed in B's order. The joined result owns the file's lines and both rating
 * contexts, so a record's two breakdowns are worked out only when asked for.
 */
#include "rating/set_comparison.h"

#include "rating/slot_list.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// The lines of one file are all held in one form, narrow or wide.
bool sameLine(LineText left, LineText right)
{
    return left.isNarrow() ? left.narrow() == right.narrow() : left.wide() == right.wide();
}

// The ranking leaves records equal in every key in no particular order; here they take file order, so
// that a record's place in the list is the same whichever set ranked it.
std::vector<RankedEntry> inFileOrderWhereEqual(const RankedSlot& ranked)
{
    std::vector<RankedEntry> entries;
    entries.reserve(size_t(ranked.count()));
    for (qsizetype index = 0; index < ranked.count(); ++index)
        entries.push_back(ranked.entry(index));
    const auto equal = [&ranked](const RankedEntry& a, const RankedEntry& b) {
        return a.rating == b.rating && a.overweight == b.overweight
               && sameLine(ranked.fileLine(a.line), ranked.fileLine(b.line));
    };
    for (size_t begin = 0; begin < entries.size();) {
        size_t end = begin + 1;
        while (end < entries.size() && equal(entries[begin], entries[end]))
            ++end;
        if (end - begin > 1) {
            std::sort(entries.begin() + qsizetype(begin), entries.begin() + qsizetype(end),
                      [](const RankedEntry& a, const RankedEntry& b) { return a.line < b.line; });
        }
        begin = end;
    }
    return entries;
}

} // namespace

SetComparison::SetComparison(TextLines file, std::vector<ComparedRecord> records, RatingContext contextA,
                             RatingContext contextB)
    : m_file(std::move(file)), m_records(std::move(records)), m_contextA(std::move(contextA)),
      m_contextB(std::move(contextB))
{
}

RatingComparison SetComparison::terms(qsizetype index) const
{
    // Held in a local because both calls below take only a view of the text.
    const QString text = recordText(index).toString();
    return compareBreakdowns(explainRecord(text, m_contextA), explainRecord(text, m_contextB));
}

ComparisonRanking rankForComparison(const TextLines& file, const CharacterClass& characterClass,
                                    const FormulaTexts& formulas, bool withEffectBonus)
{
    return {inFileOrderWhereEqual(rankSlot(file, characterClass, formulas, withEffectBonus)),
            RatingContext{formulas, characterClass, withEffectBonus}};
}

SetComparison compareRankings(TextLines file, const ComparisonRanking& underA, const ComparisonRanking& underB)
{
    // Where each line stands under A; the same lines are listed under both sets.
    struct Placed {
        qsizetype rank = 0;
        const RankedEntry* entry = nullptr;
    };
    // Indexed by file line, not by rank; a line that A did not rank keeps rank 0 and a null entry.
    std::vector<Placed> placeUnderA(size_t(file.count()));
    for (size_t index = 0; index < underA.entries.size(); ++index)
        placeUnderA[size_t(underA.entries[index].line)] = {qsizetype(index) + 1, &underA.entries[index]};

    std::vector<ComparedRecord> records;
    records.reserve(underB.entries.size());
    for (size_t index = 0; index < underB.entries.size(); ++index) {
        const RankedEntry& b = underB.entries[index];
        const Placed& a = placeUnderA[size_t(b.line)];
        records.push_back({b.line, a.rank, qsizetype(index) + 1, a.entry->rating, b.rating, a.entry->overweight,
                           b.overweight});
    }
    return SetComparison(std::move(file), std::move(records), underA.context, underB.context);
}

SetComparison compareSets(TextLines file, const CharacterClass& characterClass, const FormulaTexts& setA,
                          const FormulaTexts& setB, bool withEffectBonus)
{
    const ComparisonRanking underA = rankForComparison(file, characterClass, setA, withEffectBonus);
    const ComparisonRanking underB = rankForComparison(file, characterClass, setB, withEffectBonus);
    // The file is given away only here, after both rankings have read it.
    return compareRankings(std::move(file), underA, underB);
}

QString signedMove(qsizetype move)
{
    // Only a climb needs its sign added; a negative number brings its own and zero has none.
    return move > 0 ? u"+%1"_s.arg(move) : QString::number(move);
}

} // namespace mv

#include "rating/slot_list.h"

#include "core/line_scan.h"
#include "core/parallel_work.h"
#include "core/record_view.h"
#include "core/slot_file.h"
#include "core/text_rules.h"
#include "rating/rating.h"

#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <numeric>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// "<rating>[ *] --- <record>"
constexpr QStringView OverweightMarker = u" *";
constexpr QStringView RankSeparator = u" --- ";

// recordLineLess, after skipping the exactly equal start of both lines: an equal start is equal when
// letter case is ignored too, so only the rest decides. Lines of one slot often share long starts.
bool lineLess(LineText left, LineText right)
{
    const qsizetype common = std::min(left.size(), right.size());
    if (left.isNarrow() && right.isNarrow()) {
        const char* const leftUnits = left.narrow().data();
        const char* const rightUnits = right.narrow().data();
        const qsizetype same = scan::equalStart(leftUnits, rightUnits, common);
        // ASCII is decided here: the first letter that differs when case is ignored, else the shorter
        // text, else the first letter that differs at all, which is the one at `same`.
        const auto lower = [](uchar c) { return c >= 'A' && c <= 'Z' ? uchar(c + ('a' - 'A')) : c; };
        qsizetype at = same;
        for (; at < common; ++at) {
            const uchar a = uchar(leftUnits[at]);
            const uchar b = uchar(rightUnits[at]);
            if (a >= 0x80 || b >= 0x80)
                break;
            if (lower(a) != lower(b))
                return lower(a) < lower(b);
        }
        if (at == common) {
            if (left.size() != right.size())
                return left.size() < right.size();
            return same < common && uchar(leftUnits[same]) < uchar(rightUnits[same]);
        }
        // From the first letter beyond ASCII on, the rules of every text decide, from `same` on, widened
        // on the stack.
        const auto widened = [same](QLatin1StringView text) {
            QVarLengthArray<char16_t, 256> units(text.size() - same);
            std::transform(text.begin() + same, text.end(), units.begin(), [](char c) { return char16_t(uchar(c)); });
            return units;
        };
        const QVarLengthArray<char16_t, 256> leftRest = widened(left.narrow());
        const QVarLengthArray<char16_t, 256> rightRest = widened(right.narrow());
        return recordLineLess(QStringView(leftRest.data(), leftRest.size()), QStringView(rightRest.data(), rightRest.size()));
    }
    if (left.isNarrow() || right.isNarrow())
        return recordLineLess(left.toString(), right.toString());
    qsizetype same = scan::equalStart(left.wide().utf16(), right.wide().utf16(), common);
    // Never split a surrogate pair: a character is compared whole.
    if (same > 0 && left.wide()[same - 1].isHighSurrogate())
        --same;
    return recordLineLess(left.wide().sliced(same), right.wide().sliced(same));
}

// The sort keeps the folded start of each record beside its entry: the start decides most comparisons
// of two records of one rating without reading them.
struct SortEntry {
    RankedEntry entry;
    std::uint64_t start;
};

// Lines per part of the work: a thousand lines take some hundred microseconds to rate, a thread some
// tens to start.
constexpr qsizetype LinesPerPart = 1000;

// The usable lines of [begin, end) with their ratings, appended in line order; asks whether to stop
// before each block of lines.
void rateLines(const TextLines& file, qsizetype begin, qsizetype end, const CharacterClass& characterClass,
               const ClassFormulas& formulas, bool withEffectBonus, const StopAsked& stopAsked,
               std::vector<SortEntry>& rated)
{
    // Room for every line: what no entry fills is never touched, and costs no memory.
    rated.reserve(size_t(end - begin));
    WideLine wide;
    for (qsizetype block = begin; block < end && !stopped(stopAsked); block += LinesPerPart) {
        const qsizetype blockEnd = std::min(end, block + LinesPerPart);
        for (qsizetype index = block; index < blockEnd; ++index) {
            const RecordView record(wide(file.line(index)));
            if (!record.usableBy(characterClass))
                continue;
            const RecordRating rating = rateRecord(record, formulas, withEffectBonus);
            rated.push_back({{index, rating.rating, rating.overweight}, text::foldedStartKey(record.line())});
        }
    }
}

// Every line is rated on its own, so a large file is rated in chunks on several threads. The chunks'
// entries, in line order.
std::vector<std::vector<SortEntry>> rateUsableLines(const TextLines& file, const CharacterClass& characterClass,
                                                    const ClassFormulas& formulas, bool withEffectBonus,
                                                    const StopAsked& stopAsked)
{
    const qsizetype parts = partsFor(file.count(), LinesPerPart);
    std::vector<std::vector<SortEntry>> rated(static_cast<size_t>(parts));
    runRanges(file.count(), parts, [&](qsizetype part, qsizetype begin, qsizetype end) {
        rateLines(file, begin, end, characterClass, formulas, withEffectBonus, stopAsked, rated[size_t(part)]);
    });
    return rated;
}

// Entries of one rating and marker in ranked order: the record texts descend.
struct RecordsDescend {
    const TextLines& file;
    bool operator()(const SortEntry& left, const SortEntry& right) const
    {
        if (left.start != right.start)
            return left.start > right.start;
        return lineLess(file.line(right.entry.line), file.line(left.entry.line));
    }
};

// The entries grouped by rating, best first, and within a rating those without the marker first, by
// counting; each group keeps line order. groupStarts gets where each group begins, and the end.
std::vector<SortEntry> groupByRating(std::vector<std::vector<SortEntry>> rated, std::vector<qsizetype>& groupStarts)
{
    // Ratings lie in 0..32767, so there are at most 65,536 groups.
    int best = 0;
    int worst = 0;
    for (const std::vector<SortEntry>& part : rated) {
        for (const SortEntry& each : part) {
            best = std::max(best, each.entry.rating);
            worst = std::min(worst, each.entry.rating);
        }
    }
    const auto groupOf = [best](const RankedEntry& entry) {
        return size_t(best - entry.rating) * 2 + (entry.overweight ? 1 : 0);
    };
    groupStarts.assign(size_t(best - worst + 1) * 2 + 1, 0);
    for (const std::vector<SortEntry>& part : rated) {
        for (const SortEntry& each : part)
            ++groupStarts[groupOf(each.entry) + 1];
    }
    std::partial_sum(groupStarts.begin(), groupStarts.end(), groupStarts.begin());
    std::vector<SortEntry> grouped(size_t(groupStarts.back()));
    std::vector<qsizetype> next(groupStarts.begin(), groupStarts.end() - 1);
    for (std::vector<SortEntry>& part : rated) {
        for (const SortEntry& each : part)
            grouped[size_t(next[groupOf(each.entry)]++)] = each;
        part = {};
    }
    return grouped;
}

// Sorts each group on the threads, the largest pieces first. A group larger than a thread's share is
// sorted in pieces that are then merged, so that one large group does not leave the other threads idle.
// Asks whether to stop before each piece and each merge.
void sortGroups(std::vector<SortEntry>& entries, const std::vector<qsizetype>& groupStarts, const TextLines& file,
                const StopAsked& stopAsked)
{
    const auto total = qsizetype(entries.size());
    const qsizetype threads = partsFor(total, LinesPerPart);
    const qsizetype pieceLimit = std::max(LinesPerPart, (total + threads - 1) / threads);
    struct Range {
        qsizetype begin;
        qsizetype end;
    };
    std::vector<Range> pieces;
    std::vector<Range> pieced;   // the groups sorted in pieces of pieceLimit
    for (size_t group = 0; group + 1 < groupStarts.size(); ++group) {
        const Range range{groupStarts[group], groupStarts[group + 1]};
        if (range.end - range.begin < 2)
            continue;
        if (range.end - range.begin > pieceLimit)
            pieced.push_back(range);
        for (qsizetype begin = range.begin; begin < range.end; begin += pieceLimit)
            pieces.push_back({begin, std::min(range.end, begin + pieceLimit)});
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const Range& a, const Range& b) { return a.end - a.begin > b.end - b.begin; });

    const RecordsDescend less{file};
    const auto at = [&entries](qsizetype index) { return entries.begin() + index; };
    std::atomic<size_t> nextPiece = 0;
    runParts(std::min(threads, qsizetype(pieces.size())), [&](qsizetype) {
        for (size_t piece = nextPiece++; piece < pieces.size() && !stopped(stopAsked); piece = nextPiece++)
            std::sort(at(pieces[piece].begin), at(pieces[piece].end), less);
    });
    for (const Range& group : pieced) {
        for (qsizetype width = pieceLimit; width < group.end - group.begin; width *= 2) {
            for (qsizetype begin = group.begin; begin + width < group.end; begin += 2 * width) {
                if (stopped(stopAsked))
                    return;
                std::inplace_merge(at(begin), at(begin + width), at(std::min(group.end, begin + 2 * width)), less);
            }
        }
    }
}

// The ranking, or nothing once stopAsked said yes.
std::optional<RankedSlot> rankUnlessStopped(TextLines file, const CharacterClass& characterClass,
                                            const FormulaTexts& formulas, bool withEffectBonus,
                                            const StopAsked& stopAsked)
{
    const ClassFormulas classFormulas = ClassFormulas::read(formulas, characterClass.number);
    std::vector<std::vector<SortEntry>> rated =
        rateUsableLines(file, characterClass, classFormulas, withEffectBonus, stopAsked);
    if (stopped(stopAsked))
        return std::nullopt;
    std::vector<qsizetype> groupStarts;
    std::vector<SortEntry> sorted = groupByRating(std::move(rated), groupStarts);
    sortGroups(sorted, groupStarts, file, stopAsked);
    if (stopped(stopAsked))
        return std::nullopt;

    std::vector<RankedEntry> entries;
    entries.reserve(sorted.size());
    for (const SortEntry& each : sorted)
        entries.push_back(each.entry);
    return RankedSlot(std::move(file), std::move(entries));
}

} // namespace

RankedSlot::RankedSlot(TextLines file, std::vector<RankedEntry> entries)
    : m_file(std::move(file)), m_entries(std::move(entries))
{
}

QString RankedSlot::rankedLine(qsizetype index) const
{
    const RankedEntry& ranked = entry(index);
    return rankedLineText(ranked.rating, ranked.overweight, m_file.line(ranked.line));
}


void RankedSlot::prefetchAhead(qsizetype index) const
{
    constexpr qsizetype Ahead = 8;
    if (index + 2 * Ahead < count())
        m_file.prefetchWhere(entry(index + 2 * Ahead).line);
    if (index + Ahead < count())
        m_file.prefetchLine(entry(index + Ahead).line);
}

QList<qsizetype> RankedSlot::linesNoClassMayUse() const
{
    // A ranked line has a class that may use it; only the others need asking.
    std::vector<bool> ranked(size_t(m_file.count()));
    for (const RankedEntry& each : m_entries)
        ranked[size_t(each.line)] = true;
    // The lines are asked in parts on the threads, as they are rated; the parts' lines in line order.
    const qsizetype parts = partsFor(m_file.count(), LinesPerPart);
    std::vector<QList<qsizetype>> found(static_cast<size_t>(parts));
    runRanges(m_file.count(), parts, [&](qsizetype part, qsizetype begin, qsizetype end) {
        WideLine wide;
        for (qsizetype index = begin; index < end; ++index) {
            if (ranked[size_t(index)] || m_file.line(index).isEmpty())
                continue;
            if (!RecordView(wide(m_file.line(index))).usableByAnyClass())
                found[size_t(part)] << index;
        }
    });
    QList<qsizetype> lines;
    for (const QList<qsizetype>& part : found)
        lines << part;
    return lines;
}

RankedSlot rankSlot(TextLines file, const CharacterClass& characterClass, const FormulaTexts& formulas,
                    bool withEffectBonus)
{
    return *rankUnlessStopped(std::move(file), characterClass, formulas, withEffectBonus, {});
}

Result<RankedSlot> rankSlotFile(const QString& path, const CharacterClass& characterClass,
                                const FormulaTexts& formulas, bool withEffectBonus, const StopAsked& stopAsked)
{
    Result<TextLines> file = readTextFile(path);
    if (!file)
        return file.error();
    std::optional<RankedSlot> ranked =
        rankUnlessStopped(std::move(file).value(), characterClass, formulas, withEffectBonus, stopAsked);
    if (!ranked)
        return FileError::of(path, u"the listing was stopped"_s);
    return std::move(*ranked);
}

RankedLineStart::RankedLineStart(int rating, bool overweight)
{
    char digits[12];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), rating).ptr;
    char16_t* at = std::copy(static_cast<const char*>(digits), end, m_units);
    if (overweight)
        at = std::copy_n(OverweightMarker.utf16(), OverweightMarker.size(), at);
    at = std::copy_n(RankSeparator.utf16(), RankSeparator.size(), at);
    m_size = at - m_units;
}

QString rankedLineText(int rating, bool overweight, LineText record)
{
    const RankedLineStart start(rating, overweight);
    QString line;
    line.reserve(start.text().size() + record.size());
    line.append(start.text());
    record.visit([&line](auto text) { line.append(text); });
    return line;
}

qsizetype rankedPrefixLength(const RankedEntry& entry)
{
    return RankedLineStart(entry.rating, entry.overweight).text().size();
}

QStringView recordOfRankedLine(QStringView rankedLine)
{
    const qsizetype separator = rankedLine.indexOf(RankSeparator);
    return separator < 0 ? rankedLine : rankedLine.sliced(separator + RankSeparator.size());
}

} // namespace mv

#include "rating/slot_list.h"

#include "core/record_view.h"
#include "core/slot_file.h"
#include "core/text_rules.h"
#include "rating/rating.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace mv {
namespace {

// "<rating>[ *] --- <record>"
constexpr QStringView OverweightMarker = u" *";
constexpr QStringView RankSeparator = u" --- ";

// recordLineLess, after skipping the exactly equal start of both lines: an equal start is equal when
// letter case is ignored too, so only the rest decides. Lines of one slot often share long starts.
bool lineLess(QStringView left, QStringView right)
{
    const qsizetype common = std::min(left.size(), right.size());
    qsizetype same = 0;
    // Word by word first: the common start of two records is often long.
    constexpr qsizetype chunk = sizeof(std::uint64_t) / sizeof(char16_t);
    while (same + chunk <= common
           && std::memcmp(left.utf16() + same, right.utf16() + same, sizeof(std::uint64_t)) == 0)
        same += chunk;
    while (same < common && left[same] == right[same])
        ++same;
    // Never split a surrogate pair: a character is compared whole.
    if (same > 0 && left[same - 1].isHighSurrogate())
        --same;
    return recordLineLess(left.sliced(same), right.sliced(same));
}

// The sort keeps each record's text and the folded start of it beside its entry: the start decides
// most comparisons of two records of one rating without reading them.
struct SortEntry {
    QStringView record;
    RankedEntry entry;
    std::uint64_t start;
};

// The usable lines of [begin, end) with their ratings, appended in line order.
void rateLines(const TextLines& file, qsizetype begin, qsizetype end, const CharacterClass& characterClass,
               const ClassFormulas& formulas, bool withEffectBonus, std::vector<SortEntry>& rated)
{
    for (qsizetype index = begin; index < end; ++index) {
        const RecordView record(file.line(index));
        if (!record.usableBy(characterClass))
            continue;
        const RecordRating rating = rateRecord(record, formulas, withEffectBonus);
        rated.push_back({record.line(), {index, rating.rating, rating.overweight}, text::foldedStartKey(record.line())});
    }
}

// Every line is rated on its own, so a large file is rated in chunks on several threads: a thousand
// lines take some hundred microseconds to rate, a thread some tens to start.
std::vector<SortEntry> rateUsableLines(const TextLines& file, const CharacterClass& characterClass,
                                       const ClassFormulas& formulas, bool withEffectBonus)
{
    constexpr qsizetype LinesPerThread = 1000;
    const qsizetype threads =
        std::clamp<qsizetype>(file.count() / LinesPerThread, 1, std::max(1U, std::thread::hardware_concurrency()));
    const qsizetype chunk = (file.count() + threads - 1) / threads;
    std::vector<std::vector<SortEntry>> parts(static_cast<size_t>(threads));
    // A chunk that fails (out of memory) fails the whole ranking in the calling thread, where the command
    // that asked for it says so; a failure must not end the program from a worker.
    std::vector<std::exception_ptr> failures(static_cast<size_t>(threads));
    const auto rateChunk = [&](qsizetype part) {
        try {
            rateLines(file, part * chunk, std::min(file.count(), (part + 1) * chunk), characterClass, formulas,
                      withEffectBonus, parts[size_t(part)]);
        } catch (...) {
            failures[size_t(part)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(size_t(threads));
        qsizetype started = 1;
        try {
            for (; started < threads; ++started)
                workers.emplace_back(rateChunk, started);
        } catch (const std::system_error&) {
            // No thread can be started (no memory left for its stack): the chunks left are rated here.
        }
        for (qsizetype part = started; part < threads; ++part)
            rateChunk(part);
        rateChunk(0);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }

    std::vector<SortEntry> rated = std::move(parts[0]);
    for (size_t part = 1; part < parts.size(); ++part)
        rated.insert(rated.end(), parts[part].begin(), parts[part].end());
    return rated;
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

QStringView RankedSlot::record(qsizetype index) const
{
    return m_file.line(entry(index).line);
}

QList<qsizetype> RankedSlot::linesNoClassMayUse() const
{
    // A ranked line has a class that may use it; only the others need asking.
    std::vector<bool> ranked(size_t(m_file.count()));
    for (const RankedEntry& each : m_entries)
        ranked[size_t(each.line)] = true;
    QList<qsizetype> lines;
    for (qsizetype index = 0; index < m_file.count(); ++index) {
        if (ranked[size_t(index)] || m_file.line(index).isEmpty())
            continue;
        const RecordView record(m_file.line(index));
        if (std::none_of(vocabulary::classes().begin(), vocabulary::classes().end(),
                         [&record](const CharacterClass& each) { return record.usableBy(each); }))
            lines << index;
    }
    return lines;
}

RankedSlot rankSlot(TextLines file, const CharacterClass& characterClass, const FormulaTexts& formulas,
                    bool withEffectBonus)
{
    const ClassFormulas classFormulas = ClassFormulas::read(formulas, characterClass.number);
    std::vector<SortEntry> sorted = rateUsableLines(file, characterClass, classFormulas, withEffectBonus);

    // Best first; within one rating the lines without the marker lead, then the record texts descend.
    std::sort(sorted.begin(), sorted.end(), [](const SortEntry& left, const SortEntry& right) {
        if (left.entry.rating != right.entry.rating)
            return left.entry.rating > right.entry.rating;
        if (left.entry.overweight != right.entry.overweight)
            return right.entry.overweight;
        if (left.start != right.start)
            return left.start > right.start;
        return lineLess(right.record, left.record);
    });

    std::vector<RankedEntry> entries;
    entries.reserve(sorted.size());
    for (const SortEntry& each : sorted)
        entries.push_back(each.entry);
    return RankedSlot(std::move(file), std::move(entries));
}

Result<RankedSlot> rankSlotFile(const QString& path, const CharacterClass& characterClass,
                                const FormulaTexts& formulas, bool withEffectBonus)
{
    Result<TextLines> file = readTextFile(path);
    if (!file)
        return file.error();
    return rankSlot(std::move(file).value(), characterClass, formulas, withEffectBonus);
}

QString rankedLineText(int rating, bool overweight, QStringView record)
{
    const QString digits = QString::number(rating);
    QString line;
    line.reserve(digits.size() + OverweightMarker.size() + RankSeparator.size() + record.size());
    line.append(digits);
    if (overweight)
        line.append(OverweightMarker);
    line.append(RankSeparator).append(record);
    return line;
}

qsizetype rankedPrefixLength(const RankedEntry& entry)
{
    return rankedLineText(entry.rating, entry.overweight, QStringView()).size();
}

QStringView recordOfRankedLine(QStringView rankedLine)
{
    const qsizetype separator = rankedLine.indexOf(RankSeparator);
    return separator < 0 ? rankedLine : rankedLine.sliced(separator + RankSeparator.size());
}

} // namespace mv

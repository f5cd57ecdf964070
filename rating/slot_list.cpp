#include "rating/slot_list.h"

#include "core/item_record.h"
#include "rating/rating.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mv {
namespace {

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

RankedSlot rankSlot(TextLines file, const CharacterClass& characterClass, const FormulaTexts& formulas,
                    bool withEffectBonus)
{
    // The sort keeps each record's text beside its entry, so that comparing two does not look the
    // lines up again.
    struct SortEntry {
        QStringView record;
        RankedEntry entry;
    };
    const ClassFormulas classFormulas = ClassFormulas::read(formulas, characterClass.number);
    std::vector<SortEntry> sorted;
    for (qsizetype index = 0; index < file.count(); ++index) {
        const RecordView record(file.line(index));
        if (!record.usableBy(characterClass))
            continue;
        const RecordRating rated = rateRecord(record, classFormulas, withEffectBonus);
        sorted.push_back({record.line(), {index, rated.rating, rated.overweight}});
    }

    // Best first; within one rating the lines without the marker lead, then the record texts descend.
    std::sort(sorted.begin(), sorted.end(), [](const SortEntry& left, const SortEntry& right) {
        if (left.entry.rating != right.entry.rating)
            return left.entry.rating > right.entry.rating;
        if (left.entry.overweight != right.entry.overweight)
            return right.entry.overweight;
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
    static const QString marker = QStringLiteral(" *");
    static const QString separator = QStringLiteral(" --- ");
    const QString digits = QString::number(rating);
    QString line;
    line.reserve(digits.size() + marker.size() + separator.size() + record.size());
    line.append(digits);
    if (overweight)
        line.append(marker);
    line.append(separator).append(record);
    return line;
}

} // namespace mv

#include "rating/slot_list.h"

#include "core/item_record.h"
#include "rating/rating.h"

#include <algorithm>

namespace mv {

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
    const ClassFormulas classFormulas = ClassFormulas::read(formulas, characterClass.number);
    std::vector<RankedEntry> entries;
    for (qsizetype index = 0; index < file.count(); ++index) {
        const RecordView record(file.line(index));
        if (!record.usableBy(characterClass))
            continue;
        const RecordRating rated = rateRecord(record, classFormulas, withEffectBonus);
        entries.push_back({index, rated.rating, rated.overweight});
    }

    // Best first; within one rating the lines without the marker lead, then the record texts descend.
    std::sort(entries.begin(), entries.end(), [&file](const RankedEntry& left, const RankedEntry& right) {
        if (left.rating != right.rating)
            return left.rating > right.rating;
        if (left.overweight != right.overweight)
            return right.overweight;
        return recordLineLess(file.line(right.line), file.line(left.line));
    });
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

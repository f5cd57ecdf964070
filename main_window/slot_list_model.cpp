#include "main_window/slot_list_model.h"

#include <utility>

namespace mv {

namespace {

// What a ranked line holds before its record: "<rating>[ *] --- ".
qsizetype rankedPrefixLength(const RankedEntry& entry)
{
    constexpr qsizetype SeparatorLength = 5;
    constexpr qsizetype MarkerLength = 2;
    qsizetype digits = 1;
    for (int rest = entry.rating; rest >= 10; rest /= 10)
        ++digits;
    return digits + (entry.overweight ? MarkerLength : 0) + SeparatorLength;
}

} // namespace

void SlotListModel::setRankedSlot(RankedSlot slot)
{
    beginResetModel();
    m_slot = std::move(slot);
    findLongestRow([this](int row) { return rankedPrefixLength(m_slot.entry(row)) + m_slot.record(row).size(); });
    endResetModel();
}

QString SlotListModel::line(int row) const
{
    return m_slot.rankedLine(row);
}

QString SlotListModel::lineStart(int row, qsizetype length) const
{
    const RankedEntry& entry = m_slot.entry(row);
    const QStringView record = m_slot.record(row);
    const qsizetype recordLength = std::max<qsizetype>(0, length - rankedPrefixLength(entry));
    return rankedLineText(entry.rating, entry.overweight, record.first(std::min(recordLength, record.size())));
}

QStringList SlotListModel::lines() const
{
    QStringList result;
    result.reserve(m_slot.count());
    for (qsizetype row = 0; row < m_slot.count(); ++row)
        result.append(m_slot.rankedLine(row));
    return result;
}

} // namespace mv

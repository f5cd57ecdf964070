#include "main_window/slot_list_model.h"

#include <utility>

namespace mv {

namespace {

// How long a ranked line's start before its record is: its rating and marker.
qsizetype rankedPrefixLength(const RankedEntry& entry)
{
    return rankedLineText(entry.rating, entry.overweight, QStringView()).size();
}

} // namespace

void SlotListModel::setRankedSlot(RankedSlot slot, RatingContext context)
{
    beginResetModel();
    m_slot = std::move(slot);
    m_context = std::move(context);
    m_marks.reset(m_slot.count());
    findLongestRow([this](int row) { return rankedPrefixLength(m_slot.entry(row)) + m_slot.record(row).size(); });
    endResetModel();
}

QString SlotListModel::toolTip(int row) const
{
    return line_explanation::toolTip(LineListModel::toolTip(row), m_slot.record(row), m_context);
}

QVariant SlotListModel::mark(int row, int role) const
{
    return m_marks.mark(role, row, m_slot.record(row));
}

QString SlotListModel::record(int row) const
{
    return m_slot.record(row).toString();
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

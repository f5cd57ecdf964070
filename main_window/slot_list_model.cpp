#include "main_window/slot_list_model.h"

#include <utility>

namespace mv {

void SlotListModel::setRankedSlot(RankedSlot slot)
{
    beginResetModel();
    m_slot = std::move(slot);
    endResetModel();
}

int SlotListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_slot.count());
}

QVariant SlotListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_slot.rankedLine(index.row());
}

QString SlotListModel::record(int row) const
{
    return m_slot.record(row).toString();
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

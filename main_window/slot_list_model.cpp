#include "main_window/slot_list_model.h"

#include "main_window/line_explanation.h"

#include <utility>

namespace mv {

void SlotListModel::setRankedSlot(RankedSlot slot, RatingContext context)
{
    beginResetModel();
    m_slot = std::move(slot);
    m_context = std::move(context);
    endResetModel();
}

int SlotListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_slot.count());
}

QVariant SlotListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole)
        return line(index.row());
    return line_explanation::data(role, line(index.row()), m_slot.record(index.row()), m_context);
}

QString SlotListModel::line(int row) const
{
    return m_slot.rankedLine(row);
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

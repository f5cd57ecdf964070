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
    switch (role) {
    case Qt::DisplayRole:
        return m_slot.rankedLine(index.row());
    case Qt::ToolTipRole:
        return line_explanation::toolTip(m_slot.rankedLine(index.row()), m_slot.record(index.row()), m_context);
    default:
        return line_explanation::mark(role, m_slot.record(index.row()));
    }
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

#pragma once

#include "rating/slot_list.h"

#include <QAbstractListModel>
#include <QStringList>

namespace mv {

// The slot list's lines as a model: the ranked lines of one slot, made only when the view shows them,
// so that a slot of 100,000 items lists at once.
class SlotListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRankedSlot(RankedSlot slot);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The record of a row, without its rating.
    QString record(int row) const;
    QStringList lines() const;

private:
    RankedSlot m_slot;
};

} // namespace mv

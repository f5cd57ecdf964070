#pragma once

#include "rating/rating_breakdown.h"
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

    // The ranked slot and what it was rated with, for the lines' tooltips.
    void setRankedSlot(RankedSlot slot, RatingContext context);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The record of a row, without its rating.
    QString record(int row) const;
    QStringList lines() const;

private:
    RankedSlot m_slot;
    RatingContext m_context;
};

} // namespace mv

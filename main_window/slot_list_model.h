#pragma once

#include "main_window/line_list_model.h"
#include "rating/slot_list.h"

#include <QStringList>

namespace mv {

// The slot list's lines as a model: the ranked lines of one slot, made only when the view shows them,
// so that a slot of 100,000 items lists at once.
class SlotListModel : public LineListModel {
    Q_OBJECT
public:
    using LineListModel::LineListModel;

    void setRankedSlot(RankedSlot slot);

    // The record of a row, without its rating.
    QString record(int row) const;
    QStringList lines() const;

protected:
    int lineCount() const override { return int(m_slot.count()); }
    QString lineStart(int row, qsizetype length) const override;

private:
    RankedSlot m_slot;
};

} // namespace mv

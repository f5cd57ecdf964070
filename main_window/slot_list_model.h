#pragma once

#include "main_window/line_explanation.h"
#include "main_window/line_list_model.h"
#include "rating/rating_breakdown.h"
#include "rating/slot_list.h"

#include <QStringList>

namespace mv {

// A slot's list made ready to show: the ranked slot, what it was rated with and what is worn in it,
// with what takes long to find in a large file (the caption's notes on its lines that no class may
// use, and its longest line), so that it can be made away from the window's thread and shown at once.
struct SlotListing {
    RankedSlot slot;
    RatingContext context;
    WornSlot worn;
    QStringList unlistedNotes;
    int longestRow = -1;
    line_explanation::Marks marks;
};

SlotListing makeSlotListing(RankedSlot slot, RatingContext context, WornSlot worn);

// The slot list's lines as a model: the ranked lines of one slot, made only when the view shows them,
// so that a slot of 100,000 items lists at once.
class SlotListModel : public LineListModel {
    Q_OBJECT
public:
    using LineListModel::LineListModel;

    // The listing's slot, what it was rated with (for the lines' tooltips) and what is worn in it.
    // Gives back the slot it listed before: a large file takes a while to let go of.
    [[nodiscard]] RankedSlot setListing(SlotListing listing);
    // What is worn in the slot now: the marks and tooltips follow.
    void setWorn(WornSlot worn);

    const WornSlot& worn() const { return m_worn; }
    const TextLines& file() const { return m_slot.file(); }
    const RatingContext& context() const { return m_context; }
    // The line of the file a row shows.
    qsizetype fileLine(int row) const { return m_slot.entry(row).line; }

    // The record of a row, without its rating.
    QString record(int row) const;
    // The item name of a row's record: its text before the first ";".
    QString itemName(int row) const;
    QStringList lines() const;

protected:
    int lineCount() const override { return int(m_slot.count()); }
    QString lineStart(int row, qsizetype length) const override;
    QString toolTip(int row) const override;
    QVariant mark(int row, int role) const override;
    QStringList markNames(int row) const override;

private:
    line_explanation::WornStanding standing(int row) const;
    // The record of a row as UTF-16, held by the slot or by `wide`.
    QStringView recordView(int row, WideLine& wide) const;

    RankedSlot m_slot;
    RatingContext m_context;
    WornSlot m_worn;
    line_explanation::Marks m_marks;
};

} // namespace mv

/*
 * Shows one ranked slot as list rows whose text is made on demand from the slot's entries and
 * records. makeSlotListing does the walks over the whole slot beforehand, and setListing swaps the
 * result in within one model reset. Tooltips and marks combine a row's record and entry with what
 * is worn, so a change of the worn items only needs those two roles refreshed.
 */
#include "main_window/slot_list_model.h"

#include "core/record_view.h"

#include <utility>

namespace mv {

SlotListing makeSlotListing(RankedSlot slot, RatingContext context, WornSlot worn)
{
    QStringList notes = line_explanation::unlistedLineNotes(slot);
    // One walk over the records, which lie all over a large file's text in ranked order.
    line_explanation::Marks marks(slot.count());
    // The length is added up without building the line: a prefix of 8 and a record of 40 give 48.
    // The same visit to the record checks it for the marks.
    const int longestRow = longestLine(int(slot.count()), [&slot, &marks](int row) {
        const LineText record = slot.record(row);
        marks.checkIfLong(row, record);
        return rankedPrefixLength(slot.entry(row)) + record.size();
    });
    // The slot is moved only now, since the notes, the marks and the longest row were all worked
    // out from it.
    return {std::move(slot), std::move(context), std::move(worn), std::move(notes), longestRow, std::move(marks)};
}

RankedSlot SlotListModel::setListing(SlotListing listing)
{
    // Slot, context, worn items, marks and longest row change inside one reset, so that the view
    // does not pair rows of one slot with data of another. The listing's unlistedNotes are not
    // kept: a caller who needs them must take them before handing the listing over.
    beginResetModel();
    RankedSlot previous = std::exchange(m_slot, std::move(listing.slot));
    m_context = std::move(listing.context);
    m_worn = std::move(listing.worn);
    m_marks = std::move(listing.marks);
    setLongestRow(listing.longestRow);
    endResetModel();
    return previous;
}

void SlotListModel::setWorn(WornSlot worn)
{
    m_worn = std::move(worn);
    // What is worn can alter the mark and tooltip of any row, but not its text. An empty list is
    // skipped because it has no first or last row to name.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole, Qt::ToolTipRole});
}

line_explanation::WornStanding SlotListModel::standing(int row) const
{
    const RankedEntry& entry = m_slot.entry(row);
    return line_explanation::standingOf(&m_worn, entry.line, entry.rating);
}

QString SlotListModel::toolTip(int row) const
{
    // The record's view may point into `wide`, which therefore has to live until the tooltip is
    // made.
    WideLine wide;
    return line_explanation::toolTip(LineListModel::toolTip(row), recordView(row, wide), m_context, &m_worn,
                                     m_slot.entry(row).line);
}

QVariant SlotListModel::mark(int row, int role) const
{
    return m_marks.mark(role, row, m_slot.record(row), standing(row));
}

QStringList SlotListModel::markNames(int row) const
{
    return line_explanation::markNames(m_marks.warned(row, m_slot.record(row)), standing(row));
}

QString SlotListModel::record(int row) const
{
    return m_slot.record(row).toString();
}

QString SlotListModel::itemName(int row) const
{
    WideLine wide;
    // Copied into a string of its own, as the view may end with `wide` on return.
    return recordName(recordView(row, wide)).toString();
}

QStringView SlotListModel::recordView(int row, WideLine& wide) const
{
    return wide(m_slot.record(row));
}

QString SlotListModel::lineStart(int row, qsizetype length) const
{
    const RankedEntry& entry = m_slot.entry(row);
    const LineText record = m_slot.record(row);
    // The prefix counts towards the length but is not cut. With a prefix of 8, a length of 20
    // takes 12 characters of the record, or all of a shorter one; a length of 5 gives -3, raised
    // to 0, so no record text is taken.
    const qsizetype recordLength = std::max<qsizetype>(0, length - rankedPrefixLength(entry));
    return rankedLineText(entry.rating, entry.overweight, record.first(std::min(recordLength, record.size())));
}

QStringList SlotListModel::lines() const
{
    // Builds the full text of every row at once, so time and memory grow with the slot, unlike
    // lineStart, which makes the start of a single row.
    QStringList result;
    result.reserve(m_slot.count());
    for (qsizetype row = 0; row < m_slot.count(); ++row)
        result.append(m_slot.rankedLine(row));
    return result;
}

} // namespace mv

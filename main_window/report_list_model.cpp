/*
 * Prepares a rated report for display and answers the view's questions about its rows.
 * makeReportListing does the measuring over all lines, and setListing then only swaps the result
 * in. A row number indexes the shown texts, the report's lines and the marks alike, so these must
 * be replaced together. For a ranked row the record is the text after the rating prefix, and the
 * worn slot is found through the index of the file its section shows.
 */
#include "main_window/report_list_model.h"

#include "rating/slot_list.h"

#include <utility>

namespace mv {

ReportListing makeReportListing(Report report, RatingContext context)
{
    QStringList lines;
    lines.reserve(report.lines.size());
    for (const ReportLine& line : report.lines)
        lines << line.text;
    // One pass finds the longest line and checks the records for the marks. Headers and empty
    // lines count towards the longest line but have no record to check.
    line_explanation::Marks marks(lines.size());
    const int longestRow = longestLine(int(lines.size()), [&](int row) {
        if (const std::optional<RankedEntry>& ranked = report.lines[row].ranked)
            marks.checkIfLong(row, QStringView(lines[row]).sliced(rankedPrefixLength(*ranked)));
        return lines[row].size();
    });
    return {std::move(report), std::move(context), std::move(lines), longestRow, std::move(marks)};
}

ReportListing ReportListModel::setListing(ReportListing listing)
{
    // The old longest row is read before swapLines is given the new one. The old texts are left
    // empty here and filled in from what swapLines returns.
    ReportListing previous{std::exchange(m_report, std::move(listing.report)),
                           std::exchange(m_context, std::move(listing.context)), {}, longestRow(),
                           std::exchange(m_marks, std::move(listing.marks))};
    previous.lines = swapLines(std::move(listing.lines), listing.longestRow);
    return previous;
}

void ReportListModel::setWorn(qsizetype fileIndex, WornSlot worn)
{
    // The index must be one of the report's files. Only that file's section changes, but the
    // signal covers all rows; an empty model has no first or last index to name.
    m_report.worn[fileIndex] = std::move(worn);
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole, Qt::ToolTipRole});
}

QStringView ReportListModel::record(int row) const
{
    // The text and the entry are read from the same row: with a prefix of 8 characters, a line of
    // 30 gives the last 22. The view points into the model's texts and lasts no longer than they
    // do.
    return QStringView(lines()[row]).sliced(rankedPrefixLength(*m_report.lines[row].ranked));
}

const WornSlot* ReportListModel::wornBeside(int row) const
{
    if (!ranked(row))
        return nullptr;
    // Null means either a row that is not ranked or a file with no worn slot. The pointer leads
    // into m_report, so it must not be kept across setListing.
    const std::optional<WornSlot>& worn = m_report.worn[m_report.lines[row].fileIndex];
    return worn ? &*worn : nullptr;
}

line_explanation::WornStanding ReportListModel::standing(int row) const
{
    // The entry is read without a check, so callers test ranked(row) first, as mark and markNames
    // do.
    const RankedEntry& entry = *m_report.lines[row].ranked;
    return line_explanation::standingOf(wornBeside(row), entry.line, entry.rating);
}

QString ReportListModel::toolTip(int row) const
{
    const QString line = TextLineModel::toolTip(row);
    if (!ranked(row))
        return line;
    return line_explanation::toolTip(line, record(row), m_context, wornBeside(row), m_report.lines[row].ranked->line);
}

QVariant ReportListModel::mark(int row, int role) const
{
    if (!ranked(row))
        return line_explanation::Marks::unmarked(role);
    return m_marks.mark(role, row, LineText(record(row)), standing(row));
}

QStringList ReportListModel::markNames(int row) const
{
    if (!ranked(row))
        return {};
    return line_explanation::markNames(m_marks.warned(row, LineText(record(row))), standing(row));
}

} // namespace mv

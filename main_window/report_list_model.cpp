#include "main_window/report_list_model.h"

#include "rating/slot_list.h"

namespace mv {

void ReportListModel::setReport(const QStringList& lines, RatingContext context)
{
    m_context = std::move(context);
    // Each file's section opens with its header; an empty line closes it.
    m_ranked.clear();
    m_ranked.reserve(lines.size());
    bool header = true;
    for (const QString& line : lines) {
        m_ranked.append(!header && !line.isEmpty());
        header = line.isEmpty();
    }
    m_marks.reset(lines.size());
    setLines(lines);
}

QString ReportListModel::toolTip(int row) const
{
    const QString line = TextLineModel::toolTip(row);
    return ranked(row) ? line_explanation::toolTip(line, recordOfRankedLine(lines()[row]), m_context) : line;
}

QVariant ReportListModel::mark(int row, int role) const
{
    return ranked(row) ? m_marks.mark(role, row, recordOfRankedLine(lines()[row])) : QVariant();
}

} // namespace mv

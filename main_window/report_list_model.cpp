#include "main_window/report_list_model.h"

namespace mv {

void ReportListModel::setReport(const QList<ReportLine>& lines, RatingContext context)
{
    m_context = std::move(context);
    QStringList texts;
    texts.reserve(lines.size());
    m_recordStarts.clear();
    m_recordStarts.reserve(lines.size());
    for (const ReportLine& line : lines) {
        texts << line.text;
        m_recordStarts << line.recordStart;
    }
    m_marks.reset(lines.size());
    setLines(texts);
}

std::optional<QStringView> ReportListModel::record(int row) const
{
    if (row >= m_recordStarts.size() || m_recordStarts[row] < 0)
        return std::nullopt;
    return QStringView(lines()[row]).sliced(m_recordStarts[row]);
}

QString ReportListModel::toolTip(int row) const
{
    const QString line = TextLineModel::toolTip(row);
    const std::optional<QStringView> shown = record(row);
    return shown ? line_explanation::toolTip(line, *shown, m_context) : line;
}

QVariant ReportListModel::mark(int row, int role) const
{
    const std::optional<QStringView> shown = record(row);
    return shown ? m_marks.mark(role, row, *shown) : QVariant();
}

} // namespace mv

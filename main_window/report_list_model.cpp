#include "main_window/report_list_model.h"

#include "main_window/line_explanation.h"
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
    setStringList(lines);
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QStringListModel::data(index, role);
    const QString line = QStringListModel::data(index, Qt::DisplayRole).toString();
    const bool ranked = index.row() < m_ranked.size() && m_ranked[index.row()];
    if (role == Qt::ToolTipRole) {
        if (ranked)
            return line_explanation::toolTip(line, recordOfRankedLine(line), m_context);
        return line.isEmpty() ? QVariant() : QVariant(line);
    }
    return ranked ? line_explanation::mark(role, recordOfRankedLine(line)) : QVariant();
}

} // namespace mv

#include "main_window/line_list_model.h"

using namespace Qt::StringLiterals;

namespace mv {

namespace shown_line {

QString toolTip(QStringView line)
{
    // A tooltip does not wrap plain text, so a long line is broken into rows, after a "; " where it
    // can be; every character stays.
    constexpr qsizetype RowLength = 100;
    const QString text = cutToStart(line);
    QString rows;
    qsizetype rowStart = 0;
    for (qsizetype at = 1; at < text.size(); ++at) {
        const qsizetype rowLength = at - rowStart;
        const bool afterSeparator = text[at - 1] == u' ' && at > 1 && text[at - 2] == u';';
        if ((rowLength >= RowLength && afterSeparator) || rowLength >= 2 * RowLength) {
            rows += QStringView(text).sliced(rowStart, rowLength);
            rows += u'\n';
            rowStart = at;
        }
    }
    rows += QStringView(text).sliced(rowStart);
    return rows;
}


} // namespace shown_line

int LineListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : lineCount();
}

QVariant LineListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // One character more than is shown tells cutToStart that the line goes on.
        return shown_line::cutToStart(lineStart(index.row(), shown_line::Limit + 1));
    case Qt::ToolTipRole: {
        // An empty line has no tooltip at all.
        const QString tip = toolTip(index.row());
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::AccessibleDescriptionRole: {
        // What the eye takes from the marks and the tooltip, a screen reader reads here.
        const QStringList names = markNames(index.row());
        const QString tip = toolTip(index.row());
        return names.isEmpty() ? tip : names.join(u", "_s) + u'\n' + tip;
    }
    default:
        return mark(index.row(), role);
    }
}

QVariant LineListModel::mark(int, int) const
{
    return {};
}

QStringList LineListModel::markNames(int) const
{
    return {};
}

QString LineListModel::toolTip(int row) const
{
    return shown_line::toolTip(lineStart(row, shown_line::Limit + 1));
}

void TextLineModel::setLines(const QStringList& lines)
{
    swapLines(lines, longestLine(int(lines.size()), [&lines](int row) { return lines[row].size(); }));
}

QStringList TextLineModel::swapLines(QStringList lines, int longestRow)
{
    beginResetModel();
    std::swap(m_lines, lines);
    setLongestRow(longestRow);
    endResetModel();
    return lines;
}

QString TextLineModel::lineStart(int row, qsizetype length) const
{
    return m_lines[row].first(std::min(length, m_lines[row].size()));
}

QSize WholeLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* lines = qobject_cast<const LineListModel*>(index.model());
    if (!lines || lines->longestRow() < 0)
        return QStyledItemDelegate::sizeHint(option, index);
    // The longest line in characters need not be the widest in pixels: a few characters to spare.
    constexpr int SpareCharacters = 4;
    QSize size = QStyledItemDelegate::sizeHint(option, lines->index(lines->longestRow()));
    size.rwidth() += SpareCharacters * option.fontMetrics.averageCharWidth();
    return size;
}

} // namespace mv

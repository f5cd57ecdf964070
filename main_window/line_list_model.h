#pragma once

#include "widgets/shown_line.h"
#include "widgets/tool_tip.h"

#include <QAbstractListModel>

namespace mv {

// The tooltip over a line that a list shows, of the line's start as shown_line::cutToStart gives it.
namespace shown_line {
// The line as its tooltip shows it: like cutToStart, broken into rows after its "; " separators.
QString toolTip(QStringView line);
} // namespace shown_line

// The row holding the line of the most characters among `count` rows, by the length of each; -1 when
// there are none.
template <typename LengthOf>
int longestLine(int count, LengthOf lengthOf)
{
    int longestRow = -1;
    qsizetype longest = -1;
    for (int row = 0; row < count; ++row) {
        if (const qsizetype length = lengthOf(row); length > longest) {
            longest = length;
            longestRow = row;
        }
    }
    return longestRow;
}

// A list of text lines shown whole, one per row, with the whole line in the tooltip. It knows its
// longest line, so that a view can be as wide as that line without measuring every other.
class LineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The row holding the line of the most characters; -1 when the list is empty.
    int longestRow() const { return m_longestRow; }

protected:
    virtual int lineCount() const = 0;
    // The line's first `length` characters, or the whole line when it is shorter.
    virtual QString lineStart(int row, qsizetype length) const = 0;
    // Called by a subclass after its lines changed, with the row that longestLine found.
    void setLongestRow(int row) { m_longestRow = row; }

    // The row's tooltip: the line as shown_line::toolTip gives it. A list may add to it.
    virtual QString toolTip(int row) const;
    // What a list shows beside a line's text in the other roles (an icon, a colour); nothing here.
    virtual QVariant mark(int row, int role) const;
    // The names of the marks a line carries, for its accessible description; none here.
    virtual QStringList markNames(int row) const;

private:
    int m_longestRow = -1;
};

// Plain lines as a list: the information list and the report list.
class TextLineModel : public LineListModel {
    Q_OBJECT
public:
    using LineListModel::LineListModel;

    void setLines(const QStringList& lines);
    const QStringList& lines() const { return m_lines; }

protected:
    // Takes lines whose longest row is known; gives back the lines it held.
    QStringList swapLines(QStringList lines, int longestRow);
    int lineCount() const override { return int(m_lines.size()); }
    QString lineStart(int row, qsizetype length) const override;

private:
    QStringList m_lines;
};

// Gives every row of a LineListModel's view the width of its longest line, so the view scrolls
// sideways as far as that line reaches and shows every line whole.
// A line's tooltip shows as the plain text it is.
class WholeLineDelegate : public PlainToolTipDelegate {
    Q_OBJECT
public:
    using PlainToolTipDelegate::PlainToolTipDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace mv

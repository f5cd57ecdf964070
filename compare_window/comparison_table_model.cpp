/*
 * Shows a comparison of two formula sets as a table, orders its rows and sums it up in words. The
 * model copies no records: `m_rows` lists indices into the shared comparison, and a row reaches
 * its record through that list. Sorting goes in a circle: `sort` only signals the wish,
 * `comparisonOrder` makes a list of indices for a column, and `setRows` puts it in. Neither
 * `comparisonOrder` nor `comparisonSummaryText` touches the model. The records are taken to lie in
 * B's order, with index 0 the best under B.
 */
#include "compare_window/comparison_table_model.h"

#include "core/record_view.h"
#include "rating/rating_breakdown.h"
#include "widgets/shown_line.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

QString itemName(const SetComparison& comparison, qsizetype index)
{
    const QString record = shown_line::cutToStart(comparison.recordText(index).toString());
    return recordName(record).toString();
}

// The number a column sorts by; the item column sorts by its text instead.
qint64 sortNumber(const ComparedRecord& record, int column)
{
    switch (column) {
    case ComparisonTableModel::Move:
        return record.move();
    case ComparisonTableModel::RatingA:
        return record.ratingA;
    case ComparisonTableModel::RatingB:
        return record.ratingB;
    case ComparisonTableModel::Difference:
        return record.difference();
    default:
        return record.rankB;
    }
}

} // namespace

int ComparisonTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ComparisonTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ComparisonTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_comparison)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return index.column() == Item ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return description(index.row());
    default:
        return {};
    }
}

QVariant ComparisonTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles stand in the order of `Column`; a new column needs its title here at the same
    // place.
    static const QStringList headers{u"Rank"_s, u"Move"_s, u"Item"_s, u"Rating A"_s, u"Rating B"_s, u"Difference"_s};
    return headers.value(section);
}

void ComparisonTableModel::sort(int column, Qt::SortOrder order)
{
    emit sortRequested(column, order);
}

void ComparisonTableModel::setRows(std::shared_ptr<const SetComparison> comparison, std::vector<qsizetype> rows)
{
    // List and comparison change together inside the reset, since old indices mean nothing in a
    // new comparison. The view loses its selection over a reset; `fileLine` before and
    // `rowOfFileLine` after can find the line again.
    beginResetModel();
    m_comparison = std::move(comparison);
    m_rows = std::move(rows);
    endResetModel();
}

// Names a record by its line in the file, which does not depend on the formulas as an index does.
// `row` must lie within 0 to rowCount() - 1.
qsizetype ComparisonTableModel::fileLine(int row) const
{
    return m_comparison->record(m_rows[size_t(row)]).line;
}

int ComparisonTableModel::rowOfFileLine(qsizetype line) const
{
    // Before the first `setRows` the list is empty, so the null comparison is not read.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_comparison->record(m_rows[row]).line == line)
            return int(row);
    }
    return -1;
}

QString ComparisonTableModel::tabSeparated() const
{
    QStringList lines;
    QStringList header;
    for (int column = 0; column < ColumnCount; ++column)
        header << headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    lines << header.join(u'\t');
    // Rows go out in the order shown and through `cell`, so the text matches the screen; an empty
    // table still gives its header line.
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells << cell(row, column);
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

QString ComparisonTableModel::cell(int row, int column) const
{
    const qsizetype index = m_rows[size_t(row)];
    const ComparedRecord& record = m_comparison->record(index);
    switch (column) {
    case RankB:
        return QString::number(record.rankB);
    case Move:
        return signedMove(record.move());
    case Item:
        return itemName(*m_comparison, index);
    case RatingA:
        return QString::number(record.ratingA);
    case RatingB:
        return QString::number(record.ratingB);
    default:
        return signedAmount(record.difference());
    }
}

// The record's ranks and ratings in words, then each term that differs between the two sets.
QString ComparisonTableModel::description(int row) const
{
    const qsizetype index = m_rows[size_t(row)];
    const ComparedRecord& record = m_comparison->record(index);
    QStringList lines{
        itemName(*m_comparison, index),
        u"Rank under A #%1, under B #%2, move %3"_s.arg(QString::number(record.rankA), QString::number(record.rankB),
                                                        signedMove(record.move())),
        u"Rating under A %1, under B %2, difference %3"_s.arg(QString::number(record.ratingA),
                                                              QString::number(record.ratingB),
                                                              signedAmount(record.difference()))};
    for (const TermDifference& term : m_comparison->terms(index).terms) {
        // Terms that count the same under both sets explain nothing of the difference and are left
        // out. One `arg` call takes all the values, so a subject holding "%2" is not filled in by
        // mistake.
        if (term.difference() != 0) {
            lines << u"%1: A %2, B %3, difference %4"_s.arg(term.subject, signedAmount(term.first),
                                                            signedAmount(term.second), signedAmount(term.difference()));
        }
    }
    return lines.join(u'\n');
}

std::vector<qsizetype> comparisonOrder(const SetComparison& comparison, int column, Qt::SortOrder order)
{
    std::vector<qsizetype> rows(size_t(comparison.count()));
    // Starting from 0, 1, 2 and so on is what makes the stable sorts below fall back on B's order
    // for ties.
    for (size_t index = 0; index < rows.size(); ++index)
        rows[index] = qsizetype(index);
    const bool ascending = order == Qt::AscendingOrder;
    if (column == ComparisonTableModel::Item) {
        // Names are made once and kept by record index, not by place in `rows`, because the sort
        // moves `rows` while it looks them up.
        std::vector<QString> names(rows.size());
        for (size_t index = 0; index < rows.size(); ++index)
            names[index] = itemName(comparison, qsizetype(index));
        std::stable_sort(rows.begin(), rows.end(), [&](qsizetype a, qsizetype b) {
            const int compared = QString::compare(names[size_t(a)], names[size_t(b)], Qt::CaseInsensitive);
            return ascending ? compared < 0 : compared > 0;
        });
        return rows;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](qsizetype a, qsizetype b) {
        const qint64 left = sortNumber(comparison.record(a), column);
        const qint64 right = sortNumber(comparison.record(b), column);
        // Descending compares the other way instead of reversing the list, so ties keep B's order:
        // values 50, 70, 50 give indices 0, 2, 1 ascending and 1, 0, 2 descending.
        return ascending ? left < right : left > right;
    });
    return rows;
}

QString comparisonSummaryText(const SetComparison& comparison)
{
    // Must come first: everything below reads record 0.
    if (comparison.count() == 0)
        return u"No line of the slot file is usable by the class."_s;
    qsizetype moved = 0;
    qsizetype climb = 0;
    qsizetype fall = 0;
    qsizetype bestUnderA = 0;
    for (qsizetype index = 0; index < comparison.count(); ++index) {
        const ComparedRecord& record = comparison.record(index);
        if (record.rankA == 1)
            bestUnderA = index;
        moved += record.move() != 0 ? 1 : 0;
        // The strict test keeps the first of equal climbs in B's order: moves 0, 2, -3, 2 give
        // three moved, climb index 1 and fall index 2.
        if (record.move() > comparison.record(climb).move())
            climb = index;
        if (record.move() < comparison.record(fall).move())
            fall = index;
    }
    QStringList parts{u"%1 of %2 lines moved"_s.arg(QString::number(moved), QString::number(comparison.count()))};
    if (moved > 0) {
        parts << u"largest climb: %1 %2"_s.arg(itemName(comparison, climb), signedMove(comparison.record(climb).move()))
              << u"largest fall: %1 %2"_s.arg(itemName(comparison, fall), signedMove(comparison.record(fall).move()));
    }
    // Record 0 is B's best; the two sets agree when A's first is the same record, whatever the
    // names are.
    parts << (bestUnderA == 0 ? u"the best item is still %1"_s.arg(itemName(comparison, 0))
                              : u"the best item is now %1, was %2"_s.arg(itemName(comparison, 0),
                                                                        itemName(comparison, bestUnderA)));
    return parts.join(u"; "_s) + u'.';
}

} // namespace mv

#pragma once

#include "rating/set_comparison.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <vector>

namespace mv {

// The rows of a comparison of two formula sets, one record a row, in an order that is worked out off
// the window's thread and swapped in whole.
class ComparisonTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { RankB, Move, Item, RatingA, RatingB, Difference, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The view asks for an order; it is made elsewhere and comes back through setRows.
    void sort(int column, Qt::SortOrder order) override;

    // A new comparison with its rows in the order given (indices into the comparison).
    void setRows(std::shared_ptr<const SetComparison> comparison, std::vector<qsizetype> rows);
    const std::shared_ptr<const SetComparison>& comparison() const { return m_comparison; }

    // The file line of a row's record, and the row of a file line's record (-1 when none).
    qsizetype fileLine(int row) const;
    int rowOfFileLine(qsizetype line) const;

    // The table as tab-separated text, a header line first, for a spreadsheet.
    QString tabSeparated() const;

signals:
    void sortRequested(int column, Qt::SortOrder order);

private:
    QString cell(int row, int column) const;
    QString description(int row) const;

    std::shared_ptr<const SetComparison> m_comparison;
    std::vector<qsizetype> m_rows;
};

// The indices of the comparison's records in the order of a column; equal cells keep B's order.
std::vector<qsizetype> comparisonOrder(const SetComparison& comparison, int column, Qt::SortOrder order);

// What the comparison shows in a line of words: how many records moved, the largest climb and fall,
// whether the best item changed.
QString comparisonSummaryText(const SetComparison& comparison);

} // namespace mv

#pragma once

#include "rating/rating_breakdown.h"

#include <QList>
#include <QStringListModel>

namespace mv {

// The report list's lines: per file a header, ranked lines and an empty line. A ranked line has the
// tooltip and warning mark of the slot list's lines, explained as the report ranked it.
class ReportListModel : public QStringListModel {
    Q_OBJECT
public:
    using QStringListModel::QStringListModel;

    void setReport(const QStringList& lines, RatingContext context);

    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<bool> m_ranked;   // by row: a ranked line, not a header or an empty line
    RatingContext m_context;
};

} // namespace mv

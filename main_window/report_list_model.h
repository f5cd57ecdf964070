#pragma once

#include "main_window/line_explanation.h"
#include "main_window/line_list_model.h"
#include "rating/rating_breakdown.h"

#include <QList>

namespace mv {

// The report list's lines: per file a header, ranked lines and an empty line. A ranked line has the
// tooltip and warning mark of the slot list's lines, explained as the report ranked it.
class ReportListModel : public TextLineModel {
    Q_OBJECT
public:
    using TextLineModel::TextLineModel;

    void setReport(const QStringList& lines, RatingContext context);

protected:
    QString toolTip(int row) const override;
    QVariant mark(int row, int role) const override;

private:
    bool ranked(int row) const { return row < m_ranked.size() && m_ranked[row]; }

    QList<bool> m_ranked;   // by row: a ranked line, not a header or an empty line
    RatingContext m_context;
    line_explanation::Marks m_marks;
};

} // namespace mv

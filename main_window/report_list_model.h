#pragma once

#include "main_window/line_explanation.h"
#include "main_window/line_list_model.h"
#include "rating/rating_breakdown.h"
#include "rating/report.h"

#include <QList>

#include <optional>

namespace mv {

// The report list's lines: per file a header, ranked lines and an empty line. A ranked line has the
// tooltip and warning mark of the slot list's lines, explained as the report ranked it.
class ReportListModel : public TextLineModel {
    Q_OBJECT
public:
    using TextLineModel::TextLineModel;

    void setReport(const QList<ReportLine>& lines, RatingContext context);

protected:
    QString toolTip(int row) const override;
    QVariant mark(int row, int role) const override;

private:
    // The record of a ranked line; nothing for a header or an empty line.
    std::optional<QStringView> record(int row) const;

    QList<qsizetype> m_recordStarts;   // by row, as the report gave them
    RatingContext m_context;
    line_explanation::Marks m_marks;
};

} // namespace mv

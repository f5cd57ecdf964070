#pragma once

#include "main_window/line_explanation.h"
#include "main_window/line_list_model.h"
#include "rating/rating_breakdown.h"
#include "rating/report.h"

#include <QList>

namespace mv {

// A report made ready to show, away from the window's thread: what it was rated with, its lines'
// texts and its longest line.
struct ReportListing {
    Report report;
    RatingContext context;
    QStringList lines;
    int longestRow = -1;
    line_explanation::Marks marks;
};

ReportListing makeReportListing(Report report, RatingContext context);

// The report list's lines: per file a header, ranked lines and an empty line. A ranked line has the
// tooltip and warning mark of the slot list's lines, explained as the report ranked it.
class ReportListModel : public TextLineModel {
    Q_OBJECT
public:
    using TextLineModel::TextLineModel;

    // Gives back the listing it showed before: a large report takes a while to let go of.
    ReportListing setListing(ReportListing listing);
    // What is worn now in the slot whose own file a section is.
    void setWorn(qsizetype fileIndex, WornSlot worn);

    const Report& report() const { return m_report; }
    const RatingContext& context() const { return m_context; }
    // A ranked line, not a header or an empty line.
    bool ranked(int row) const { return row < m_report.lines.size() && m_report.lines[row].ranked.has_value(); }
    // The record of a ranked line, found by its entry; call for ranked lines only.
    QStringView record(int row) const;
    // The worn places beside a ranked line's section: only a slot's own file has them.
    const WornSlot* wornBeside(int row) const;

protected:
    QString toolTip(int row) const override;
    QVariant mark(int row, int role) const override;
    QStringList markNames(int row) const override;

private:
    line_explanation::WornStanding standing(int row) const;

    Report m_report;
    RatingContext m_context;
    line_explanation::Marks m_marks;
};

} // namespace mv

#include "main_window/line_explanation.h"

#include "core/record_check.h"
#include "core/record_view.h"
#include "core/text_rules.h"
#include "main_window/line_list_model.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace mv::line_explanation {
namespace {

// A warning red on a light list, a warning orange on a dark one: both well readable on it.
QColor warningColour()
{
    const QColor base = QApplication::palette().color(QPalette::Base);
    return base.lightness() >= 128 ? QColor(0xb0, 0x00, 0x20) : QColor(0xff, 0xa0, 0x60);
}

// A record of many thousand characters would give a tooltip too large to lay out at once: each of
// its lines is cut as the lists cut theirs, and only the first findings are named.
constexpr qsizetype ShownFindings = 20;

void appendFindings(QStringList& lines, const QList<RecordFinding>& findings, const QString& indent)
{
    for (qsizetype finding = 0; finding < std::min(findings.size(), ShownFindings); ++finding)
        lines << indent + shown_line::listText(findingText(findings[finding]));
    if (findings.size() > ShownFindings)
        lines << indent + u"and %1 more"_s.arg(findings.size() - ShownFindings);
}

} // namespace

QString toolTip(const QString& line, QStringView record, const RatingContext& context)
{
    QStringList lines{line, QString()};
    for (const QString& step : breakdownLines(explainRecord(record, context)))
        lines << shown_line::listText(step);
    const QList<RecordFinding> findings = checkRecord(record);
    if (!findings.isEmpty()) {
        lines << QString() << u"Not read as written:"_s;
        appendFindings(lines, findings, QString());
    }
    return lines.join(u'\n');
}

QStringList unlistedLineNotes(const RankedSlot& slot)
{
    constexpr qsizetype ShownLines = 20;
    const QList<qsizetype> unlisted = slot.linesNoClassMayUse();
    if (unlisted.isEmpty())
        return {};
    QStringList notes{u"Not listed, as no class may use them:"_s};
    for (qsizetype at = 0; at < std::min(unlisted.size(), ShownLines); ++at) {
        const QStringView record = slot.fileLine(unlisted[at]);
        notes << shown_line::listText(u"Line %1: %2"_s.arg(QString::number(unlisted[at] + 1),
                                                           text::trimBlanks(recordName(record)).toString()));
        appendFindings(notes, checkRecord(record), u"  "_s);
    }
    if (unlisted.size() > ShownLines)
        notes << u"and %1 more lines"_s.arg(unlisted.size() - ShownLines);
    return notes;
}

void Marks::reset(qsizetype rows)
{
    m_found.fill(Found::Unknown, rows);
}

QVariant Marks::mark(int role, int row, QStringView record) const
{
    if (role != Qt::DecorationRole && role != Qt::ForegroundRole)
        return {};
    Found& found = m_found[row];
    if (found == Found::Unknown)
        found = checkRecord(record).isEmpty() ? Found::Nothing : Found::Findings;
    if (found == Found::Nothing)
        return {};
    if (role == Qt::DecorationRole)
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    return warningColour();
}

} // namespace mv::line_explanation

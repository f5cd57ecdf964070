#include "main_window/line_explanation.h"

#include "core/record_check.h"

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

} // namespace

QString toolTip(const QString& line, QStringView record, const RatingContext& context)
{
    QStringList lines{line, QString()};
    lines << breakdownLines(explainRecord(record, context));
    const QList<RecordFinding> findings = checkRecord(record);
    if (!findings.isEmpty()) {
        lines << QString() << u"Not read as written:"_s;
        for (const RecordFinding& finding : findings)
            lines << findingText(finding);
    }
    return lines.join(u'\n');
}

QVariant mark(int role, QStringView record)
{
    if (role != Qt::DecorationRole && role != Qt::ForegroundRole)
        return {};
    if (checkRecord(record).isEmpty())
        return {};
    if (role == Qt::DecorationRole)
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    return warningColour();
}

} // namespace mv::line_explanation

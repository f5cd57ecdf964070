#include "main_window/line_explanation.h"

#include "core/record_check.h"
#include "core/record_view.h"
#include "core/text_rules.h"
#include "main_window/line_list_model.h"
#include "rating/comparison.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

#include <array>

using namespace Qt::StringLiterals;

namespace mv::line_explanation {
namespace {

// A warning red on a light list, a warning orange on a dark one: both well readable on it.
QColor warningColour()
{
    const QColor base = QApplication::palette().color(QPalette::Base);
    return base.lightness() >= 128 ? QColor(0xb0, 0x00, 0x20) : QColor(0xff, 0xa0, 0x60);
}

// The worn mark's green, dark on a light list, light on a dark one, standing out from either.
QColor wornColour()
{
    const QColor base = QApplication::palette().color(QPalette::Base);
    return base.lightness() >= 128 ? QColor(0x00, 0x70, 0x00) : QColor(0x70, 0xe0, 0x70);
}

// The worn mark, a tick of the colour; drawn, not the style's own tick, whose light shades vanish on a
// selected or dark line.
QPixmap wornMark(int size, const QColor& colour)
{
    QPixmap mark(size, size);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, size / 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF{QPointF(0.2, 0.55) * size, QPointF(0.42, 0.78) * size, QPointF(0.82, 0.25) * size});
    return mark;
}

// The icon of the marks of a line: each mark in its own place, warning, worn, upgrade from the left,
// an empty place where a mark is missing. Drawn large, the view scales it to its lines' height. On a
// selected line the worn mark takes the colour of the selected text.
QIcon marksIcon(bool warning, bool worn, bool upgrade)
{
    constexpr int Size = 32;
    static std::array<QIcon, 8> made;
    // Made again for another palette.
    static qint64 madeFor = 0;
    const QPalette palette = QApplication::palette();
    if (palette.cacheKey() != madeFor) {
        made.fill(QIcon());
        madeFor = palette.cacheKey();
    }
    const int key = (warning ? 1 : 0) | (worn ? 2 : 0) | (upgrade ? 4 : 0);
    if (!made[size_t(key)].isNull())
        return made[size_t(key)];
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
        QPixmap places(MarkPlaces * Size, Size);
        places.fill(Qt::transparent);
        QPainter painter(&places);
        const QStyle* style = QApplication::style();
        if (warning)
            painter.drawPixmap(0, 0, style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(Size, mode));
        if (worn)
            painter.drawPixmap(Size, 0, wornMark(Size, mode == QIcon::Selected ? palette.color(QPalette::HighlightedText) : wornColour()));
        if (upgrade)
            painter.drawPixmap(2 * Size, 0, style->standardIcon(QStyle::SP_ArrowUp).pixmap(Size, mode));
        painter.end();
        icon.addPixmap(places, mode);
    }
    made[size_t(key)] = icon;
    return icon;
}

// A record of many thousand characters would give a tooltip too large to lay out at once: each of
// its lines is cut as the lists cut theirs, and only the first findings are named, the check going no
// further than one past them.
constexpr qsizetype ShownFindings = 20;

void appendFindings(QStringList& lines, QStringView record, const QString& indent)
{
    // A piece one character longer than is shown tells cutToStart that it goes on.
    const QList<RecordFinding> findings = checkRecord(record, ShownFindings + 1, shown_line::Limit + 1);
    for (qsizetype finding = 0; finding < std::min(findings.size(), ShownFindings); ++finding)
        lines << indent + shown_line::cutToStart(findingText(findings[finding]));
    if (findings.size() > ShownFindings)
        lines << indent + u"and more"_s;
}

} // namespace

WornStanding standingOf(const WornSlot* worn, qsizetype line, int rating)
{
    if (!worn)
        return {};
    WornStanding standing{worn->isWornLine(line), worn->gain(line, rating), QString()};
    if (standing.gain)
        standing.over = worn->weakest().countsAsEmpty() ? u"an empty place"_s : worn->weakest().item;
    return standing;
}

QString toolTip(const QString& line, QStringView record, const RatingContext& context, const WornSlot* worn,
                qsizetype fileLine)
{
    QStringList lines{line, QString()};
    const RatingBreakdown breakdown = explainRecord(record, context);
    for (const QString& step : breakdownLines(breakdown))
        lines << shown_line::cutToStart(step);
    if (const QStringList standing = worn ? comparisonLines(*worn, fileLine, breakdown, context) : QStringList();
        !standing.isEmpty()) {
        lines << QString();
        for (const QString& step : standing)
            lines << shown_line::cutToStart(step);
    }
    QStringList findings;
    appendFindings(findings, record, QString());
    if (!findings.isEmpty())
        lines << QString() << u"Not read as written:"_s << findings;
    return lines.join(u'\n');
}

QStringList markNames(bool warning, const WornStanding& standing)
{
    QStringList names;
    if (warning)
        names << u"warning"_s;
    if (standing.worn)
        names << u"worn"_s;
    if (standing.gain)
        names << u"upgrade"_s << u"%1 over %2"_s.arg(signedAmount(*standing.gain), standing.over);
    return names;
}

QStringList unlistedLineNotes(const RankedSlot& slot)
{
    constexpr qsizetype ShownLines = 20;
    const QList<qsizetype> unlisted = slot.linesNoClassMayUse();
    if (unlisted.isEmpty())
        return {};
    QStringList notes{u"Not listed, as no class may use them:"_s};
    for (qsizetype at = 0; at < std::min(unlisted.size(), ShownLines); ++at) {
        WideLine wide;
        const QStringView record = wide(slot.fileLine(unlisted[at]));
        notes << u"Line %1: %2"_s.arg(QString::number(unlisted[at] + 1),
                                      shown_line::cutToStart(text::trimBlanks(recordName(record))));
        appendFindings(notes, record, u"  "_s);
    }
    if (unlisted.size() > ShownLines)
        notes << u"and %1 more lines"_s.arg(unlisted.size() - ShownLines);
    return notes;
}

Marks::Found Marks::check(QStringView record)
{
    return !record.isEmpty() && !checkRecord(record, 1, 0).isEmpty() ? Found::Findings : Found::Nothing;
}

bool Marks::warned(int row, LineText record) const
{
    if (row >= m_found.size())
        return false;
    Found& found = m_found[row];
    if (found == Found::Unknown) {
        WideLine wide;
        found = check(wide(record));
    }
    return found == Found::Findings;
}

QVariant Marks::mark(int role, int row, LineText record, const WornStanding& standing) const
{
    if (role == Qt::DecorationRole)
        return marksIcon(warned(row, record), standing.worn, standing.gain.has_value());
    if (role == Qt::ForegroundRole && warned(row, record))
        return warningColour();
    return {};
}

QVariant Marks::unmarked(int role)
{
    return role == Qt::DecorationRole ? QVariant(marksIcon(false, false, false)) : QVariant();
}

} // namespace mv::line_explanation

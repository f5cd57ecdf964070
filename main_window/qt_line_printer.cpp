/*
 * Draws a job's lines on a paged device, keeping the top of the next line in m_top. Fonts may be
 * set before there is a painter: they are kept in m_font and applied once begin() starts it. The
 * first line, page break or endDoc starts the painter, so the orientation should be set before
 * that. A failure is remembered in m_failed and reported by endDoc.
 */
#include "main_window/qt_line_printer.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPageLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {

namespace {

// A page holds 62 lines of 8-point "Courier New" (about 9.06 points each, 562 points in all); landscape
// A4 is 595 points high, so top and bottom margins stay small.
const QMarginsF Margins{18, 12, 18, 12};

QMarginsF atLeast(const QMarginsF& wanted, const QMarginsF& minimum)
{
    return {std::max(wanted.left(), minimum.left()), std::max(wanted.top(), minimum.top()),
            std::max(wanted.right(), minimum.right()), std::max(wanted.bottom(), minimum.bottom())};
}

} // namespace

QtLinePrinter::QtLinePrinter(QPagedPaintDevice& device) : m_device(device)
{
    // The margins are in points, so the units are switched before they are set. Each is raised to
    // the device's own minimum, since a page layout can refuse margins below it: wanted 12 with a
    // minimum of 14 gives 14.
    QPageLayout layout = m_device.pageLayout();
    layout.setUnits(QPageLayout::Point);
    layout.setMargins(atLeast(Margins, layout.minimumMargins()));
    m_device.setPageLayout(layout);
    // Where the named face is missing, a fixed-pitch face stands in, so the columns still line up.
    m_font.setStyleHint(QFont::TypeWriter);
}

QtLinePrinter::~QtLinePrinter()
{
    // A job stopped between pages never gets to endDoc, so its painter is still active here and is
    // ended while the caller's device exists.
    if (m_painter.isActive())
        m_painter.end();
}

void QtLinePrinter::setOrientation(Orientation orientation)
{
    m_device.setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
}

void QtLinePrinter::setFontName(const QString& name)
{
    m_font.setFamily(name);
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

void QtLinePrinter::setFontSize(int points)
{
    m_font.setPointSize(points);
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

bool QtLinePrinter::begin()
{
    if (m_painter.isActive())
        return true;
    // Once starting has failed it is not tried again: every later line is dropped and endDoc
    // returns false.
    if (m_failed || !m_painter.begin(&m_device)) {
        m_failed = true;
        return false;
    }
    m_painter.setFont(m_font);
    m_top = 0;
    return true;
}

void QtLinePrinter::printLine(const QString& text)
{
    if (!begin())
        return;
    // Measured for the device, so that the spacing is in the units the painter draws in. drawText
    // takes the baseline, hence the ascent: with ascent 10 and spacing 12, lines land at 10, 22
    // and 34.
    const QFontMetricsF metrics(m_painter.font(), &m_device);
    m_painter.drawText(QPointF(0, m_top + metrics.ascent()), text);
    m_top += metrics.lineSpacing();
}

void QtLinePrinter::newPage()
{
    if (!begin())
        return;
    // The painter stays active after a failed page break, so later lines are still drawn, but
    // endDoc will report the job as failed.
    if (!m_device.newPage())
        m_failed = true;
    m_top = 0;
}

bool QtLinePrinter::endDoc(QString* failure)
{
    // Read before the job ends, because printListLines turns the device back to portrait
    // afterwards, while the spooled file needs the layout of its pages.
    m_jobLayout = m_device.pageLayout();
    // begin() comes first so that a job without lines still starts; m_failed comes last so that
    // the painter is ended even after a failed page break.
    const bool printed = begin() && m_painter.end() && !m_failed;
    if (!printed && failure)
        *failure = u"the printer did not accept the job"_s;
    return printed;
}

} // namespace mv

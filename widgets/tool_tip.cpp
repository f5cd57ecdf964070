#include "widgets/tool_tip.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QScreen>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace mv {

namespace {

// As wide as a tooltip that wraps by itself: about eighty characters, and never wider than most of
// the screen.
constexpr int RowCharacters = 80;
constexpr double ScreenShare = 0.8;

// The rows of one line of text as the font wraps it at `width` pixels.
void wrapLine(const QString& line, const QFont& font, int width, QStringList& rows)
{
    if (line.isEmpty()) {
        rows << QString();
        return;
    }
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        rows << line.mid(row.textStart(), row.textLength());
    }
    layout.endLayout();
}

// Shows the tooltips of the widgets it watches fitted to their screens.
class ToolTipFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::ToolTip || !widget)
            return QObject::eventFilter(watched, event);
        const QString tip = fittedToolTip(widget->toolTip(), widget);
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, widget);
        event->setAccepted(!tip.isEmpty());
        return true;
    }
};

} // namespace

void fitToolTip(QWidget* widget)
{
    // One watcher for every such widget, living as long as the application.
    static ToolTipFitter* const fitter = new ToolTipFitter(QCoreApplication::instance());
    widget->installEventFilter(fitter);
}

QString fittedToolTip(const QString& text, const QWidget* widget)
{
    if (text.isEmpty())
        return {};
    const QFont font = QToolTip::font();
    const QFontMetrics metrics(font);
    const QRect screen = widget->screen()->availableGeometry();
    const int width = std::min(RowCharacters * metrics.averageCharWidth(), int(screen.width() * ScreenShare));
    const qsizetype fitting = std::max(2, int(screen.height() * ScreenShare) / metrics.lineSpacing());

    QStringList rows;
    for (const QString& line : text.split(u'\n')) {
        wrapLine(line, font, width, rows);
        if (rows.size() > fitting)
            break;
    }
    if (rows.size() > fitting) {
        rows.resize(fitting - 1);
        rows << u"…"_s;
    }
    // Rich text only to keep the rows as they are: the text is escaped into it, so no tag of it is obeyed.
    return u"<p style='white-space:pre'>%1</p>"_s.arg(rows.join(u'\n').toHtmlEscaped());
}

bool PlainToolTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
    QToolTip::showText(event->globalPos(), fittedToolTip(tip, view), view->viewport(), option.rect);
    event->setAccepted(!tip.isEmpty());
    return true;
}

} // namespace mv

#include "widgets/window_look.h"

#include "widgets/controls.h"
#include "widgets/field_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace mv::look {

namespace {

void condense(QWidget* control, int stretch)
{
    QFont font = control->font();
    font.setStretch(stretch);
    control->setFont(font);
}

// The platform's style with a focus frame on buttons, options and ticks that stands out from what is
// around it: a solid line in the control's text colour, which stands out from the control's background
// as its text does. The platform's own frame is a faint tint of the selection colour, lost on the blue
// windows. It shows, as the platform's does, once the keyboard has moved the focus.
class FocusFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (element != PE_FrameFocusRect || !button) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        drawFocusFrame(option, option->rect, painter, *button);
    }

    // The platform's style marks a focused push button by a tint of its edge only.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (element == CE_PushButton && button && (option->state & State_HasFocus))
            drawFocusFrame(option, subElementRect(SE_PushButtonFocusRect, option, widget), painter, *button);
    }

private:
    static void drawFocusFrame(const QStyleOption* option, const QRect& place, QPainter* painter,
                               const QAbstractButton& button)
    {
        if (!(option->state & State_KeyboardFocusChange))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(option->palette.color(button.foregroundRole()), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(place.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// The same with two pixels less between a tick's box and its caption.
class CloseTickStyle : public FocusFrameStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int size = FocusFrameStyle::pixelMetric(metric, option, widget);
        if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing)
            return std::max(0, size - 2);
        return size;
    }
};

QPalette::ColorRole textRoleOn(QPalette::ColorRole background)
{
    switch (background) {
    case QPalette::Base: return QPalette::Text;
    case QPalette::Button: return QPalette::ButtonText;
    default: return QPalette::WindowText;
    }
}

QColor between(const QColor& one, const QColor& other)
{
    return QColor((one.red() + other.red()) / 2, (one.green() + other.green()) / 2, (one.blue() + other.blue()) / 2);
}

} // namespace

void fixColours(QWidget* control, QPalette::ColorRole background, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(background, colour);
    const QPalette::ColorRole text = textRoleOn(background);
    palette.setColor(QPalette::Active, text, TextOnLight);
    palette.setColor(QPalette::Inactive, text, TextOnLight);
    palette.setColor(QPalette::Disabled, text, between(colour, TextOnLight));
    control->setPalette(palette);
}

void paintBackground(QWidget* widget, const QColor& colour)
{
    fixColours(widget, QPalette::Window, colour);
    widget->setAutoFillBackground(true);
}

void setWindowLook(QWidget* window, qreal fontPoints)
{
    QFont font = window->font();
    font.setPointSizeF(fontPoints);
    window->setFont(font);
    paintBackground(window, BackColour);
    // One style for every window and the boxes they open, over the platform's style, for the whole run.
    static const bool styled = [] {
        QApplication::setStyle(new FocusFrameStyle(QApplication::style()));
        return true;
    }();
    Q_UNUSED(styled);
    // The windows share their keys' rules as they share their look.
    keys::keepChordsOutOfFields();
}

void fitNarrowBox(QLineEdit* box)
{
    condense(box, QFont::Condensed);
    // The box keeps a margin of its own inside these, so the text still stands clear of the frame.
    box->setTextMargins(-1, 0, -1, 0);
}

void fitEntries(QComboBox* box)
{
    condense(box, QFont::SemiCondensed);
}

void fitTick(QAbstractButton* tick)
{
    // One style for every such tick, living as long as the application.
    static QStyle* const style = [] {
        auto* made = new CloseTickStyle;
        made->setParent(qApp);
        return made;
    }();
    tick->setStyle(style);
}

} // namespace mv::look

#include "widgets/window_look.h"

#include "widgets/controls.h"
#include "widgets/field_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProxyStyle>
#include <QWidget>

namespace mv::look {

namespace {

void condense(QWidget* control, int stretch)
{
    QFont font = control->font();
    font.setStretch(stretch);
    control->setFont(font);
}

// The platform's style with two pixels less between a tick's box and its caption.
class CloseTickStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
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

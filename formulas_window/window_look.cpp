/*
 * Colours a widget's background through one role of its own palette and leaves the other roles as
 * they were.
 */
#include "formulas_window/window_look.h"

#include <QPalette>
#include <QWidget>

namespace mv::look {

void setBackColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget lets its parent's background show through.
    widget->setAutoFillBackground(true);
}

} // namespace mv::look

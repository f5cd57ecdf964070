#include "widgets/window_look.h"

#include "widgets/controls.h"

#include <QWidget>

namespace mv::look {

void setWindowLook(QWidget* window, qreal fontPoints)
{
    QFont font = window->font();
    font.setPointSizeF(fontPoints);
    window->setFont(font);
    paintBackground(window, BackColour);
}

} // namespace mv::look

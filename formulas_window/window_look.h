#pragma once

#include <QColor>

class QWidget;

// The colours the formulas window and its dialogs are painted in.
namespace mv::look {

inline const QColor BackColour{128, 128, 255};
inline const QColor White{255, 255, 255};

// Paints the widget's background in the colour; its child labels show it through.
void setBackColour(QWidget* widget, const QColor& colour);

} // namespace mv::look

#pragma once

#include <QColor>

class QWidget;

// The colours of the formulas window and its dialogs.
namespace mv::look {

inline const QColor BackColour{128, 128, 255};
inline const QColor White{255, 255, 255};

// Point sizes that stand in for the design's small "MS Sans Serif": the dialogs use the main window's;
// the formulas window a little less, so that its wrapped texts fit their labels with the platform's
// wider font.
inline constexpr qreal DialogFontPoints = 7.5;
inline constexpr qreal GridFontPoints = 7;

// Gives the window the font size and the back colour of the design.
void setWindowLook(QWidget* window, qreal fontPoints);

} // namespace mv::look

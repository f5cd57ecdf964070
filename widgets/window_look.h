#pragma once

#include <QColor>
#include <QPalette>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

// The look the windows share: their back colour and their font size.
namespace mv::look {

inline const QColor BackColour{128, 128, 255};
inline const QColor White{255, 255, 255};
// The mark of a formula field whose text is no number.
inline const QColor Amber{255, 191, 0};
// The text on every background the program fixes, all of them light.
inline const QColor TextOnLight{0, 0, 0};

// Point sizes that stand in for the small "MS Sans Serif" the places are measured for (the platform's
// font is wider): the main window and the dialogs use one; the formulas window a little less, so that
// its wrapped texts fit their labels.
inline constexpr qreal WindowFontPoints = 7.5;
inline constexpr qreal GridFontPoints = 7;

// Gives the window its font size and the back colour, and its fields the keys' rules
// (keys::keepChordsOutOfFields).
void setWindowLook(QWidget* window, qreal fontPoints);

// Fixes the colour of one of the control's backgrounds (Window, Base or Button) and with it the colour
// of the text drawn on it, so that no desktop palette, a dark one included, puts light text on a light
// box. Disabled text is a grey between the two.
void fixColours(QWidget* control, QPalette::ColorRole background, const QColor& colour);
// The widget fills its whole background in the colour, with the fixed text colour on it.
void paintBackground(QWidget* widget, const QColor& colour);

// The platform's font is wider than the one the places are measured for, so where a control leaves
// little room the text is condensed rather than cut off; the controls keep their size.
// A narrow edit box shows four characters such as "+100" whole: condensed, reaching to its frame.
void fitNarrowBox(QLineEdit* box);
// A drop-down shows its longest entry whole.
void fitEntries(QComboBox* box);
// A tick of a close row keeps its caption clear of the next tick: less room after the box.
void fitTick(QAbstractButton* tick);

} // namespace mv::look

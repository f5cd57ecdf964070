#pragma once

#include <QColor>

// The colours of the formulas window and its dialogs.
namespace mv::look {

inline const QColor BackColour{128, 128, 255};
inline const QColor White{255, 255, 255};

} // namespace mv::look

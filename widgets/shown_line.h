#pragma once

#include <QString>
#include <QStringView>

namespace mv::shown_line {

// A text of many thousand characters is shown by its start only, so painting and measuring it stays
// fast; every shorter text whole.
inline constexpr qsizetype Limit = 4000;

// A text from a file as the window shows it anywhere, in a list, a field, a menu, a button, a title or
// a message box: whole up to the limit, else its first Limit characters and "…". The one rule for
// cutting a line or a name, so that a name of millions of characters shows as fast as a short one.
QString cutToStart(QStringView text);

} // namespace mv::shown_line

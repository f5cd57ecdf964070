#pragma once

#include <QString>
#include <QStringView>

namespace mv::shown_line {

// A text of many thousand characters is shown by its start only, so painting and measuring it stays
// fast; every shorter text whole.
inline constexpr qsizetype Limit = 4000;
// The text as a list or a field shows it: whole up to the limit, else its start and "…".
QString listText(QStringView line);

} // namespace mv::shown_line

#pragma once

#include <QString>

namespace mv {

// A tooltip that shows the text as the plain text it is, line breaks and all: Qt takes a tip that
// starts like "<b>" for rich text and would swallow its tags and line breaks. Empty stays empty.
QString plainToolTip(const QString& text);

} // namespace mv

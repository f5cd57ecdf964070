/*
 * Shortens text by UTF-16 units: 5000 become 4000 and the ellipsis.
 */
#include "widgets/shown_line.h"

namespace mv::shown_line {

QString cutToStart(QStringView text)
{
    if (text.size() <= Limit)
        return text.toString();
    return text.first(Limit).toString() + u'…';
}

} // namespace mv::shown_line

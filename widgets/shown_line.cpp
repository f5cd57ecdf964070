/*
 * Cuts text beyond 4000 characters, the added ellipsis making 4001.
 */
#include "widgets/shown_line.h"

namespace mv::shown_line {

QString listText(QStringView line)
{
    if (line.size() <= Limit)
        return line.toString();
    return line.first(Limit).toString() + u'…';
}

} // namespace mv::shown_line

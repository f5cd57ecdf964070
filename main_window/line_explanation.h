#pragma once

#include "rating/rating_breakdown.h"

#include <QString>
#include <QStringView>
#include <QVariant>

namespace mv {

// A ranked line's tooltip and warning mark, made only when a view asks for them: the tooltip holds
// the whole line, its breakdown as the list ranked it, and the pieces of its record that no rule
// reads as they look; a line with such pieces carries a warning icon and colour.
namespace line_explanation {

QString toolTip(const QString& line, QStringView record, const RatingContext& context);

// The warning icon (DecorationRole) or text colour (ForegroundRole) of a line whose record has findings;
// nothing for other roles or a record without findings.
QVariant mark(int role, QStringView record);

} // namespace line_explanation
} // namespace mv

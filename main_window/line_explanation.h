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

// The tooltip, icon or text colour for a ranked line; nothing for other roles or a line without findings.
QVariant data(int role, const QString& line, QStringView record, const RatingContext& context);

} // namespace line_explanation
} // namespace mv

#pragma once

#include "rating/rating_breakdown.h"
#include "rating/slot_list.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace mv {

// A ranked line's tooltip and warning mark, made only when a view asks for them: the tooltip holds
// the whole line, its breakdown as the list ranked it, and the pieces of its record that no rule
// reads as they look; a line with such pieces carries a warning icon and colour.
namespace line_explanation {

QString toolTip(const QString& line, QStringView record, const RatingContext& context);

// The caption's notes on the lines of a slot file that no class may use, which the slot list leaves
// out: each line's number, item name and findings. None when every line has a class.
QStringList unlistedLineNotes(const RankedSlot& slot);

// The warning icon (DecorationRole) or text colour (ForegroundRole) of a list's lines whose records have
// findings; nothing for other roles or a record without findings. A view asks for both at every paint,
// so each row's record is checked once, when a view first asks, until the list's lines change.
class Marks {
public:
    // The list now holds `rows` new lines: whatever was found before is forgotten.
    void reset(qsizetype rows);
    QVariant mark(int role, int row, QStringView record) const;

private:
    enum class Found : char { Unknown, Nothing, Findings };
    mutable QList<Found> m_found;
};

} // namespace line_explanation
} // namespace mv

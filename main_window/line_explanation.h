#pragma once

#include "rating/rating_breakdown.h"
#include "rating/slot_list.h"
#include "rating/upgrades.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace mv {

// A ranked line's tooltip and marks, made only when a view asks for them: the tooltip holds the whole
// line, its breakdown as the list ranked it, what it gains over the worn item it would replace, and the
// pieces of its record that no rule reads as they look. A line with such pieces carries a warning icon
// and colour, a worn item's line a "worn" icon, an upgrade an "upgrade" icon.
namespace line_explanation {

// Where a line stands beside what is worn in its slot.
struct WornStanding {
    bool worn = false;
    std::optional<int> gain;   // set on an upgrade
    QString over;              // what an upgrade replaces: the weakest place's item, or "an empty place"
};

// The standing of a listed line of that file line and rating; nothing where no worn slot is known.
WornStanding standingOf(const WornSlot* worn, qsizetype line, int rating);

// The tooltip of the line of that index in its file; the worn slot, where one is known, adds how the
// line stands beside it.
QString toolTip(const QString& line, QStringView record, const RatingContext& context,
                const WornSlot* worn = nullptr, qsizetype fileLine = -1);

// The caption's notes on the lines of a slot file that no class may use, which the slot list leaves
// out: each line's number, item name and findings. None when every line has a class.
QStringList unlistedLineNotes(const RankedSlot& slot);

// The marks a line carries, named in their fixed order: "warning", "worn", "upgrade", an upgrade's
// gain after it ("+39 over Ogre Knuckle Ring").
QStringList markNames(bool warning, const WornStanding& standing);

// The marks of a list's lines: the icons in their fixed places (DecorationRole), every line of the list
// with the same width of places so that all keep one left edge, and the warning colour
// (ForegroundRole). A view asks for them at every paint, so each row's record is checked once, when a
// view first asks, until the list's lines change.
class Marks {
public:
    // The list now holds `rows` new lines: whatever was found before is forgotten.
    void reset(qsizetype rows);
    bool hasFindings(int row, QStringView record) const;
    QVariant mark(int role, int row, QStringView record, const WornStanding& standing) const;
    // What a line without a record shows: the empty places, so that its text starts where the others do.
    static QVariant unmarked(int role);

private:
    enum class Found : char { Unknown, Nothing, Findings };
    mutable QList<Found> m_found;
};

// How many icons a line's places hold side by side, and so the width of the places in icon heights.
inline constexpr int MarkPlaces = 3;

} // namespace line_explanation
} // namespace mv

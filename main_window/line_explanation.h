#pragma once

#include "core/text_file.h"
#include "rating/rating_breakdown.h"
#include "rating/slot_list.h"
#include "rating/upgrades.h"
#include "widgets/shown_line.h"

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
// line stands beside it. The line is the row's text as the list shows it; the record is read for the
// breakdown, and checked only as far as the findings that are named.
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
// (ForegroundRole). A view asks for them at every paint, so each line's record is checked once and what
// was found is kept with the list: a record longer than a list shows when the listing is made, away
// from the window's thread, every other when a view first asks for its marks.
class Marks {
public:
    Marks() = default;
    // The marks of `rows` lines, none checked yet.
    explicit Marks(qsizetype rows) { m_found.fill(Found::Unknown, rows); }
    // Checks the row's record now if it is longer than a list shows; a shorter one is checked when a
    // view first asks for its marks.
    void checkIfLong(qsizetype row, LineText record)
    {
        if (record.size() > shown_line::Limit) {
            WideLine wide;
            m_found[row] = check(wide(record));
        }
    }
    bool warned(int row, LineText record) const;
    QVariant mark(int role, int row, LineText record, const WornStanding& standing) const;
    // What a line without a record shows: the empty places, so that its text starts where the others do.
    static QVariant unmarked(int role);

private:
    enum class Found : char { Unknown, Nothing, Findings };
    static Found check(QStringView record);
    mutable QList<Found> m_found;
};

// How many icons a line's places hold side by side, and so the width of the places in icon heights.
inline constexpr int MarkPlaces = 3;

} // namespace line_explanation
} // namespace mv

/*
 * Turns a character plan into table cells, warning icons and a description of several lines for
 * each place. setPlan() swaps in the whole plan, and data() reads from it on request, taking
 * display text from cell() and tooltips from description(). Both test for an unreadable slot file
 * first, then for a missing or unusable item, and give a rating only after that.
 */
#include "character_window/places_model.h"

#include "core/worn_set.h"
#include "widgets/shown_line.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// The number indexes the slot table from 0 without a range check, so a place must carry one that
// the table has.
const Slot& slotOf(const PlannedPlace& place) { return vocabulary::itemSlots()[size_t(place.slotNumber)]; }

// description() asks this so that the findings of a worn item that counts 0 are left out. The
// first test guards the later ones, which read through place.worn.
bool counts(const PlannedPlace& place)
{
    return place.worn && !place.unreadable && place.worn->line && place.worn->usable;
}

// What is worn in the place, in words.
QString wornWords(const PlannedPlace& place, const CharacterClass& characterClass)
{
    if (place.unreadable)
        return u"itemdata/%1 cannot be read: %2"_s.arg(slotOf(place).fileName, *place.unreadable);
    // Has to come before the lines below, which take the item's name from place.worn.
    if (!place.worn)
        return u"empty place"_s;
    if (place.isMissing())
        return u"%1, missing from itemdata/%2, counts 0"_s.arg(place.worn->item, slotOf(place).fileName);
    if (place.isUnusable())
        return u"%1, not usable by %2, counts 0"_s.arg(place.worn->item, characterClass.name);
    return u"%1, rating %2"_s.arg(place.worn->item, QString::number(place.worn->rating));
}

void appendFindings(QStringList& lines, const QString& item, const QList<RecordFinding>& findings)
{
    for (const RecordFinding& finding : findings)
        lines << shown_line::cutToStart(u"%1: %2"_s.arg(item, findingText(finding)));
}

} // namespace

void PlacesModel::setPlan(CharacterPlan plan)
{
    // The new plan may have another number of rows, so the swap happens inside a reset: views then
    // drop their old indexes instead of asking for rows that are gone.
    beginResetModel();
    m_plan = std::move(plan);
    endResetModel();
}

int PlacesModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has 0 rows.
    return parent.isValid() ? 0 : int(m_plan.places.size());
}

int PlacesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString PlacesModel::placeName(const PlannedPlace& place)
{
    const QString& caption = slotOf(place).caption;
    return wornPlaces(place.slotNumber) > 1 ? u"%1 %2"_s.arg(caption, QString::number(place.place)) : caption;
}

QString PlacesModel::cell(const PlannedPlace& place, int column) const
{
    switch (column) {
    case PlaceColumn:
        return placeName(place);
    case WornColumn:
        return place.worn ? shown_line::cutToStart(place.worn->item) : QString();
    case RatingColumn:
        // The number is reached only once the three exceptions are ruled out. An empty place gives
        // a blank cell, not 0.
        if (place.unreadable)
            return u"unreadable"_s;
        if (place.isMissing())
            return u"0, missing"_s;
        if (place.isUnusable())
            return u"0, not usable"_s;
        return place.worn ? QString::number(place.worn->rating) : QString();
    case UpgradeColumn:
        return place.upgrade ? shown_line::cutToStart(place.upgrade->item) : QString();
    case UpgradeRatingColumn:
        return place.upgrade ? QString::number(place.upgrade->rating) : QString();
    case GainColumn:
        return place.upgrade ? u"+"_s + QString::number(place.gain()) : QString();
    default:
        return QString();
    }
}

QString PlacesModel::description(int row) const
{
    // The row is not checked here: data() has done so for its own calls, and other callers must
    // stay below rowCount().
    const PlannedPlace& place = m_plan.places[row];
    const QString where = wornPlaces(place.slotNumber) > 1
                              ? u"%1, place %2"_s.arg(slotOf(place).caption, QString::number(place.place))
                              : slotOf(place).caption;
    QStringList lines{shown_line::cutToStart(u"%1: %2"_s.arg(where, wornWords(place, m_plan.request.characterClass)))};
    if (place.upgrade) {
        lines << shown_line::cutToStart(u"Best upgrade: %1, rating %2, gain +%3"_s.arg(
            place.upgrade->item, QString::number(place.upgrade->rating), QString::number(place.gain())));
    } else if (!place.unreadable) {
        // With an unreadable slot file neither sentence is written, as the absence of an upgrade
        // then says nothing about the slot's items.
        lines << u"No upgrade: nothing the class may use rates higher."_s;
    }
    const QStringList comparison = placeComparison(place, m_plan.request);
    if (!comparison.isEmpty()) {
        lines << QString();
        for (const QString& line : comparison)
            lines << shown_line::cutToStart(line);
    }
    // Collected apart from the other lines, so that the heading appears only when there is at
    // least one finding.
    QStringList findings;
    if (counts(place))
        appendFindings(findings, place.worn->item, place.worn->findings);
    if (place.upgrade)
        appendFindings(findings, place.upgrade->item, place.upgrade->findings);
    if (!findings.isEmpty())
        lines << QString() << u"Not read as written:"_s << findings;
    return lines.join(u'\n');
}

QVariant PlacesModel::data(const QModelIndex& index, int role) const
{
    // Refuses an invalid index, one of another model and one out of range, which keeps the
    // subscript below within the plan.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const PlannedPlace& place = m_plan.places[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return cell(place, index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return description(index.row());
    case Qt::DecorationRole:
        if (index.column() == WornColumn && (place.unreadable || place.isMissing() || place.isUnusable()))
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == RatingColumn || index.column() == UpgradeRatingColumn || index.column() == GainColumn)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant PlacesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The order must match the Column enum, since the section number picks the caption.
    static const QStringList Captions{u"Place"_s, u"Worn item"_s, u"Rating"_s, u"Best upgrade"_s, u"Its rating"_s,
                                      u"Gain"_s};
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return Captions.value(section);
}

} // namespace mv

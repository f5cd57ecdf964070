/*
 * Rates what is worn in one slot and tells what another line of the slot's file would gain there.
 * rateWornSlot fills the places first; the queries then only read them. gain rules out lines that
 * are no upgrade and measures the rest against the weakest place.
 */
#include "rating/upgrades.h"

#include "core/item_lookup.h"
#include "core/record_view.h"
#include "core/worn_set.h"
#include "rating/rating.h"

#include <algorithm>

namespace mv {

bool WornSlot::hasEntries() const
{
    return std::any_of(places.begin(), places.end(), [](const WornPlace& place) { return !place.isEmpty(); });
}

const WornPlace& WornSlot::weakest() const
{
    // On equal ratings, a missing or unusable item goes before a usable one rated 0, just as an
    // empty place does.
    const auto lower = [](const WornPlace& a, const WornPlace& b) {
        return a.rating != b.rating ? a.rating < b.rating : a.countsAsEmpty() && !b.countsAsEmpty();
    };
    // Needs at least one place; min_element keeps the first of equals.
    return *std::min_element(places.begin(), places.end(), lower);
}

bool WornSlot::isWornLine(qsizetype line) const
{
    return std::any_of(places.begin(), places.end(), [line](const WornPlace& place) { return place.line == line; });
}

bool WornSlot::isRecordOfItsName(qsizetype line) const
{
    // A line outside the table passes, so an empty table rules nothing out.
    return line < 0 || size_t(line) >= recordOfName.size() || recordOfName[size_t(line)] == line;
}

std::optional<int> WornSlot::gain(qsizetype line, int rating) const
{
    // hasEntries comes first, as lowest() needs a place. Over places rated 43 and 0, a line rated
    // 139 gains 139; an equal rating gains nothing.
    if (!hasEntries() || isWornLine(line) || !isRecordOfItsName(line) || rating <= lowest())
        return std::nullopt;
    return rating - lowest();
}

WornSlot rateWornSlot(int slotNumber, const QStringList& items, const TextLines& file,
                      const CharacterClass& characterClass, const FormulaTexts& formulas, bool withEffectBonus)
{
    WornSlot slot;
    slot.slotNumber = slotNumber;
    for (const QString& item : items)
        slot.places.append({item, std::nullopt, {}, false, 0});
    // Pads with empty places rated 0; items beyond wornPlaces are kept.
    slot.places.resize(std::max<qsizetype>(items.size(), wornPlaces(slotNumber)));

    const QList<std::optional<qsizetype>> records = findItemRecords(file, items);
    for (qsizetype place = 0; place < items.size(); ++place)
        slot.places[place].line = records[place];
    // Only a slot with something worn has upgrades, which later lines of a name are not.
    if (!items.isEmpty())
        slot.recordOfName = recordsOfNames(file);

    const ClassFormulas classFormulas = ClassFormulas::read(formulas, characterClass.number);
    for (WornPlace& place : slot.places) {
        if (!place.line)
            continue;
        place.record = file.line(*place.line).toString();
        const RecordView record(place.record);
        place.usable = record.usableBy(characterClass);
        // An unusable item keeps rating 0.
        if (place.usable)
            place.rating = rateRecord(record, classFormulas, withEffectBonus).rating;
    }
    return slot;
}

} // namespace mv

/*
 * Finds, for each place a character wears something in, the change that raises its rating most.
 * planCharacter takes the slots one at a time: it reads the slot's file, planSlot rates what is
 * worn and draws replacements from the ranked lines, and summarisePlan adds the finished places
 * up. A slot that fails gets its places from unreadableSlot instead, so one bad file does not stop
 * the plan. The text functions only read a finished plan, except placeComparison, which rates the
 * two records again to show their terms.
 */
#include "rating/character_plan.h"

#include "core/app_folder.h"
#include "core/item_lookup.h"
#include "core/numbers.h"
#include "core/record_view.h"
#include "rating/comparison.h"
#include "rating/rating_breakdown.h"
#include "rating/rating_rules.h"
#include "rating/slot_list.h"
#include "rating/upgrades.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

PlannedItem plannedWorn(const WornPlace& place)
{
    PlannedItem worn{place.item, place.line, place.record, place.usable, place.rating, {}};
    // An entry without a line has no record to check, so its findings stay empty.
    if (place.line)
        worn.findings = checkRecord(place.record);
    return worn;
}

// The candidates of a slot, best first as the slot list orders them: each name not worn there, by
// its first line, when that line suits the race.
class Candidates {
public:
    Candidates(const RankedSlot& ranked, const QStringList& worn, const std::optional<Race>& race)
        : m_ranked(ranked), m_worn(worn), m_race(race), m_records(recordsOfNames(ranked.file())),
          m_firstWithoutName(findItemRecord(ranked.file(), {}))
    {
    }

    // Each call goes on after the line the last one returned, so no ranked line is offered twice.
    // Once the lines run out, every further call gives nullopt.
    std::optional<PlannedItem> next()
    {
        WideLine wide;
        while (m_index < m_ranked.count()) {
            const qsizetype index = m_index++;
            const RankedEntry& entry = m_ranked.entry(index);
            const QStringView record = wide(m_ranked.record(index));
            const QStringView name = recordName(record);
            if (m_worn.contains(name) || (m_race && !RecordView(record).takenForRace(*m_race))
                || !isFirstLineOfName(entry.line, name))
                continue;
            // The item outlives this call while record and name are only views, so both are copied
            // into strings.
            const QString text = record.toString();
            return PlannedItem{name.toString(), entry.line, text, true, entry.rating, checkRecord(text)};
        }
        return std::nullopt;
    }

private:
    // Looked up in tables made once: a search of the file for each ranked line took time by the square
    // of the file's length where many later lines of one name rank high.
    bool isFirstLineOfName(qsizetype line, QStringView name) const
    {
        return name.isEmpty() ? m_firstWithoutName == line : m_records[size_t(line)] == line;
    }

    // These three are references, so what they refer to must outlive the object. In planSlot the
    // ranked slot is declared before the candidates for that reason.
    const RankedSlot& m_ranked;
    const QStringList& m_worn;
    const std::optional<Race>& m_race;
    const std::vector<qsizetype> m_records;
    const std::optional<qsizetype> m_firstWithoutName;
    qsizetype m_index = 0;
};

const QString& captionOf(int slotNumber) { return vocabulary::itemSlots()[size_t(slotNumber)].caption; }

// The worn item's cell: its name, or what keeps it from counting.
QString wornCell(const PlannedPlace& place, const CharacterClass& characterClass)
{
    // Tested first, so that even an empty place of an unreadable slot shows the reason and not a
    // blank cell.
    if (place.unreadable)
        return u"unreadable: "_s + *place.unreadable;
    if (!place.worn)
        return QString();
    if (place.isMissing())
        return u"missing"_s;
    if (place.isUnusable())
        return u"not usable by "_s + characterClass.name;
    return place.worn->item;
}

QList<QStringList> placeRows(const CharacterPlan& plan)
{
    QList<QStringList> rows;
    for (const PlannedPlace& place : plan.places) {
        // An empty or unreadable place leaves the rating cell blank; a missing or unusable item
        // still shows its 0.
        const bool rated = place.worn && !place.unreadable;
        rows << QStringList{captionOf(place.slotNumber), QString::number(place.place),
                            wornCell(place, plan.request.characterClass),
                            rated ? QString::number(place.wornRating()) : QString(),
                            place.upgrade ? place.upgrade->item : QString(),
                            place.upgrade ? QString::number(place.upgrade->rating) : QString(),
                            place.upgrade ? u"+"_s + QString::number(place.gain()) : QString()};
    }
    return rows;
}

QString weightText(double weight)
{
    // Two decimals always leave a point, so the loop stops there at the latest and cannot eat
    // zeros of the whole part: 100.00 becomes "100." and then "100", 12.50 becomes "12.5".
    QString text = QString::number(weight, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QList<QStringList> summaryRows(const CharacterPlan& plan)
{
    QList<QStringList> rows{{},
                            {u"Worn"_s, QString::number(plan.worn)},
                            {u"With upgrades"_s, QString::number(plan.withUpgrades)},
                            {u"Gain"_s, u"+"_s + QString::number(plan.gain())},
                            {}};
    for (size_t stat = 0; stat < plan.statSums.size(); ++stat)
        rows << QStringList{vocabulary::ratedStats()[stat].key, QString::number(plan.statSums[stat])};
    rows << QStringList{u"Wgt"_s, weightText(plan.weightShown())} << QStringList() << QStringList{u"Next changes"_s};
    // The indexes point into plan.places, and summarisePlan lists only places with an upgrade, so
    // the upgrade is used without a test.
    for (const qsizetype index : plan.next) {
        const PlannedPlace& place = plan.places[index];
        rows << QStringList{u"%1 %2"_s.arg(captionOf(place.slotNumber), QString::number(place.place)),
                            place.upgrade->item, u"+"_s + QString::number(place.gain())};
    }
    return rows;
}

RatingBreakdown wornBreakdown(const PlannedPlace& place, const RatingContext& context)
{
    // An item that is missing or not usable counts as nothing worn: no terms and no total, so the
    // upgrade's amounts show in full.
    if (!place.worn || !place.worn->line || !place.worn->usable) {
        RatingBreakdown nothing;
        nothing.className = context.characterClass.name;
        return nothing;
    }
    return explainRecord(place.worn->record, context);
}

} // namespace

double CharacterPlan::weightShown() const
{
    // Adding single precision values leaves stray digits far behind the point; rounding at the
    // second decimal drops them, so 12.346 gives 12.35.
    return std::round(weight * 100) / 100;
}

QList<PlannedPlace> planSlot(int slotNumber, const QStringList& items, const TextLines& file,
                             const PlanRequest& request)
{
    const WornSlot worn = rateWornSlot(slotNumber, items, file, request.characterClass, request.formulas,
                                       request.withEffectBonus);
    QList<PlannedPlace> places;
    for (qsizetype place = 0; place < worn.places.size(); ++place) {
        const WornPlace& wornPlace = worn.places[place];
        // Places are numbered from 1 while the list counts from 0.
        places.append({slotNumber, int(place + 1), wornPlace.isEmpty() ? std::nullopt : std::optional(plannedWorn(wornPlace)),
                       std::nullopt, std::nullopt});
    }

    const RankedSlot ranked = rankSlot(file, request.characterClass, request.formulas, request.withEffectBonus);
    Candidates candidates(ranked, items, request.race);
    // The weaker place has the first pick; the other place may take what is left after it.
    const qsizetype weaker = &worn.weakest() - worn.places.data();
    // Candidates come best first, so when the first does not beat the weaker place, no later one
    // can, and the better place has nothing to gain either. An equal rating is no upgrade.
    std::optional<PlannedItem> best = candidates.next();
    if (!best || best->rating <= places[weaker].wornRating())
        return places;
    places[weaker].upgrade = std::move(best);
    // With places rated 10 and 30 and candidates 50 and 40, the weaker place takes 50 and the
    // other 40. With 50 and 25 the other place keeps what it has.
    for (qsizetype other = 0; other < places.size(); ++other) {
        if (other == weaker)
            continue;
        if (std::optional<PlannedItem> remaining = candidates.next(); remaining && remaining->rating > places[other].wornRating())
            places[other].upgrade = std::move(remaining);
    }
    return places;
}

QList<PlannedPlace> unreadableSlot(int slotNumber, const QStringList& items, const QString& reason)
{
    QList<PlannedPlace> places;
    // Counts the slot's places, not the entries, so a place without an entry is listed too and
    // carries the reason.
    for (int place = 0; place < wornPlaces(slotNumber); ++place) {
        std::optional<PlannedItem> worn;
        if (place < items.size())
            worn = PlannedItem{items[place], std::nullopt, {}, false, 0, {}};
        places.append({slotNumber, place + 1, std::move(worn), std::nullopt, reason});
    }
    return places;
}

CharacterPlan summarisePlan(PlanRequest request, QList<PlannedPlace> places, QList<FileError> unreadable)
{
    // The values follow the order of CharacterPlan's members, so a member added there needs its
    // value here.
    CharacterPlan plan{std::move(request), std::move(places), 0, 0, {}, 0, {}, std::move(unreadable)};
    const auto& stats = vocabulary::ratedStats();
    for (qsizetype index = 0; index < plan.places.size(); ++index) {
        const PlannedPlace& place = plan.places[index];
        plan.worn += place.wornRating();
        // A place without an upgrade adds the same rating to both totals, so their difference is
        // the sum of the places' gains. Worn 10 and 30 with one upgrade to 50 for the first gives
        // 40 and 80, a gain of 40.
        plan.withUpgrades += place.upgrade ? place.upgrade->rating : place.wornRating();
        if (place.upgrade)
            plan.next.append(index);
        // Only a worn item that counts adds to the stat and weight sums; an upgrade never does.
        if (!place.worn || !place.worn->line || !place.worn->usable)
            continue;
        const RecordView record(place.worn->record);
        for (size_t stat = 0; stat < stats.size(); ++stat) {
            if (const std::optional<QStringView> value = record.fieldValue(stats[stat].box))
                plan.statSums[stat] += readValue(*value).whole;
        }
        if (const std::optional<QStringView> weight = record.fieldValue(rules::weightField().box))
            plan.weight += double(numbers::toSingle(readValue(*weight).read));
    }
    // Indexes are sorted, not places, so the places keep their table order. The sort is stable:
    // gains 5, 20, 20 at indexes 0, 3, 7 give 3, 7, 0.
    std::stable_sort(plan.next.begin(), plan.next.end(), [&plan](qsizetype a, qsizetype b) {
        return plan.places[a].gain() > plan.places[b].gain();
    });
    return plan;
}

CharacterPlan planCharacter(const QString& appFolder, const WornSet& worn, const PlanRequest& request)
{
    QList<PlannedPlace> places;
    QList<FileError> unreadable;
    for (int slot = 0; slot < FileSlotCount; ++slot) {
        const QString path = slotFilePath(appFolder, slot);
        // A file too large for the memory left is one unreadable file; the other slots are still planned.
        const FileErrorIfAny planned = unlessOutOfMemory(path, u"plan its places"_s, [&]() -> FileErrorIfAny {
            const Result<TextLines> file = readTextFile(path);
            if (!file)
                return file.error();
            places.append(planSlot(slot, worn.inSlot(slot), file.value(), request));
            return std::nullopt;
        });
        if (planned) {
            // Removes whatever the failed attempt had already added, so that the slot does not
            // appear twice.
            places.removeIf([slot](const PlannedPlace& place) { return place.slotNumber == slot; });
            places.append(unreadableSlot(slot, worn.inSlot(slot), planned->reason));
            unreadable.append(*planned);
        }
    }
    return summarisePlan(request, std::move(places), std::move(unreadable));
}


QStringList planTextHeader()
{
    return {u"Slot"_s, u"Place"_s, u"Worn item"_s, u"Rating"_s, u"Best upgrade"_s, u"Its rating"_s, u"Gain"_s};
}

QList<QStringList> planTextRows(const CharacterPlan& plan)
{
    // Rows differ in length: seven cells for a place, two for a total, three for a next change.
    // planTextHeader names the place cells only.
    return placeRows(plan) + summaryRows(plan);
}

QStringList placeComparison(const PlannedPlace& place, const PlanRequest& request)
{
    // The ratings are worked out again from the stored records, so the request must be the one the
    // plan was made with, or the terms will not match the plan's ratings.
    const RatingContext context{request.formulas, request.characterClass, request.withEffectBonus};
    const RatingBreakdown worn = wornBreakdown(place, context);
    if (!place.upgrade)
        return place.worn && place.worn->line && place.worn->usable ? breakdownLines(worn) : QStringList();
    const RatingComparison comparison = compareBreakdowns(worn, explainRecord(place.upgrade->record, context));
    const QString gain = signedAmount(comparison.difference());
    const bool counts = place.worn && place.worn->line && place.worn->usable;
    return QStringList{counts ? u"Upgrade over %1: %2"_s.arg(place.worn->item, gain)
                              : u"Upgrade over an empty place: %1"_s.arg(gain)}
           + differenceLines(comparison);
}

} // namespace mv

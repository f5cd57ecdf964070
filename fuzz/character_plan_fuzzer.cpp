// Any bytes as a slot file, up to two worn names (of the file or of the input), a class, a race or none,
// with or without the effect bonus: the plan of the slot as its rules say, checked against a plain walk
// over the file's lines.
#include "fuzz_checks.h"

#include "core/item_lookup.h"
#include "core/record_view.h"
#include "core/text_file.h"
#include "core/worn_set.h"
#include "rating/character_plan.h"
#include "rating/rating.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

using mv::fuzz::require;

// What the rules make of one line as a candidate: its name, and its rating when it is one.
struct Line {
    QString name;
    std::optional<int> rating;
};

// Each line by a walk of its own: a candidate is the first line of its name, usable by the class, taken
// by the race where one is given, and of a name not worn.
QList<Line> candidateLines(const mv::TextLines& file, const QStringList& worn, const mv::PlanRequest& request)
{
    const mv::ClassFormulas formulas = mv::ClassFormulas::read(request.formulas, request.characterClass.number);
    QList<Line> lines;
    QStringList seen;
    for (qsizetype index = 0; index < file.count(); ++index) {
        const QString text = file.line(index).toString();
        const QString name = mv::recordName(text).toString();
        Line line{name, std::nullopt};
        const mv::RecordView record(text);
        const bool first = !seen.contains(name);
        seen << name;
        if (first && !worn.contains(name) && record.usableBy(request.characterClass)
            && (!request.race || record.takenForRace(*request.race)))
            line.rating = mv::rateRecord(record, formulas, request.withEffectBonus).rating;
        lines << line;
    }
    return lines;
}

void checkPlace(const mv::PlannedPlace& place, const QList<Line>& lines)
{
    if (!place.upgrade)
        return;
    const mv::PlannedItem& upgrade = *place.upgrade;
    require(upgrade.line && *upgrade.line >= 0 && *upgrade.line < lines.size(), "an upgrade is a line of the file");
    const Line& line = lines[*upgrade.line];
    require(line.rating.has_value(), "an upgrade is a candidate: its name's first line, usable, not worn");
    require(line.name == upgrade.item && *line.rating == upgrade.rating, "an upgrade is rated as the slot list rates it");
    require(upgrade.rating > place.wornRating() && place.gain() == upgrade.rating - place.wornRating(),
            "an upgrade rates higher than its place, by its gain");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int classNumber = input.ConsumeIntegralInRange(1, mv::ClassCount);
    const int raceNumber = input.ConsumeIntegralInRange(0, int(mv::vocabulary::races().size()));
    const bool withEffectBonus = input.ConsumeBool();
    const bool pair = input.ConsumeBool();   // Ear, else Neck
    const int wornCount = input.ConsumeIntegralInRange(0, pair ? 2 : 1);
    const int picks[2] = {input.ConsumeIntegralInRange(0, 7), input.ConsumeIntegralInRange(0, 7)};
    const QString ownName = mv::fuzz::textFromBytes(input.ConsumeRandomLengthString(40), 1);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const mv::Result<mv::TextLines> file = mv::TextLines::fromBytes(QByteArray(rest.data(), qsizetype(rest.size())));
    if (!file)
        return 0;

    const int slot = pair ? 0 : 1;
    QStringList worn;
    for (int place = 0; place < wornCount; ++place) {
        // A name of the file's first lines, or the input's own (a missing item); as a worn file holds
        // them, never empty, never with a line break, once a slot.
        const QString name = picks[place] < file.value().count()
                                 ? mv::recordName(file.value().line(picks[place]).toString()).toString()
                                 : ownName;
        if (!name.isEmpty() && !name.contains(u'\r') && !name.contains(u'\n') && !worn.contains(name))
            worn << name;
    }
    std::optional<mv::Race> race;
    if (raceNumber > 0)
        race = mv::vocabulary::races()[size_t(raceNumber - 1)];
    const mv::PlanRequest request{*mv::vocabulary::classByNumber(classNumber), race, withEffectBonus,
                                  mv::builtInFormulas()};

    const QList<mv::PlannedPlace> places = mv::planSlot(slot, worn, file.value(), request);
    require(places.size() == mv::wornPlaces(slot), "a slot has its places");
    const QList<Line> lines = candidateLines(file.value(), worn, request);
    for (const mv::PlannedPlace& place : places)
        checkPlace(place, lines);

    // A weakest place takes the best candidate when any rates higher than it; in a pair the two differ.
    std::optional<int> best;
    for (const Line& line : lines) {
        if (line.rating && (!best || *line.rating > *best))
            best = line.rating;
    }
    const int lowest = std::min(places.first().wornRating(), places.last().wornRating());
    if (best && *best > lowest) {
        require(std::any_of(places.begin(), places.end(), [&](const mv::PlannedPlace& place) {
                    return place.wornRating() == lowest && place.upgrade && place.upgrade->rating == *best;
                }),
                "a weakest place takes the best candidate");
    }
    if (places.size() == 2 && places[0].upgrade && places[1].upgrade)
        require(places[0].upgrade->item != places[1].upgrade->item, "the places of a pair take different upgrades");

    const mv::CharacterPlan plan = mv::summarisePlan(request, places, {});
    int gains = 0;
    for (const mv::PlannedPlace& place : places)
        gains += place.gain();
    require(plan.gain() == gains && gains >= 0, "the plan gains the sum of its places' gains");
    for (qsizetype index = 1; index < plan.next.size(); ++index)
        require(plan.places[plan.next[index - 1]].gain() >= plan.places[plan.next[index]].gain(),
                "the next changes come by gain");
    return 0;
}

/*
 * Turns a character's plan into output, either one JSON object or rows of tab-separated cells. The
 * command reads the worn set of the chosen class, has the rating code build a plan from it, and
 * then writes that plan in one of the two forms. The JSON helpers only read the finished plan, and
 * what is absent from it becomes null, so the keys stay the same from place to place. Files the
 * plan could not read don't hold back the output, but they decide the exit status.
 */
#include "cli/character_command.h"

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/worn_commands.h"
#include "core/app_folder.h"
#include "core/worn_set.h"
#include "rating/character_plan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

// The slot number is a zero-based index into the vocabulary's slots and is not checked here, so
// the plan must hold only numbers within that table.
const QString& captionOf(int slotNumber) { return vocabulary::itemSlots()[size_t(slotNumber)].caption; }


// Stored line indexes count from 0 and printed ones from 1, so index 0 is written as 1. Without a
// line the value is null, which a reader can tell from any real line number.
QJsonValue lineJson(const std::optional<qsizetype>& line)
{
    return line ? QJsonValue(double(*line + 1)) : QJsonValue();
}

QJsonArray findingsJson(const QList<RecordFinding>& findings)
{
    QJsonArray list;
    for (const RecordFinding& finding : findings)
        list.append(findingText(finding));
    return list;
}

QJsonValue wornJson(const PlannedPlace& place)
{
    if (!place.worn)
        return QJsonValue();
    const PlannedItem& worn = *place.worn;
    // An item without a line still gets its name and rating written, but its usable value becomes
    // null rather than false, since there is no record to judge it by.
    const bool found = worn.line.has_value();
    return QJsonObject{{u"item"_s, worn.item},
                       {u"line"_s, lineJson(worn.line)},
                       {u"rating"_s, worn.rating},
                       {u"missing"_s, place.isMissing()},
                       {u"usable"_s, found ? QJsonValue(worn.usable) : QJsonValue()},
                       {u"findings"_s, findingsJson(worn.findings)}};
}

QJsonValue upgradeJson(const PlannedPlace& place)
{
    if (!place.upgrade)
        return QJsonValue();
    return QJsonObject{{u"item"_s, place.upgrade->item},
                       {u"line"_s, lineJson(place.upgrade->line)},
                       {u"rating"_s, place.upgrade->rating},
                       {u"gain"_s, place.gain()},
                       {u"findings"_s, findingsJson(place.upgrade->findings)}};
}

QJsonObject planJson(const CharacterPlan& plan)
{
    QJsonArray places;
    for (const PlannedPlace& place : plan.places) {
        places.append(QJsonObject{{u"slot"_s, captionOf(place.slotNumber)},
                                  {u"place"_s, place.place},
                                  {u"worn"_s, wornJson(place)},
                                  {u"upgrade"_s, upgradeJson(place)},
                                  {u"unreadable"_s, place.unreadable ? QJsonValue(*place.unreadable) : QJsonValue()}});
    }
    // The sums and the rated stats are matched by index, so both must keep the same order and the
    // vocabulary must have at least as many entries as there are sums.
    QJsonObject stats;
    for (size_t stat = 0; stat < plan.statSums.size(); ++stat)
        stats.insert(vocabulary::ratedStats()[stat].key, double(plan.statSums[stat]));
    stats.insert(u"Wgt"_s, plan.weightShown());
    QJsonArray next;
    // Each entry of next is an index into places, and its upgrade is read without a test, so only
    // places that have an upgrade may be listed there.
    for (const qsizetype index : plan.next) {
        const PlannedPlace& place = plan.places[index];
        next.append(QJsonObject{{u"slot"_s, captionOf(place.slotNumber)},
                                {u"place"_s, place.place},
                                {u"item"_s, place.upgrade->item},
                                {u"line"_s, lineJson(place.upgrade->line)},
                                {u"rating"_s, place.upgrade->rating},
                                {u"gain"_s, place.gain()}});
    }
    const PlanRequest& request = plan.request;
    return {{u"class"_s, request.characterClass.name},
            {u"race"_s, request.race ? QJsonValue(request.race->name) : QJsonValue()},
            {u"effectBonus"_s, request.withEffectBonus},
            {u"places"_s, places},
            {u"totals"_s, QJsonObject{{u"worn"_s, plan.worn}, {u"withUpgrades"_s, plan.withUpgrades},
                                      {u"gain"_s, plan.gain()}}},
            {u"stats"_s, stats},
            {u"next"_s, next}};
}

} // namespace

int planCharacter(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas,
                  QIODevice& out, QIODevice& err)
{
    const std::optional<WornSet> worn = readWornOrSay(wornSetPath(appFolder, *arguments.characterClass), err);
    if (!worn)
        return ExitFileError;
    std::optional<Race> race;
    if (arguments.race)
        race = *arguments.race;
    // The qualified name picks the planning function of the outer namespace, not this command of
    // the same name.
    const CharacterPlan plan =
        mv::planCharacter(appFolder, *worn, {*arguments.characterClass, race, arguments.withEffectBonus, formulas});
    if (arguments.json) {
        writeFormatLine(out, QJsonDocument(planJson(plan)).toJson(QJsonDocument::Compact));
    } else {
        // The table's tabs stay; what its cells hold is escaped.
        LineWriter writer(out);
        for (const QStringList& row : planTextRows(plan))
            writer.cells(row, Encoding::Utf8);
    }
    // The plan is written whole; the files it could not read are named after it.
    for (const FileError& error : plan.unreadable)
        writeError(err, error.message());
    // A plan with unreadable files has been written in full by now, yet it still ends with the
    // file error status, so a script can tell it from a complete one.
    return plan.unreadable.isEmpty() ? ExitOk : ExitFileError;
}

} // namespace mv::cli

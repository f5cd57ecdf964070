#include "cli/character_command.h"

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/worn_commands.h"
#include "core/worn_set.h"
#include "rating/character_plan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

const QString& captionOf(int slotNumber) { return vocabulary::itemSlots()[size_t(slotNumber)].caption; }

// The weight sum as the overweight test reads each weight, at most two decimals.
double weightShown(double weight) { return std::round(weight * 100) / 100; }

QString weightText(double weight)
{
    QString text = QString::number(weightShown(weight), 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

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
    QJsonObject stats;
    for (size_t stat = 0; stat < plan.statSums.size(); ++stat)
        stats.insert(vocabulary::ratedStats()[stat].key, double(plan.statSums[stat]));
    stats.insert(u"Wgt"_s, weightShown(plan.weight));
    QJsonArray next;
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

// The worn item's cell: its name, or what keeps it from counting.
QString wornCell(const PlannedPlace& place, const CharacterClass& characterClass)
{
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

QStringList planText(const CharacterPlan& plan)
{
    QStringList lines;
    for (const PlannedPlace& place : plan.places) {
        const bool rated = place.worn && !place.unreadable;
        lines << QStringList{captionOf(place.slotNumber), QString::number(place.place),
                             wornCell(place, plan.request.characterClass),
                             rated ? QString::number(place.wornRating()) : QString(),
                             place.upgrade ? place.upgrade->item : QString(),
                             place.upgrade ? QString::number(place.upgrade->rating) : QString(),
                             place.upgrade ? u"+"_s + QString::number(place.gain()) : QString()}
                     .join(u'\t');
    }
    lines << QString() << u"Worn\t"_s + QString::number(plan.worn)
          << u"With upgrades\t"_s + QString::number(plan.withUpgrades) << u"Gain\t+"_s + QString::number(plan.gain())
          << QString();
    for (size_t stat = 0; stat < plan.statSums.size(); ++stat)
        lines << vocabulary::ratedStats()[stat].key + u'\t' + QString::number(plan.statSums[stat]);
    lines << u"Wgt\t"_s + weightText(plan.weight) << QString() << u"Next changes"_s;
    for (const qsizetype index : plan.next) {
        const PlannedPlace& place = plan.places[index];
        lines << u"%1 %2\t%3\t+%4"_s.arg(captionOf(place.slotNumber), QString::number(place.place),
                                         place.upgrade->item, QString::number(place.gain()));
    }
    return lines;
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
    const CharacterPlan plan =
        mv::planCharacter(appFolder, *worn, {*arguments.characterClass, race, arguments.withEffectBonus, formulas});
    if (arguments.json) {
        writeLine(out, QString::fromUtf8(QJsonDocument(planJson(plan)).toJson(QJsonDocument::Compact)), Encoding::Utf8);
    } else {
        LineWriter writer(out);
        for (const QString& line : planText(plan))
            writer.line(line, Encoding::Utf8);
    }
    // The plan is written whole; the files it could not read are named after it.
    for (const FileError& error : plan.unreadable)
        writeError(err, error.message());
    return plan.unreadable.isEmpty() ? ExitOk : ExitFileError;
}

} // namespace mv::cli

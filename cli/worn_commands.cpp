/*
 * Carries out the commands on a character's worn items: changing the worn set, listing it, finding
 * items that rate higher than a worn one, and comparing two items term by term. Listing and
 * upgrade search share one walk, forEachSlot, which reads the worn set once, has standingOf rate
 * each chosen slot and hands the result to the command's own writer. Changing and comparing work
 * on the one slot of --slot and need it to be set. Failures are told on err and come back as
 * ExitFileError.
 */
#include "cli/worn_commands.h"

#include "cli/commands.h"
#include "cli/output.h"
#include "core/app_folder.h"
#include "core/item_lookup.h"
#include "core/record_view.h"
#include "core/text_file.h"
#include "core/worn_set.h"
#include "rating/comparison.h"
#include "rating/slot_list.h"
#include "rating/upgrades.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

// The number indexes the table without a check, so it must be one of the table's own.
const Slot& slotNumbered(int number) { return vocabulary::itemSlots()[size_t(number)]; }

void writeJson(QIODevice& out, const QJsonObject& object)
{
    // The compact form holds no line breaks, so each object stays on one line and a reader can
    // take the output line by line.
    writeFormatLine(out, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The lines of the worn-set file that name no place are kept in it; the user hears of them.
void reportUnread(const QString& path, const WornSet& worn, QIODevice& err)
{
    // One arg call fills all four markers in a single pass, so a "%2" inside the path or the kept
    // line stays as it is; chained calls would replace it.
    for (const UnreadWornLine& unread : worn.unread)
        writeError(err, u"%1, line %2: %3, kept as it is: %4"_s.arg(path, QString::number(unread.line), unread.reason,
                                                                   unread.text));
}

// The slots a command walks: the one of --slot, or all of them in table order.
QList<int> chosenSlots(const Arguments& arguments)
{
    if (arguments.slot)
        return {arguments.slot->number};
    QList<int> all;
    for (int slot = 0; slot < FileSlotCount; ++slot)
        all << slot;
    return all;
}

// The state of one slot, shared by two commands: listWorn writes it as it is, and writeUpgrades
// adds its list first. A key added here shows up in both.
QJsonObject wornJson(const Arguments& arguments, const WornSlot& worn)
{
    QJsonArray places;
    // An empty place is an element too, with null as its item, so the array is as long as "places"
    // says.
    for (const WornPlace& place : worn.places) {
        places.append(QJsonObject{{u"item"_s, place.isEmpty() ? QJsonValue() : QJsonValue(place.item)},
                                  {u"rating"_s, place.rating},
                                  {u"missing"_s, place.isMissing()},
                                  {u"usable"_s, place.usable}});
    }
    return {{u"slot"_s, slotNumbered(worn.slotNumber).caption},
            {u"class"_s, arguments.characterClass->name},
            {u"effectBonus"_s, arguments.withEffectBonus},
            {u"places"_s, int(worn.places.size())},
            {u"worn"_s, places},
            {u"lowest"_s, worn.lowest()}};
}

// "Ear: Ear of the Bear: 139", "Ear: empty place", "Neck: nothing worn"
QStringList wornText(const Arguments& arguments, const WornSlot& worn)
{
    const Slot& slot = slotNumbered(worn.slotNumber);
    if (!worn.hasEntries())
        return {u"%1: nothing worn"_s.arg(slot.caption)};
    QStringList lines;
    // The first test that fits names the place: an item missing from the slot file is reported as
    // missing, whatever its usable flag says, and a rating is printed only when no other case
    // applies.
    for (const WornPlace& place : worn.places) {
        if (place.isEmpty())
            lines << u"%1: empty place"_s.arg(slot.caption);
        else if (place.isMissing())
            lines << u"%1: %2: missing from %3"_s.arg(slot.caption, place.item, slot.fileName);
        else if (!place.usable)
            lines << u"%1: %2: not usable by %3, counts 0"_s.arg(slot.caption, place.item,
                                                                 arguments.characterClass->name);
        else
            lines << u"%1: %2: %3"_s.arg(slot.caption, place.item, QString::number(place.rating));
    }
    return lines;
}

// One slot as the worn set and its file give it: the file is read only where something is worn.
struct SlotStanding {
    WornSlot worn;
    // Stays as constructed when nothing is worn in the slot.
    RankedSlot ranked;
};

// Gives none, with the reason on err, when the slot file is needed and cannot be read; the caller
// then goes on with the next slot.
std::optional<SlotStanding> standingOf(const Arguments& arguments, const QString& appFolder, int slot,
                                       const QStringList& items, const FormulaTexts& formulas, QIODevice& err)
{
    SlotStanding standing;
    if (!items.isEmpty()) {
        Result<TextLines> file = readTextFile(slotFilePath(appFolder, slot));
        if (!file) {
            writeError(err, file.error().message());
            return std::nullopt;
        }
        // The ranking takes the file over, and the worn items are rated below from that same file.
        // So a line number means the same in both halves of the standing, which upgradesOf needs
        // when it asks the worn slot about a ranked entry's line.
        standing.ranked = rankSlot(std::move(file).value(), *arguments.characterClass, formulas,
                                   arguments.withEffectBonus);
    }
    // Done for a slot without items too, so that it still has a standing to write and does not
    // count as a failure.
    standing.worn = rateWornSlot(slot, items, standing.ranked.file(), *arguments.characterClass, formulas,
                                 arguments.withEffectBonus);
    return standing;
}

struct Upgrade {
    qsizetype index;   // into the ranked slot
    int gain;
};

// Walks the ranking from the best item down and gathers those that gain over what is worn, until
// the count is reached or an item gains nothing.
QList<Upgrade> upgradesOf(const Arguments& arguments, const SlotStanding& standing)
{
    QList<Upgrade> upgrades;
    const RankedSlot& ranked = standing.ranked;
    for (qsizetype index = 0; index < ranked.count(); ++index) {
        // A count of 0 sets no limit. The size of the list is tested, not the index, so worn items
        // and items of another race use up none of the count: with a count of 3 the walk may pass
        // five entries to gather three.
        if (arguments.upgradeCount > 0 && upgrades.size() >= arguments.upgradeCount)
            break;
        const RankedEntry& entry = ranked.entry(index);
        // A worn line without a gain is passed over and does not end the walk, since weaker places
        // may still be improved. Say the weakest worn item rates 100 and the ranking begins 150
        // (worn), 140, 90: the 150 is skipped, the 140 is an upgrade, and the 90 ends the walk.
        const std::optional<int> gain = standing.worn.gain(entry.line, entry.rating);
        // Ranked best first: past the first line that gains nothing, none does.
        if (!gain && !standing.worn.isWornLine(entry.line))
            break;
        // An item the race test rejects is left out, but the walk goes on, as a lower one may
        // pass.
        if (gain && (!arguments.race || RecordView(ranked.record(index).toString()).takenForRace(*arguments.race)))
            upgrades.append({index, *gain});
    }
    return upgrades;
}

// With JSON a slot without upgrades still gets its object, with an empty list; as text it gets no
// line at all.
void writeUpgrades(QIODevice& out, const Arguments& arguments, const SlotStanding& standing,
                   const QList<Upgrade>& upgrades)
{
    const WornPlace& weakest = standing.worn.weakest();
    if (arguments.json) {
        QJsonArray list;
        for (const Upgrade& upgrade : upgrades) {
            const RankedEntry& entry = standing.ranked.entry(upgrade.index);
            list.append(QJsonObject{{u"item"_s, recordName(standing.ranked.record(upgrade.index).toString()).toString()},
                                    {u"line"_s, double(entry.line + 1)},
                                    {u"rating"_s, entry.rating},
                                    {u"gain"_s, upgrade.gain}});
        }
        QJsonObject object = wornJson(arguments, standing.worn);
        object.insert(u"upgrades"_s, list);
        writeJson(out, object);
        return;
    }
    const QString caption = slotNumbered(standing.worn.slotNumber).caption;
    // The gain is measured against the weakest place; if that counts as empty, no item is named.
    const QString over = weakest.countsAsEmpty() ? u"an empty place"_s : weakest.item;
    for (const Upgrade& upgrade : upgrades) {
        // The ranked line carries text of the slot file, so it goes out in the encoding of that
        // file, unlike the UTF-8 lines of the other commands here.
        writeLine(out, u"%1: %2 over %3: %4"_s.arg(caption, signedAmount(upgrade.gain), over,
                                                   standing.ranked.rankedLine(upgrade.index)),
                  standing.ranked.encoding());
    }
}

// The comparison as three aligned columns of amounts under the two items' names.
QStringList comparisonText(const Arguments& arguments, const RatingComparison& comparison,
                           const RatingBreakdown& heading)
{
    const QString total = u"Total"_s;
    const QString difference = u"difference"_s;
    // The last row is headed "Total", so the first column is at least that wide even if every
    // subject is shorter.
    qsizetype subjectWidth = total.size();
    for (const TermDifference& term : comparison.terms)
        subjectWidth = std::max(subjectWidth, term.subject.size());
    // The item names head the amount columns, so each column is as wide as its name but not under
    // 7: a name of 4 characters gives 7, one of 12 gives 12.
    const qsizetype firstWidth = std::max<qsizetype>(arguments.itemName.size(), 7);
    const qsizetype secondWidth = std::max<qsizetype>(arguments.secondItem.size(), 7);
    // Subjects are padded on the right and amounts on the left, which lines up the digits. Padding
    // cuts nothing off: an amount wider than its column pushes the rest of its row to the right.
    const auto row = [&](const QString& subject, const QString& first, const QString& second, const QString& change) {
        return u"  %1  %2  %3  %4"_s.arg(subject.leftJustified(subjectWidth), first.rightJustified(firstWidth),
                                         second.rightJustified(secondWidth), change.rightJustified(difference.size()));
    };
    QStringList lines{breakdownHeading(heading),
                      row(QString(), arguments.itemName, arguments.secondItem, difference)};
    for (const TermDifference& term : comparison.terms)
        lines << row(term.subject, signedAmount(term.first), signedAmount(term.second), signedAmount(term.difference()));
    lines << row(total, QString::number(comparison.firstTotal), QString::number(comparison.secondTotal),
                 signedAmount(comparison.difference()));
    return lines;
}

// Each slot a command walks with its worn places, in table order; a slot file that cannot be read is
// named and passed over, and makes the status 1.
int forEachSlot(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas, QIODevice& err,
                const std::function<void(const SlotStanding&)>& write)
{
    // Without the worn set there is nothing to rate in any slot, so the walk does not begin.
    const std::optional<WornSet> worn = readWornOrSay(wornSetPath(appFolder, *arguments.characterClass), err);
    if (!worn)
        return ExitFileError;
    // One failed slot sets the status for good; later slots that succeed do not clear it.
    int status = ExitOk;
    for (const int slot : chosenSlots(arguments)) {
        // The standing lives for one turn of the loop, so write must use it at once and keep no
        // reference to it.
        const std::optional<SlotStanding> standing =
            standingOf(arguments, appFolder, slot, worn->inSlot(slot), formulas, err);
        if (standing)
            write(*standing);
        else
            status = ExitFileError;
    }
    return status;
}

} // namespace

std::optional<WornSet> readWornOrSay(const QString& path, QIODevice& err)
{
    Result<WornSet> worn = readWornSet(path);
    if (!worn) {
        writeError(err, worn.error().message());
        return std::nullopt;
    }
    // Reported before the next line moves the set out of the result; afterwards its unread lines
    // could not be relied on.
    reportUnread(path, worn.value(), err);
    return std::move(worn).value();
}

int changeWorn(const Arguments& arguments, const QString& appFolder, QIODevice& out, QIODevice& err)
{
    const int slot = arguments.slot->number;
    const QString slotPath = slotFilePath(appFolder, slot);
    // Only an item that the slot file holds can be put on. Taking off skips this check, so an item
    // that has since gone from the file can still be removed from the set.
    if (arguments.command == Arguments::Command::Wear) {
        const Result<TextLines> file = readTextFile(slotPath);
        if (!file) {
            writeError(err, file.error().message());
            return ExitFileError;
        }
        if (!findItemRecord(file.value(), arguments.itemName)) {
            writeError(err, u"%1 holds no item named \"%2\""_s.arg(slotPath, arguments.itemName));
            return ExitFileError;
        }
    }
    const QString path = wornSetPath(appFolder, *arguments.characterClass);
    // The edit is handed over as a function for changeWornSet to apply. It captures by reference
    // and so must not be kept beyond this call.
    const WornChange change = [&](WornSet& worn) {
        return arguments.command == Arguments::Command::Wear
                   ? wearItem(worn, slot, arguments.itemName, arguments.replace)
                   : takeOffItem(worn, slot, arguments.itemName);
    };
    // There are two ways to fail: an error of the file comes back as an error, while a change that
    // was declined comes back as a value with a refusal in it. Both end in ExitFileError, but only
    // the second can name unread lines first.
    const Result<WornChangeOutcome> changed = changeWornSet(path, change);
    if (!changed) {
        writeError(err, changed.error().message());
        return ExitFileError;
    }
    reportUnread(path, changed.value().worn, err);
    if (changed.value().refusal) {
        writeError(err, u"%1: %2; nothing is changed"_s.arg(path, *changed.value().refusal));
        return ExitFileError;
    }
    // As the rewritten file reads: a kept line may have taken the place that was freed.
    const QStringList& items = changed.value().worn.inSlot(slot);
    writeLine(out, u"%1: %2"_s.arg(slotNumbered(slot).caption, items.isEmpty() ? u"nothing worn"_s : items.join(u", "_s)),
              Encoding::Utf8);
    // Places the change took are told after the slot's new content, one line each; with none
    // taken, nothing follows.
    for (const TakenPlace& taken : changed.value().taken)
        writeLine(out, takenPlaceText(taken), Encoding::Utf8);
    return ExitOk;
}

int listWorn(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas, QIODevice& out,
             QIODevice& err)
{
    // With JSON each slot is an object on a line of its own, not an element of one array, so the
    // output can be read while the walk goes on.
    return forEachSlot(arguments, appFolder, formulas, err, [&](const SlotStanding& standing) {
        if (arguments.json) {
            writeJson(out, wornJson(arguments, standing.worn));
            return;
        }
        for (const QString& line : wornText(arguments, standing.worn))
            writeLine(out, line, Encoding::Utf8);
    });
}

int listUpgrades(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas, QIODevice& out,
                 QIODevice& err)
{
    return forEachSlot(arguments, appFolder, formulas, err, [&](const SlotStanding& standing) {
        writeUpgrades(out, arguments, standing, upgradesOf(arguments, standing));
    });
}

// Needs only the slot file, not the worn set. Both items are looked up before anything is written,
// so an unknown second name leaves out untouched.
int compareItems(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas, QIODevice& out,
                 QIODevice& err)
{
    const QString path = slotFilePath(appFolder, arguments.slot->number);
    const Result<TextLines> file = readTextFile(path);
    if (!file) {
        writeError(err, file.error().message());
        return ExitFileError;
    }
    const RatingContext context{formulas, *arguments.characterClass, arguments.withEffectBonus};
    QList<RatingBreakdown> breakdowns;
    QJsonArray usable;
    // The order of this pair runs through all that follows: entry 0 of breakdowns and usable
    // belongs to itemName, entry 1 to secondItem.
    for (const QString& item : {arguments.itemName, arguments.secondItem}) {
        const std::optional<qsizetype> line = findItemRecord(file.value(), item);
        if (!line) {
            writeError(err, u"%1 holds no item named \"%2\""_s.arg(path, item));
            return ExitFileError;
        }
        // Rated as a worn place rates it: an item the class may not use counts 0.
        const QString record = file.value().line(*line).toString();
        const bool canUse = RecordView(record).usableBy(context.characterClass);
        usable.append(canUse);
        // A worn place is made up for the item, so that its breakdown comes about the way a worn
        // item's does.
        breakdowns.append(explainWornPlace({item, line, record, canUse, 0}, context));
    }
    const RatingComparison comparison = compareBreakdowns(breakdowns[0], breakdowns[1]);
    if (!arguments.json) {
        for (const QString& line : comparisonText(arguments, comparison, breakdowns[0]))
            writeLine(out, line, Encoding::Utf8);
        // Said after the table, since the zero total of such an item would otherwise have no
        // explanation.
        for (qsizetype index = 0; index < usable.size(); ++index) {
            if (!usable[index].toBool()) {
                writeLine(out, u"%1: not usable by %2, counts 0"_s.arg(index == 0 ? arguments.itemName : arguments.secondItem,
                                                                       context.characterClass.name),
                          Encoding::Utf8);
            }
        }
        return ExitOk;
    }
    QJsonArray terms;
    for (const TermDifference& term : comparison.terms) {
        terms.append(QJsonObject{{u"subject"_s, term.subject}, {u"a"_s, double(term.first)},
                                 {u"b"_s, double(term.second)}, {u"difference"_s, double(term.difference())}});
    }
    // The arrays "items", "usable" and "totals" hold two elements in the same order, which "a" and
    // "b" follow within the terms.
    writeJson(out, {{u"class"_s, context.characterClass.name},
                    {u"slot"_s, arguments.slot->caption},
                    {u"effectBonus"_s, arguments.withEffectBonus},
                    {u"items"_s, QJsonArray{arguments.itemName, arguments.secondItem}},
                    {u"usable"_s, usable},
                    {u"terms"_s, terms},
                    {u"totals"_s, QJsonArray{comparison.firstTotal, comparison.secondTotal}},
                    {u"difference"_s, comparison.difference()}});
    return ExitOk;
}

} // namespace mv::cli

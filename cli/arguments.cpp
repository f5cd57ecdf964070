/*
 * Turns the words of a command line into filled-in Arguments, a request for help or a usage error.
 * parseArguments() finds the command, collectOptions() gathers its options under the rules of two
 * tables, and a check function for the command then converts the values and writes them into the
 * result. The checks rely on what collectOptions() has already refused: options of other commands,
 * repeats and empty values. The first error ends the parse, so the order of the checks decides
 * which one the user sees.
 */
#include "cli/arguments.h"

#include "core/app_folder.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

// Written by hand for the two errors about the command, so a command added to commandTable has to
// be added here as well.
const QString CommandList = u"rank, report, explain, check, wear, take-off, worn, upgrades, compare, character or "
                            u"formulas export|import|show"_s;

// The commands that take two words, "formulas export".
constexpr QLatin1StringView CommandGroup("formulas");

// The values double as indexes into OptionValues, whose array is as long as optionTable. Each
// enumerator therefore needs its own row there, and the numbering must run from 0 without gaps.
enum class Option {
    Class, Race, Count, Slot, File, Item, Line, NoEffect, Json, Data, Formulas, Replace, FormulasLine, Name, Overwrite,
    Versus, VersusLine
};

// The commands an option belongs to, one bit each.
enum CommandBit : unsigned {
    // Distinct powers of two, so that a set of commands is their bitwise or: Rank | Explain is 1 +
    // 4 = 5. A new command takes the next free power, 8192.
    Rank = 1, Report = 2, Explain = 4, Check = 8, Wear = 16, TakeOff = 32, Worn = 64, Upgrades = 128, Compare = 256,
    FormulasExport = 512, FormulasImport = 1024, FormulasShow = 2048, Character = 4096
};
// Serves twice: it lists the commands that accept --class, and parseArguments() demands --class
// for the same ones. Adding a command here makes the class mandatory for it.
constexpr unsigned Rating = Rank | Report | Explain | Wear | TakeOff | Worn | Upgrades | Compare | Character;
// The commands that read a formula set, by --formulas or --formulas-line.
constexpr unsigned ReadsFormulas = Rating | FormulasExport | FormulasShow;

// One option: its spelling with the dashes, whether a value goes with it, and the commands that
// accept it. A row that leaves out twiceFor lets the option be given once.
struct OptionRule {
    Option option;
    QLatin1StringView name;
    bool takesValue;
    unsigned commands;
    unsigned twiceFor = 0;   // the commands that take it twice
};

// Rows are found by name, so their order is free, but their number is not: it also sizes the array
// in OptionValues. A size larger than the rows written would fill the rest with empty names.
constexpr std::array<OptionRule, 17> optionTable{{
    {Option::Class, QLatin1StringView("--class"), true, Rating},
    {Option::Race, QLatin1StringView("--race"), true, Report | Upgrades | Character},
    {Option::Count, QLatin1StringView("--count"), true, Report | Upgrades},
    {Option::Slot, QLatin1StringView("--slot"), true, Rank | Explain | Check | Wear | TakeOff | Upgrades | Compare},
    {Option::File, QLatin1StringView("--file"), true, Rank | Explain | Check},
    {Option::Item, QLatin1StringView("--item"), true, Explain | Wear | TakeOff | Compare, Compare},
    {Option::Line, QLatin1StringView("--line"), true, Explain},
    {Option::NoEffect, QLatin1StringView("--no-effect"), false, Rank | Explain | Upgrades | Compare | Character},
    {Option::Json, QLatin1StringView("--json"), false, Rank | Explain | Worn | Upgrades | Compare | Character},
    {Option::Data, QLatin1StringView("--data"), true, Rating | Check | FormulasExport | FormulasImport | FormulasShow},
    {Option::Formulas, QLatin1StringView("--formulas"), true, ReadsFormulas},
    {Option::Replace, QLatin1StringView("--replace"), true, Wear},
    {Option::FormulasLine, QLatin1StringView("--formulas-line"), true, ReadsFormulas},
    {Option::Name, QLatin1StringView("--name"), true, FormulasExport | FormulasImport},
    {Option::Overwrite, QLatin1StringView("--overwrite"), false, FormulasImport},
    {Option::Versus, QLatin1StringView("--versus"), true, Rank},
    {Option::VersusLine, QLatin1StringView("--versus-line"), true, Rank},
}};

// Ties a command to the text that selects it and to its bit in the option masks. The name of a
// group command holds both words with one space between, as parseArguments() joins them.
struct CommandName {
    Arguments::Command command;
    QLatin1StringView name;
    unsigned bit;
};

constexpr std::array<CommandName, 13> commandTable{{
    {Arguments::Command::Rank, QLatin1StringView("rank"), Rank},
    {Arguments::Command::Report, QLatin1StringView("report"), Report},
    {Arguments::Command::Explain, QLatin1StringView("explain"), Explain},
    {Arguments::Command::Check, QLatin1StringView("check"), Check},
    {Arguments::Command::Wear, QLatin1StringView("wear"), Wear},
    {Arguments::Command::TakeOff, QLatin1StringView("take-off"), TakeOff},
    {Arguments::Command::Worn, QLatin1StringView("worn"), Worn},
    {Arguments::Command::Upgrades, QLatin1StringView("upgrades"), Upgrades},
    {Arguments::Command::Compare, QLatin1StringView("compare"), Compare},
    {Arguments::Command::FormulasExport, QLatin1StringView("formulas export"), FormulasExport},
    {Arguments::Command::FormulasImport, QLatin1StringView("formulas import"), FormulasImport},
    {Arguments::Command::FormulasShow, QLatin1StringView("formulas show"), FormulasShow},
    {Arguments::Command::Character, QLatin1StringView("character"), Character},
}};

// The search result is dereferenced at once, so every Command value must have a row in
// commandTable.
const CommandName& commandEntry(Arguments::Command command)
{
    return *std::find_if(commandTable.begin(), commandTable.end(),
                         [command](const CommandName& entry) { return entry.command == command; });
}

// The match is exact, with case and without abbreviations: "--cl" finds nothing. The null result
// becomes the "unknown option" error in collectOptions().
const OptionRule* optionByName(QStringView name)
{
    for (const OptionRule& rule : optionTable) {
        if (rule.name == name)
            return &rule;
    }
    return nullptr;
}

QString commandName(Arguments::Command command)
{
    return commandEntry(command).name;
}

// For example --versus has the mask 1: with rank (bit 1) the result is 1 and it is allowed, with
// explain (bit 4) it is 0 and it is refused.
bool allowedFor(const OptionRule& rule, Arguments::Command command)
{
    return (rule.commands & commandEntry(command).bit) != 0;
}

// Only --item sets twiceFor, to Compare (256). With compare 256 & 256 is not 0, which gives 2;
// with wear 256 & 16 is 0, which gives 1.
int timesAllowed(const OptionRule& rule, Arguments::Command command)
{
    return (rule.twiceFor & commandEntry(command).bit) != 0 ? 2 : 1;
}

// The values of each option given, in their order; a switch holds the empty text.
class OptionValues {
public:
    // Looks at the number of values, not at their text, so a switch stored as an empty text still
    // counts as given.
    bool contains(Option option) const { return !m_values[size_t(option)].isEmpty(); }
    // The first value, or an empty text when the option was not given. That lets the checks assign
    // it without asking contains() first.
    QString value(Option option) const { return m_values[size_t(option)].value(0); }
    const QStringList& values(Option option) const { return m_values[size_t(option)]; }
    void insert(Option option, const QString& value) { m_values[size_t(option)].append(value); }

private:
    std::array<QStringList, optionTable.size()> m_values;
};

// Splits "--name value", "--name=value" and bare switches into one value per option, from the argument
// `first` on; formulas import takes one argument that is no option, the line.
std::variant<OptionValues, UsageError> collectOptions(const QStringList& arguments, qsizetype first,
                                                      Arguments::Command command, std::optional<QString>& line)
{
    OptionValues values;
    // The body moves index on by one more when a value stands in an argument of its own.
    for (qsizetype index = first; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        // Whatever lacks the two dashes lands here, a single-dash word such as "-x" too. Only
        // formulas import takes one, and a second is refused because line is already set.
        if (!argument.startsWith(u"--"_s)) {
            if (command != Arguments::Command::FormulasImport || line)
                return UsageError{u"unexpected argument \"%1\""_s.arg(argument)};
            line = argument;
            continue;
        }
        // Only the first equals sign splits, so a value may hold more of them:
        // "--formulas-line=A=1" gives the name "--formulas-line" and the value "A=1".
        const qsizetype equals = argument.indexOf(u'=');
        const QStringView name = equals < 0 ? QStringView(argument) : QStringView(argument).left(equals);
        const OptionRule* rule = optionByName(name);
        // An option that exists but belongs to other commands gets the same error as one that does
        // not exist. The check functions can thus count on seeing only options of their command.
        if (!rule || !allowedFor(*rule, command))
            return UsageError{u"unknown option %1 for %2"_s.arg(name, commandName(command))};
        // Tested before the value is stored: a second --slot fails at 1 >= 1, while compare takes
        // a second --item (1 < 2) and fails on the third.
        if (values.values(rule->option).size() >= timesAllowed(*rule, command))
            return UsageError{timesAllowed(*rule, command) == 1
                                  ? u"%1 is given more than once"_s.arg(rule->name)
                                  : u"%1 is given more than twice"_s.arg(rule->name)};

        QString value;
        if (!rule->takesValue) {
            if (equals >= 0)
                return UsageError{u"%1 takes no value"_s.arg(rule->name)};
        } else if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (index + 1 < arguments.size()) {
            // The next argument is the value whatever it looks like: in "--item --json" the item's
            // name is "--json" and no switch is set. As the last argument, an option gets no value
            // and fails below.
            value = arguments[++index];
        }
        // Covers a missing value as well as "--item=" and an empty argument. From here on, an
        // empty text from value() for such an option means that it was not given.
        if (rule->takesValue && value.isEmpty())
            return UsageError{u"%1 needs a value"_s.arg(rule->name)};
        values.insert(rule->option, value);
    }
    return values;
}

// --slot or --file: exactly one of them, or, where neither may be given, at most one.
std::optional<UsageError> checkSlotOrFile(const OptionValues& values, Arguments& result, bool required)
{
    const bool bySlot = values.contains(Option::Slot);
    const bool byFile = values.contains(Option::File);
    // The two are equal when both or neither are given, so one comparison refuses both cases.
    if (required && bySlot == byFile)
        return UsageError{u"%1 needs exactly one of --slot and --file"_s.arg(commandName(result.command))};
    // Reached with both given only when neither is required, as the test above has caught that
    // case otherwise.
    if (bySlot && byFile)
        return UsageError{u"%1 takes at most one of --slot and --file"_s.arg(commandName(result.command))};
    if (bySlot) {
        const QString caption = values.value(Option::Slot);
        result.slot = vocabulary::fileSlotByCaption(caption);
        if (!result.slot)
            return UsageError{u"unknown slot \"%1\" (%2)"_s.arg(caption, vocabulary::fileSlotCaptions())};
    } else {
        // Also runs when neither was given. slotFile is then empty and slot stays unset, which is
        // how check without a slot or a file comes through.
        result.slotFile = values.value(Option::File);
    }
    return std::nullopt;
}

// Shared by rank and explain, which choose their file and their rating variant alike. The effect
// bonus is on unless --no-effect switches it off.
std::optional<UsageError> checkRank(const OptionValues& values, Arguments& result)
{
    if (std::optional<UsageError> error = checkSlotOrFile(values, result, true))
        return error;
    result.withEffectBonus = !values.contains(Option::NoEffect);
    return std::nullopt;
}

// rank: the reference set it is compared with, and JSON only for a comparison.
std::optional<UsageError> checkRankVersus(const OptionValues& values, Arguments& result)
{
    if (std::optional<UsageError> error = checkRank(values, result))
        return error;
    if (values.contains(Option::Versus) && values.contains(Option::VersusLine))
        return UsageError{u"rank takes at most one of --versus and --versus-line"_s};
    result.versusFile = values.value(Option::Versus);
    result.versusLine = values.value(Option::VersusLine);
    result.json = values.contains(Option::Json);
    // Asks the result and not the option values, so the reference set has to be stored in it
    // before this line.
    if (result.json && !result.versus())
        return UsageError{u"rank takes --json only with --versus or --versus-line"_s};
    return std::nullopt;
}

std::optional<UsageError> checkExplain(const OptionValues& values, Arguments& result)
{
    if (std::optional<UsageError> error = checkRank(values, result))
        return error;
    const bool byItem = values.contains(Option::Item);
    // Equal means both or neither, and explain needs exactly one way to pick its records.
    if (byItem == values.contains(Option::Line))
        return UsageError{u"explain needs exactly one of --item and --line"_s};
    if (byItem) {
        result.itemName = values.value(Option::Item);
    } else {
        const QString text = values.value(Option::Line);
        bool ok = false;
        result.lineNumber = text.toInt(&ok);
        // Comparing with the number written back accepts only the plain form: "07" and "+7" both
        // convert to 7 but differ from "7" and are refused. "0" converts too and fails the lower
        // bound.
        if (!ok || result.lineNumber < 1 || text != QString::number(result.lineNumber))
            return UsageError{u"--line must be a line number from 1 on, not \"%1\""_s.arg(text)};
    }
    result.json = values.contains(Option::Json);
    return std::nullopt;
}

// Callers make sure that --race was given, since without it an empty name would be looked up and
// reported as unknown.
std::optional<UsageError> checkRace(const OptionValues& values, Arguments& result)
{
    const QString raceName = values.value(Option::Race);
    result.race = vocabulary::raceByName(raceName);
    if (!result.race)
        return UsageError{u"unknown race \"%1\" (a race name as in the race table, such as \"Dark Elf\")"_s
                              .arg(raceName)};
    return std::nullopt;
}

std::optional<UsageError> checkReport(const OptionValues& values, Arguments& result)
{
    // Both options are checked for presence before either value is looked at, so a missing --count
    // is reported ahead of an unknown race.
    if (!values.contains(Option::Race))
        return UsageError{u"report needs --race"_s};
    if (!values.contains(Option::Count))
        return UsageError{u"report needs --count"_s};
    if (std::optional<UsageError> error = checkRace(values, result))
        return error;
    // Kept as text because "All" is one of the choices, unlike the count of upgrades, which is a
    // number.
    result.count = values.value(Option::Count);
    if (!vocabulary::countChoices().contains(result.count))
        return UsageError{u"--count must be 1 to 10 or All, not \"%1\""_s.arg(result.count)};
    return std::nullopt;
}

// --slot naming one of the slots that have a file.
std::optional<UsageError> checkSlot(const OptionValues& values, Arguments& result, bool required)
{
    if (required && !values.contains(Option::Slot))
        return UsageError{u"%1 needs --slot"_s.arg(commandName(result.command))};
    // The commands that come here do not accept --file, so collectOptions() has refused it already
    // and checkSlotOrFile() only has the caption to look up. Without --slot the result's slot
    // stays unset.
    return values.contains(Option::Slot) ? checkSlotOrFile(values, result, false) : std::nullopt;
}

// wear and take-off: the slot and the item; wear may name the worn item it replaces.
std::optional<UsageError> checkWornChange(const OptionValues& values, Arguments& result)
{
    if (std::optional<UsageError> error = checkSlot(values, result, true))
        return error;
    if (!values.contains(Option::Item))
        return UsageError{u"%1 needs --item"_s.arg(commandName(result.command))};
    result.itemName = values.value(Option::Item);
    // Assigned only when given, so that replace otherwise keeps its initial state. For take-off
    // that is always so, because its options do not include --replace.
    if (values.contains(Option::Replace))
        result.replace = values.value(Option::Replace);
    return std::nullopt;
}

// Nothing here is mandatory: a slot, race or count that is not given leaves its field as Arguments
// set it up.
std::optional<UsageError> checkUpgrades(const OptionValues& values, Arguments& result)
{
    if (std::optional<UsageError> error = checkSlot(values, result, false))
        return error;
    if (values.contains(Option::Race)) {
        if (std::optional<UsageError> error = checkRace(values, result))
            return error;
    }
    if (values.contains(Option::Count)) {
        const QString text = values.value(Option::Count);
        bool ok = false;
        result.upgradeCount = text.toInt(&ok);
        // The same plain-number rule as for --line. There is no upper limit but that of int, so 25
        // is accepted here though report would refuse it; "All" does not convert and is an error.
        if (!ok || result.upgradeCount < 1 || text != QString::number(result.upgradeCount))
            return UsageError{u"--count must be a whole number from 1 on, not \"%1\""_s.arg(text)};
    }
    result.withEffectBonus = !values.contains(Option::NoEffect);
    result.json = values.contains(Option::Json);
    return std::nullopt;
}

// --formulas or --formulas-line, at most one of them.
std::optional<UsageError> checkFormulas(const OptionValues& values, Arguments& result)
{
    if (values.contains(Option::Formulas) && values.contains(Option::FormulasLine))
        return UsageError{u"%1 takes at most one of --formulas and --formulas-line"_s.arg(commandName(result.command))};
    // At most one of the two is filled after the test above, and both are empty when neither
    // option was given.
    result.formulaFile = values.value(Option::Formulas);
    result.formulaLine = values.value(Option::FormulasLine);
    return std::nullopt;
}

std::optional<UsageError> checkFormulasImport(const OptionValues& values, Arguments& result)
{
    if (values.contains(Option::Name)) {
        const QString name = values.value(Option::Name);
        // collectOptions() has refused an empty name, but one of blanks only gets through it and
        // is caught here. The trimming is for the test alone: the name is kept as it was typed.
        if (name.trimmed().isEmpty())
            return UsageError{u"--name needs a value"_s};
        // The name becomes that of a file in the formula folder, so it is tested before it is
        // stored in the result.
        if (leavesFormulaFolder(name))
            return UsageError{QString(), LeavesFormulaFolderText.toString()};
        result.setName = name;
    }
    result.overwrite = values.contains(Option::Overwrite);
    return std::nullopt;
}

std::optional<UsageError> checkCompare(const OptionValues& values, Arguments& result)
{
    if (std::optional<UsageError> error = checkSlot(values, result, true))
        return error;
    const QStringList& items = values.values(Option::Item);
    // More than two cannot arrive, as collectOptions() stops at the third; this catches none and
    // one.
    if (items.size() != 2)
        return UsageError{u"compare needs --item twice, once for each item"_s};
    // The order on the command line is kept: the first --item is the first side of the comparison,
    // the second --item the other.
    result.itemName = items[0];
    result.secondItem = items[1];
    result.withEffectBonus = !values.contains(Option::NoEffect);
    result.json = values.contains(Option::Json);
    return std::nullopt;
}

// character: a race the upgrades must suit, and the rating variant.
std::optional<UsageError> checkCharacter(const OptionValues& values, Arguments& result)
{
    // The race is optional here, and checkRace() must not be called without one.
    if (values.contains(Option::Race)) {
        if (std::optional<UsageError> error = checkRace(values, result))
            return error;
    }
    result.withEffectBonus = !values.contains(Option::NoEffect);
    result.json = values.contains(Option::Json);
    return std::nullopt;
}

} // namespace

QString usageText()
{
    // Adjacent literals are joined before the suffix applies, so the u on the first piece and the
    // _s on the last cover the whole block. The slot captions come from the vocabulary at each
    // call, but commands and options are written out by hand and have to follow the tables above.
    return u"usage: mvcalc-cli rank --class CLASS (--slot SLOT | --file PATH) [--no-effect] [--data DIR] [FORMULAS]\n"
        "                       [(--versus FILE | --versus-line LINE) [--json]]\n"
        "       mvcalc-cli report --class CLASS --race RACE --count N|All [--data DIR] [FORMULAS]\n"
        "       mvcalc-cli explain --class CLASS (--slot SLOT | --file PATH) (--item NAME | --line N) [--no-effect]\n"
        "                          [--json] [--data DIR] [FORMULAS]\n"
        "       mvcalc-cli check [--data DIR] [--slot SLOT | --file PATH]\n"
        "       mvcalc-cli wear --class CLASS --slot SLOT --item NAME [--replace NAME] [--data DIR] [FORMULAS]\n"
        "       mvcalc-cli take-off --class CLASS --slot SLOT --item NAME [--data DIR] [FORMULAS]\n"
        "       mvcalc-cli worn --class CLASS [--json] [--data DIR] [FORMULAS]\n"
        "       mvcalc-cli upgrades --class CLASS [--race RACE] [--slot SLOT] [--count N] [--no-effect] [--json]\n"
        "                           [--data DIR] [FORMULAS]\n"
        "       mvcalc-cli compare --class CLASS --slot SLOT --item A --item B [--no-effect] [--json]\n"
        "                          [--data DIR] [FORMULAS]\n"
        "       mvcalc-cli formulas export [FORMULAS] [--name NAME] [--data DIR]\n"
        "       mvcalc-cli formulas import [--name NAME] [--overwrite] [--data DIR] [LINE]\n"
        "       mvcalc-cli formulas show [FORMULAS] [--data DIR]\n"
        "       mvcalc-cli character --class CLASS [--race RACE] [--no-effect] [--json] [--data DIR] [FORMULAS]\n"
        "FORMULAS is --formulas FILE or --formulas-line LINE (the standard formula file without either)\n"
        "SLOT is one of "_s + vocabulary::fileSlotCaptions() + u" (in any case)\n"
        "\n"
        "rank      the usable items of a slot file, best first (with effect bonus unless --no-effect); with\n"
        "          --versus, each line followed by a tab and \"(A: #RANK RATING, move +N)\": its rank and rating\n"
        "          under the formula file FILE (or the formula line LINE), and how many places it climbed (+)\n"
        "          or fell (-) from there; --json writes one object a line instead\n"
        "report    the best items of every slot file for a class and race\n"
        "explain   how the rating of a record comes about, term by term, each named by the formula entry\n"
        "          that gives it, as the formulas window labels it (STR, Magic, Effect 2); --line counts the\n"
        "          file's lines from 1, --item takes every line of that exact item name; --json writes one\n"
        "          object a line\n"
        "check     every piece of the slot files that no rule reads, or reads differently than it looks,\n"
        "          as FILE:LINE: PIECE: REASON, then a summary; all of itemdata/ without --slot or --file;\n"
        "          a line repeating an earlier line's item name too (the first line is the item's record)\n"
        "wear      puts an item of the slot file on, in the class's worn set (worn/CLASS.txt); Ear, Ring and\n"
        "          Wrist hold two: when both are taken, --replace names the one it takes the place of\n"
        "take-off  takes a worn item off, one missing from the slot file too; both print the slot as the\n"
        "          rewritten file reads, naming a kept line that took the freed place\n"
        "worn      each slot's worn items with their ratings (with effect bonus); missing ones marked\n"
        "upgrades  per slot, the usable items that rate higher than the slot's weakest worn item (an empty\n"
        "          place rates 0), best first, each with its gain; at most --count a slot; with --race only\n"
        "          what the race may use; a slot where nothing is worn has none\n"
        "compare   the breakdowns of two items of a slot side by side, term by term, with the differences;\n"
        "          an item the class may not use counts 0, as a worn one does\n"
        "character the whole character: per place (Ear, Ring and Wrist twice) the worn item, its rating, the\n"
        "          best upgrade, its rating and gain, tab-separated; the totals worn and with upgrades; the\n"
        "          sums of the stats worn; then the next changes, gain descending; with --race only upgrades\n"
        "          the race may use; --json writes one object\n"
        "formulas export  the formula set as one line to share, naming the entries that differ from the\n"
        "          built-in set: (mvcalc-formulas 1 \"NAME\": WAR.STR=+25; NoRent=-40; ); NAME is the\n"
        "          file's name without .for unless --name gives one (none for the standard file)\n"
        "formulas import  writes the line (standard input without LINE) as the formula file NAME.for of\n"
        "          the formula folder, NAME the line's own unless --name gives one; an existing file is\n"
        "          replaced only with --overwrite\n"
        "formulas show  the set as a table, tab-separated: the stat captions, a row a class, then a line\n"
        "          a shared entry\n"
        "\n"
        "exit status: 0 done (check: no findings), 1 a file cannot be read or written, an item is not there\n"
        "(check: findings; wear, take-off: the change cannot be made; a formula line does not read;\n"
        "formulas import: the file exists; character: a slot file, after the whole plan), 2 bad arguments\n"_s;
}

// Puts the notes on the data folder and on escaping after the usage text, so a change to a
// command's syntax belongs in usageText() and shows up here too. Backslashes are doubled in the
// literal: "\\xHH" is printed as \xHH.
QString helpText()
{
    return usageText() + u"\n"
        "--data DIR names the folder that holds formula/standard.for, itemdata/ and help.txt. Without it the\n"
        "folder is the one the window uses: the program's own folder when it holds an itemdata folder (a build\n"
        "or a portable copy), otherwise the user's data folder ($XDG_DATA_HOME/mvcalc, by default\n"
        "~/.local/share/mvcalc), which the first start creates and fills with the installed share/mvcalc files\n"
        "it lacks, never over a file that is there.\n"
        "\n"
        "The ranked lines of rank and report are written as the file holds them, --json and the line of\n"
        "formulas export as their formats escape them; any other text from a file or the command line writes\n"
        "a control character as \\xHH and a backslash as \\\\. File names are written by their own bytes.\n"
        "\n"
        "mvcalc-cli --version writes the program's version.\n"_s;
}

// The list must start with the command itself, without the program's name. Exactly one alternative
// comes back, and Arguments only when every check has passed.
ParsedArguments parseArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return UsageError{u"no command given (%1)"_s.arg(CommandList)};
    const QString& commandText = arguments.first();
    // Help is recognised only as the first argument; "rank --help" goes on to collectOptions() and
    // ends as an unknown option.
    if (commandText == u"--help"_s || commandText == u"-h"_s)
        return HelpRequest{};

    Arguments result;
    const bool inGroup = commandText == CommandGroup;
    // Has to precede the line below, which reads the second argument.
    if (inGroup && arguments.size() < 2)
        return UsageError{u"formulas needs export, import or show"_s};
    // Joins the two words as commandTable spells them: "formulas" and "show" become "formulas
    // show". A lone "formulas" never gets this far.
    const QString wanted = inGroup ? commandText + u' ' + arguments[1] : commandText;
    const auto command = std::find_if(commandTable.begin(), commandTable.end(),
                                      [&wanted](const CommandName& entry) { return entry.name == wanted; });
    if (command == commandTable.end())
        return UsageError{inGroup ? u"unknown command \"%1\" (formulas export, import or show)"_s.arg(wanted)
                                  : u"unknown command \"%1\" (%2)"_s.arg(commandText, CommandList)};
    result.command = command->command;

    // Options start after the command's words, at 2 for a group command and at 1 otherwise. The
    // imported line goes straight into the result, as it belongs to no option.
    auto collected = collectOptions(arguments, inGroup ? 2 : 1, result.command, result.importedLine);
    if (auto* error = std::get_if<UsageError>(&collected))
        return *error;
    // A reference into collected, which therefore has to live until the end of the function.
    const OptionValues& values = std::get<OptionValues>(collected);

    // Comes before the command's own checks, so a missing class is reported ahead of a missing
    // slot or item. For the other commands --class was refused as unknown, because its table row
    // uses the same mask.
    if ((command->bit & Rating) != 0) {
        if (!values.contains(Option::Class))
            return UsageError{u"%1 needs --class"_s.arg(commandName(result.command))};
        const QString className = values.value(Option::Class);
        result.characterClass = vocabulary::classByName(className);
        if (!result.characterClass)
            return UsageError{
                u"unknown class \"%1\" (a class name as in the class table, such as Wizzard)"_s
                    .arg(className)};
    }

    std::optional<UsageError> error;
    // There is no default case, so a compiler that checks switches over enums can point out a
    // command without a branch.
    switch (result.command) {
    case Arguments::Command::Rank:
        error = checkRankVersus(values, result);
        break;
    case Arguments::Command::Report:
        error = checkReport(values, result);
        break;
    case Arguments::Command::Explain:
        error = checkExplain(values, result);
        break;
    case Arguments::Command::Check:
        // Not required: without a slot or a file both fields stay unset or empty, and only giving
        // both is an error.
        error = checkSlotOrFile(values, result, false);
        break;
    case Arguments::Command::Wear:
    case Arguments::Command::TakeOff:
        error = checkWornChange(values, result);
        break;
    case Arguments::Command::Worn:
        // Nothing can be refused here, since --json is a switch and the other options of worn are
        // dealt with outside the switch.
        result.json = values.contains(Option::Json);
        break;
    case Arguments::Command::Upgrades:
        error = checkUpgrades(values, result);
        break;
    case Arguments::Command::Compare:
        error = checkCompare(values, result);
        break;
    case Arguments::Command::Character:
        error = checkCharacter(values, result);
        break;
    case Arguments::Command::FormulasExport:
        // Export takes the name as typed; the tests for blanks and for the folder belong to
        // import, where the name becomes a file's.
        if (values.contains(Option::Name))
            result.setName = values.value(Option::Name);
        break;
    case Arguments::Command::FormulasImport:
        error = checkFormulasImport(values, result);
        break;
    // Its options are --data, --formulas and --formulas-line, and all three are read after the
    // switch.
    case Arguments::Command::FormulasShow:
        break;
    }
    // Skipped after an error, which would otherwise be overwritten. Check and formulas import pass
    // through as well: they accept neither option, so both texts end up empty.
    if (!error)
        error = checkFormulas(values, result);
    if (error)
        return *error;
    // Empty exactly when --data was not given, because an empty value was refused while
    // collecting.
    result.dataFolder = values.value(Option::Data);
    return result;
}

} // namespace mv::cli

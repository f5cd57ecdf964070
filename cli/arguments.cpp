#include "cli/arguments.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

enum class Option { Class, Race, Count, Slot, File, Item, Line, NoEffect, Json, Data, Formulas };

// The commands an option belongs to, one bit each.
enum CommandBit : unsigned { Rank = 1, Report = 2, Explain = 4, Check = 8 };

struct OptionRule {
    Option option;
    QLatin1StringView name;
    bool takesValue;
    unsigned commands;
};

constexpr std::array<OptionRule, 11> optionTable{{
    {Option::Class, QLatin1StringView("--class"), true, Rank | Report | Explain},
    {Option::Race, QLatin1StringView("--race"), true, Report},
    {Option::Count, QLatin1StringView("--count"), true, Report},
    {Option::Slot, QLatin1StringView("--slot"), true, Rank | Explain | Check},
    {Option::File, QLatin1StringView("--file"), true, Rank | Explain | Check},
    {Option::Item, QLatin1StringView("--item"), true, Explain},
    {Option::Line, QLatin1StringView("--line"), true, Explain},
    {Option::NoEffect, QLatin1StringView("--no-effect"), false, Rank | Explain},
    {Option::Json, QLatin1StringView("--json"), false, Explain},
    {Option::Data, QLatin1StringView("--data"), true, Rank | Report | Explain | Check},
    {Option::Formulas, QLatin1StringView("--formulas"), true, Rank | Report | Explain},
}};

struct CommandName {
    Arguments::Command command;
    QLatin1StringView name;
    unsigned bit;
};

constexpr std::array<CommandName, 4> commandTable{{
    {Arguments::Command::Rank, QLatin1StringView("rank"), Rank},
    {Arguments::Command::Report, QLatin1StringView("report"), Report},
    {Arguments::Command::Explain, QLatin1StringView("explain"), Explain},
    {Arguments::Command::Check, QLatin1StringView("check"), Check},
}};

const CommandName& commandEntry(Arguments::Command command)
{
    return *std::find_if(commandTable.begin(), commandTable.end(),
                         [command](const CommandName& entry) { return entry.command == command; });
}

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

bool allowedFor(const OptionRule& rule, Arguments::Command command)
{
    return (rule.commands & commandEntry(command).bit) != 0;
}

// The value of each option given; a switch holds the empty text.
class OptionValues {
public:
    bool contains(Option option) const { return m_values[size_t(option)].has_value(); }
    QString value(Option option) const { return m_values[size_t(option)].value_or(QString()); }
    void insert(Option option, const QString& value) { m_values[size_t(option)] = value; }

private:
    std::array<std::optional<QString>, optionTable.size()> m_values;
};

// Splits "--name value", "--name=value" and bare switches into one value per option.
std::variant<OptionValues, UsageError> collectOptions(const QStringList& arguments, Arguments::Command command)
{
    OptionValues values;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        if (!argument.startsWith(u"--"_s))
            return UsageError{u"unexpected argument \"%1\""_s.arg(argument)};
        const qsizetype equals = argument.indexOf(u'=');
        const QStringView name = equals < 0 ? QStringView(argument) : QStringView(argument).left(equals);
        const OptionRule* rule = optionByName(name);
        if (!rule || !allowedFor(*rule, command))
            return UsageError{u"unknown option %1 for %2"_s.arg(name, commandName(command))};
        if (values.contains(rule->option))
            return UsageError{u"%1 is given more than once"_s.arg(rule->name)};

        QString value;
        if (!rule->takesValue) {
            if (equals >= 0)
                return UsageError{u"%1 takes no value"_s.arg(rule->name)};
        } else if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (index + 1 < arguments.size()) {
            value = arguments[++index];
        }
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
    if (required && bySlot == byFile)
        return UsageError{u"%1 needs exactly one of --slot and --file"_s.arg(commandName(result.command))};
    if (bySlot && byFile)
        return UsageError{u"%1 takes at most one of --slot and --file"_s.arg(commandName(result.command))};
    if (bySlot) {
        const QString caption = values.value(Option::Slot);
        result.slot = vocabulary::fileSlotByCaption(caption);
        if (!result.slot)
            return UsageError{u"unknown slot \"%1\" (Ear, Neck, Face, Head, Ring, Wrist, Arms, Hand, "
                                             "Back, Chest, Legs, Feet, Shoulder, Waist or Shield)"_s.arg(caption)};
    } else {
        result.slotFile = values.value(Option::File);
    }
    return std::nullopt;
}

std::optional<UsageError> checkRank(const OptionValues& values, Arguments& result)
{
    if (std::optional<UsageError> error = checkSlotOrFile(values, result, true))
        return error;
    result.withEffectBonus = !values.contains(Option::NoEffect);
    return std::nullopt;
}

std::optional<UsageError> checkExplain(const OptionValues& values, Arguments& result)
{
    if (std::optional<UsageError> error = checkRank(values, result))
        return error;
    const bool byItem = values.contains(Option::Item);
    if (byItem == values.contains(Option::Line))
        return UsageError{u"explain needs exactly one of --item and --line"_s};
    if (byItem) {
        result.itemName = values.value(Option::Item);
    } else {
        const QString text = values.value(Option::Line);
        bool ok = false;
        result.lineNumber = text.toInt(&ok);
        if (!ok || result.lineNumber < 1 || text != QString::number(result.lineNumber))
            return UsageError{u"--line must be a line number from 1 on, not \"%1\""_s.arg(text)};
    }
    result.json = values.contains(Option::Json);
    return std::nullopt;
}

std::optional<UsageError> checkReport(const OptionValues& values, Arguments& result)
{
    if (!values.contains(Option::Race))
        return UsageError{u"report needs --race"_s};
    if (!values.contains(Option::Count))
        return UsageError{u"report needs --count"_s};
    const QString raceName = values.value(Option::Race);
    result.race = vocabulary::raceByName(raceName);
    if (!result.race)
        return UsageError{u"unknown race \"%1\" (a race name as in the race table, such as \"Dark Elf\")"_s
                              .arg(raceName)};
    result.count = values.value(Option::Count);
    if (!vocabulary::countChoices().contains(result.count))
        return UsageError{u"--count must be 1 to 10 or All, not \"%1\""_s.arg(result.count)};
    return std::nullopt;
}

} // namespace

QString usageText()
{
    return u"usage: mvcalc-cli rank --class CLASS (--slot SLOT | --file PATH) [--no-effect] [--data DIR] [--formulas FILE]\n"
        "       mvcalc-cli report --class CLASS --race RACE --count N|All [--data DIR] [--formulas FILE]\n"
        "       mvcalc-cli explain --class CLASS (--slot SLOT | --file PATH) (--item NAME | --line N) [--no-effect]\n"
        "                          [--json] [--data DIR] [--formulas FILE]\n"
        "       mvcalc-cli check [--data DIR] [--slot SLOT | --file PATH]\n"
        "\n"
        "rank      the usable items of a slot file, best first (with effect bonus unless --no-effect)\n"
        "report    the best items of every slot file for a class and race\n"
        "explain   how the rating of a record comes about, term by term; --line counts the file's lines\n"
        "          from 1, --item takes every line of that exact item name; --json writes one object a line\n"
        "check     every piece of the slot files that no rule reads, or reads differently than it looks,\n"
        "          as FILE:LINE: PIECE: REASON, then a summary; all of itemdata/ without --slot or --file\n"
        "\n"
        "exit status: 0 done (check: no findings), 1 a file cannot be read or an item is not there\n"
        "(check: findings), 2 bad arguments\n"_s;
}

QString helpText()
{
    return usageText() + u"\n"
        "--data DIR names the folder that holds formula/standard.for, itemdata/ and help.txt. Without it the\n"
        "folder is the one the window uses: the program's own folder when it holds an itemdata folder (a build\n"
        "or a portable copy), otherwise the user's data folder ($XDG_DATA_HOME/mvcalc, by default\n"
        "~/.local/share/mvcalc), which the first start creates and fills with the installed share/mvcalc files\n"
        "it lacks, never over a file that is there.\n"
        "\n"
        "mvcalc-cli --version writes the program's version.\n"_s;
}

ParsedArguments parseArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return UsageError{u"no command given (rank, report, explain or check)"_s};
    const QString& commandText = arguments.first();
    if (commandText == u"--help"_s || commandText == u"-h"_s)
        return HelpRequest{};

    Arguments result;
    const auto command = std::find_if(commandTable.begin(), commandTable.end(),
                                      [&commandText](const CommandName& entry) { return entry.name == commandText; });
    if (command == commandTable.end())
        return UsageError{
            u"unknown command \"%1\" (rank, report, explain or check)"_s.arg(commandText)};
    result.command = command->command;

    auto collected = collectOptions(arguments, result.command);
    if (auto* error = std::get_if<UsageError>(&collected))
        return *error;
    const OptionValues& values = std::get<OptionValues>(collected);

    if (result.command != Arguments::Command::Check) {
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
    switch (result.command) {
    case Arguments::Command::Rank:
        error = checkRank(values, result);
        break;
    case Arguments::Command::Report:
        error = checkReport(values, result);
        break;
    case Arguments::Command::Explain:
        error = checkExplain(values, result);
        break;
    case Arguments::Command::Check:
        error = checkSlotOrFile(values, result, false);
        break;
    }
    if (error)
        return *error;
    result.dataFolder = values.value(Option::Data);
    result.formulaFile = values.value(Option::Formulas);
    return result;
}

} // namespace mv::cli

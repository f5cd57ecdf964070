#include "cli/arguments.h"

#include <array>
#include <optional>

namespace mv::cli {
namespace {

enum class Option { Class, Race, Count, Slot, File, NoEffect, Data, Formulas };

struct OptionRule {
    Option option;
    QLatin1StringView name;
    bool takesValue;
    bool forRank;
    bool forReport;
};

constexpr std::array<OptionRule, 8> optionTable{{
    {Option::Class, QLatin1StringView("--class"), true, true, true},
    {Option::Race, QLatin1StringView("--race"), true, false, true},
    {Option::Count, QLatin1StringView("--count"), true, false, true},
    {Option::Slot, QLatin1StringView("--slot"), true, true, false},
    {Option::File, QLatin1StringView("--file"), true, true, false},
    {Option::NoEffect, QLatin1StringView("--no-effect"), false, true, false},
    {Option::Data, QLatin1StringView("--data"), true, true, true},
    {Option::Formulas, QLatin1StringView("--formulas"), true, true, true},
}};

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
    return command == Arguments::Command::Rank ? QStringLiteral("rank") : QStringLiteral("report");
}

bool allowedFor(const OptionRule& rule, Arguments::Command command)
{
    return command == Arguments::Command::Rank ? rule.forRank : rule.forReport;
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
        if (!argument.startsWith(QLatin1String("--")))
            return UsageError{QStringLiteral("unexpected argument \"%1\"").arg(argument)};
        const qsizetype equals = argument.indexOf(u'=');
        const QStringView name = equals < 0 ? QStringView(argument) : QStringView(argument).left(equals);
        const OptionRule* rule = optionByName(name);
        if (!rule || !allowedFor(*rule, command))
            return UsageError{QStringLiteral("unknown option %1 for %2").arg(name, commandName(command))};
        if (values.contains(rule->option))
            return UsageError{QStringLiteral("%1 is given more than once").arg(rule->name)};

        QString value;
        if (!rule->takesValue) {
            if (equals >= 0)
                return UsageError{QStringLiteral("%1 takes no value").arg(rule->name)};
        } else if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (index + 1 < arguments.size()) {
            value = arguments[++index];
        }
        if (rule->takesValue && value.isEmpty())
            return UsageError{QStringLiteral("%1 needs a value").arg(rule->name)};
        values.insert(rule->option, value);
    }
    return values;
}

std::optional<UsageError> checkRank(const OptionValues& values, Arguments& result)
{
    const bool bySlot = values.contains(Option::Slot);
    if (bySlot == values.contains(Option::File))
        return UsageError{QStringLiteral("rank needs exactly one of --slot and --file")};
    if (bySlot) {
        const QString caption = values.value(Option::Slot);
        result.slot = vocabulary::fileSlotByCaption(caption);
        if (!result.slot)
            return UsageError{QStringLiteral("unknown slot \"%1\" (Ear, Neck, Face, Head, Ring, Wrist, Arms, Hand, "
                                             "Back, Chest, Legs, Feet, Shoulder, Waist or Shield)").arg(caption)};
    } else {
        result.slotFile = values.value(Option::File);
    }
    result.withEffectBonus = !values.contains(Option::NoEffect);
    return std::nullopt;
}

std::optional<UsageError> checkReport(const OptionValues& values, Arguments& result)
{
    if (!values.contains(Option::Race))
        return UsageError{QStringLiteral("report needs --race")};
    if (!values.contains(Option::Count))
        return UsageError{QStringLiteral("report needs --count")};
    const QString raceName = values.value(Option::Race);
    result.race = vocabulary::raceByName(raceName);
    if (!result.race)
        return UsageError{QStringLiteral("unknown race \"%1\" (a race name as in the race table, such as \"Dark Elf\")")
                              .arg(raceName)};
    result.count = values.value(Option::Count);
    if (!vocabulary::countChoices().contains(result.count))
        return UsageError{QStringLiteral("--count must be 1 to 10 or All, not \"%1\"").arg(result.count)};
    return std::nullopt;
}

} // namespace

QString usageText()
{
    return QStringLiteral(
        "usage: mvcalc-cli rank --class CLASS (--slot SLOT | --file PATH) [--no-effect] [--data DIR] [--formulas FILE]\n"
        "       mvcalc-cli report --class CLASS --race RACE --count N|All [--data DIR] [--formulas FILE]\n");
}

QString helpText()
{
    return usageText() + QStringLiteral(
        "\n"
        "--data DIR names the folder that holds formula/standard.for, itemdata/ and help.txt. Without it the\n"
        "folder is the one the window uses: the program's own folder when it holds an itemdata folder (a build\n"
        "or a portable copy), otherwise the user's data folder ($XDG_DATA_HOME/mvcalc, by default\n"
        "~/.local/share/mvcalc), which the first start creates and fills with the installed share/mvcalc files\n"
        "it lacks, never over a file that is there.\n");
}

ParsedArguments parseArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return UsageError{QStringLiteral("no command given (rank or report)")};
    const QString& commandText = arguments.first();
    if (commandText == QLatin1String("--help") || commandText == QLatin1String("-h"))
        return HelpRequest{};

    Arguments result;
    if (commandText == QLatin1String("rank"))
        result.command = Arguments::Command::Rank;
    else if (commandText == QLatin1String("report"))
        result.command = Arguments::Command::Report;
    else
        return UsageError{QStringLiteral("unknown command \"%1\" (rank or report)").arg(commandText)};

    auto collected = collectOptions(arguments, result.command);
    if (auto* error = std::get_if<UsageError>(&collected))
        return *error;
    const OptionValues& values = std::get<OptionValues>(collected);

    if (!values.contains(Option::Class))
        return UsageError{QStringLiteral("%1 needs --class").arg(commandName(result.command))};
    const QString className = values.value(Option::Class);
    result.characterClass = vocabulary::classByName(className);
    if (!result.characterClass)
        return UsageError{QStringLiteral("unknown class \"%1\" (a class name as in the class table, such as Wizzard)")
                              .arg(className)};

    const std::optional<UsageError> error = result.command == Arguments::Command::Rank ? checkRank(values, result)
                                                                                       : checkReport(values, result);
    if (error)
        return *error;
    result.dataFolder = values.value(Option::Data);
    result.formulaFile = values.value(Option::Formulas);
    return result;
}

} // namespace mv::cli

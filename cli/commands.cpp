/*
 * Carries out one parsed command: it finds the application folder, reads the formula set and hands
 * both to the function that does the work. runCommand sets the order: folder problems are written
 * first, the record check and the formula import leave before a set is read, and the other
 * commands run while runCommand keeps the set alive. Ranking comes last, alone or against a second
 * set. Results go to out and errors to err.
 */
#include "cli/commands.h"

#include "cli/character_command.h"
#include "cli/check_command.h"
#include "cli/explain_command.h"
#include "cli/formulas_commands.h"
#include "cli/output.h"
#include "cli/versus_command.h"
#include "cli/worn_commands.h"

#include "core/app_folder.h"
#include "core/app_folder_location.h"
#include "core/formula_line.h"
#include "core/formula_set.h"
#include "core/slot_file.h"
#include "rating/report.h"
#include "rating/slot_list.h"

namespace mv::cli {
namespace {

// The class is dereferenced without a test, so the arguments must hold one before this runs. A
// failed read returns before a line is printed.
int rank(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas, QIODevice& out,
         QIODevice& err)
{
    const Result<RankedSlot> ranked = rankSlotFile(chosenSlotFile(arguments, appFolder), *arguments.characterClass,
                                                   formulas, arguments.withEffectBonus);
    if (!ranked) {
        writeError(err, ranked.error().message());
        return ExitFileError;
    }
    const RankedSlot& slot = ranked.value();
    LineWriter writer(out);
    for (qsizetype index = 0; index < slot.count(); ++index) {
        slot.prefetchAhead(index);
        const RankedEntry& entry = slot.entry(index);
        writer.line(RankedLineStart(entry.rating, entry.overweight).text(), slot.record(index), slot.encoding());
    }
    return ExitOk;
}

int report(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas, QIODevice& out,
           QIODevice& err)
{
    const Result<Report> built = buildReport(itemDataFolder(appFolder), *arguments.characterClass, *arguments.race,
                                             reportCount(arguments.count), formulas);
    if (!built) {
        writeError(err, built.error().message());
        return ExitFileError;
    }
    // The report is printed whole; the files that could not be read are named after it.
    {
        // The block ends the writer's life, so its last lines are handed to out before the first
        // error goes to err; without the block they would follow the errors.
        LineWriter writer(out);
        for (const ReportLine& line : built.value().lines)
            writer.rankedLine(line.text, line.encoding);
    }
    for (const FileError& error : built.value().unreadable)
        writeError(err, error.message());
    // A report with gaps is still printed, but one unreadable file is enough for status 1.
    return built.value().unreadable.isEmpty() ? ExitOk : ExitFileError;
}

// The set of --versus or --versus-line; nothing, and the reason written, when it does not read.
std::optional<FormulaTexts> referenceSet(const Arguments& arguments, QIODevice& err)
{
    // A line wins over a file when both are set, and the file is then not read.
    if (!arguments.versusLine.isEmpty()) {
        const Result<FormulaLine, FormulaLineError> line = readFormulaLine(arguments.versusLine);
        if (!line) {
            writeError(err, line.error().message);
            return std::nullopt;
        }
        return line.value().texts;
    }
    const Result<FormulaTexts> file = readFormulaFile(arguments.versusFile, builtInFormulas());
    if (!file) {
        writeError(err, file.error().message());
        return std::nullopt;
    }
    return file.value();
}

} // namespace

QString chosenSlotFile(const Arguments& arguments, const QString& appFolder)
{
    // Only a slot number is looked up in the application folder; a path from --file is returned as
    // it stands.
    return arguments.slot ? slotFilePath(appFolder, arguments.slot->number) : arguments.slotFile;
}

int runCommand(const Arguments& arguments, const QString& programFolder, QIODevice& out, QIODevice& err)
{
    // A folder that cannot be made ready is reported; the command goes on with what can be read there.
    const AppFolderLocation location = locateAppFolder(arguments.dataFolder, programFolder);
    // These do not touch the status: a command that then succeeds still returns 0.
    for (const QString& problem : location.problems)
        writeError(err, problem);
    const QString& appFolder = location.folder;
    // The check reads no formulas: it rates nothing; an import reads only its line.
    if (arguments.command == Arguments::Command::Check)
        return checkSlotFiles(arguments, appFolder, out, err);
    if (arguments.command == Arguments::Command::FormulasImport)
        return importFormulas(arguments, appFolder, out, err);
    const std::optional<FormulaLine> chosen = readChosenFormulas(arguments, appFolder, err);
    if (!chosen)
        return ExitFileError;
    const FormulaTexts& formulas = chosen->texts;
    switch (arguments.command) {
    case Arguments::Command::Report:
        return report(arguments, appFolder, formulas, out, err);
    case Arguments::Command::Explain:
        return explainRecords(arguments, appFolder, formulas, out, err);
    case Arguments::Command::Wear:
    case Arguments::Command::TakeOff:
        return changeWorn(arguments, appFolder, out, err);
    case Arguments::Command::Worn:
        return listWorn(arguments, appFolder, formulas, out, err);
    case Arguments::Command::Upgrades:
        return listUpgrades(arguments, appFolder, formulas, out, err);
    case Arguments::Command::Compare:
        return compareItems(arguments, appFolder, formulas, out, err);
    case Arguments::Command::FormulasExport:
        // Export takes the whole FormulaLine because it also needs the set's name; showing the set
        // needs the texts alone.
        return exportFormulas(arguments, *chosen, out, err);
    case Arguments::Command::FormulasShow:
        return showFormulas(formulas, out);
    case Arguments::Command::Character:
        return planCharacter(arguments, appFolder, formulas, out, err);
    // Check and FormulasImport have returned above and Rank goes on below. They are listed in
    // place of a default, so that a compiler can warn about a command added without a case.
    case Arguments::Command::Rank:
    case Arguments::Command::Check:
    case Arguments::Command::FormulasImport:
        break;
    }
    if (!arguments.versus())
        return rank(arguments, appFolder, formulas, out, err);
    // Read before the ranking starts, so a reference set that fails stops the command with no
    // ranked line printed.
    const std::optional<FormulaTexts> reference = referenceSet(arguments, err);
    if (!reference)
        return ExitFileError;
    return rankVersus(arguments, appFolder, formulas, *reference, out, err);
}

} // namespace mv::cli

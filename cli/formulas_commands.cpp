/*
 * Moves formula sets between a one-line text, a formula file and a printed table.
 * readChosenFormulas picks the set that other commands work with, and exportFormulas and
 * showFormulas print what it returned; importFormulas stands apart and reads its own line. Errors
 * are written where they are found, so a caller only has to pass on the empty result or the
 * status.
 */
#include "cli/formulas_commands.h"

#include "cli/commands.h"
#include "cli/output.h"
#include "core/app_folder.h"
#include "core/formula_names.h"
#include "core/native_files.h"
#include "core/vocabulary.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

// Only one suffix at the very end is dropped, in any letter case: "sets/My.Set.FOR" gives
// "My.Set".
QString nameOfFile(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    return fileName.endsWith(FormulaFileSuffix, Qt::CaseInsensitive) ? fileName.chopped(FormulaFileSuffix.size())
                                                                     : fileName;
}

// Reads until the input ends. A stream that cannot be opened gives an empty text, which then goes
// to readFormulaLine like any other line.
QString standardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll());
}

} // namespace

std::optional<FormulaLine> readChosenFormulas(const Arguments& arguments, const QString& appFolder, QIODevice& err)
{
    // The first source given decides: the line, then the named file, then the standard file. A
    // failure does not fall through to the next.
    if (!arguments.formulaLine.isEmpty()) {
        Result<FormulaLine, FormulaLineError> line = readFormulaLine(arguments.formulaLine);
        if (!line) {
            writeError(err, line.error().message);
            return std::nullopt;
        }
        return std::move(line).value();
    }
    const bool standard = arguments.formulaFile.isEmpty();
    const QString path = standard ? standardFormulaPath(appFolder) : arguments.formulaFile;
    Result<FormulaTexts> file = readFormulaFile(path, builtInFormulas());
    if (!file) {
        writeError(err, file.error().message());
        return std::nullopt;
    }
    return FormulaLine{standard ? QString() : nameOfFile(path), std::move(file).value()};
}

int exportFormulas(const Arguments& arguments, const FormulaLine& set, QIODevice& out, QIODevice& err)
{
    // A name from --name wins over the set's own, even when it is empty.
    const Result<QString, FormulaLineError> line = writeFormulaLine(set.texts, arguments.setName.value_or(set.name));
    if (!line) {
        writeError(err, line.error().message);
        return ExitFileError;
    }
    // Written without escaping, as doubled backslashes would change the line for whoever reads it
    // back.
    writeFormatLine(out, line.value().toUtf8());
    return ExitOk;
}

int importFormulas(const Arguments& arguments, const QString& appFolder, QIODevice& out, QIODevice& err)
{
    // Standard input only without the line: it may be a terminal or a script's own input.
    const Result<FormulaLine, FormulaLineError> line =
        readFormulaLine(arguments.importedLine ? *arguments.importedLine : standardInput());
    if (!line) {
        writeError(err, line.error().message);
        return ExitFileError;
    }
    const QString name = arguments.setName.value_or(line.value().name);
    if (name.trimmed().isEmpty()) {
        writeError(err, u"the line names no formula set: give the file's name with --name"_s);
        return ExitFileError;
    }
    // The name may come from the imported line, so it is tested before it becomes part of a path.
    if (leavesFormulaFolder(name)) {
        // The name is inside the message, where writeError escapes control characters; the reason
        // is passed apart and printed as it is.
        writeError(err, u"the line's name \"%1\" cannot be a file name: "_s.arg(name),
                   LeavesFormulaFolderText.toString());
        return ExitFileError;
    }
    // As the save dialog writes: over the file that holds the name in other letter case.
    const QString path = pathIgnoringCase(formulaFolder(appFolder), name + FormulaFileSuffix.toString());
    // Built once for two places: the test below and a write that finds the file made in between.
    const QString exists = u"%1 exists; give --overwrite to replace it"_s.arg(path);
    if (nameExists(path) && !arguments.overwrite) {
        writeError(err, exists);
        return ExitFileError;
    }
    // Another program may make the file meanwhile: without --overwrite it is kept all the same.
    const SavedOver over = arguments.overwrite ? SavedOver::Replace : SavedOver::NewFileOnly;
    if (const FileErrorIfAny failure = writeFormulaFile(path, line.value().texts, {}, over)) {
        writeError(err, failure->kind == FileErrorKind::Exists ? exists : failure->message());
        return ExitFileError;
    }
    // The path tells which file was written, as its letter case can differ from the name's.
    writeLine(out, path, Encoding::Utf8);
    return ExitOk;
}

int showFormulas(const FormulaTexts& texts, QIODevice& out)
{
    LineWriter writer(out);
    QStringList header{QString()};
    for (int column = 0; column < StatColumnCount; ++column)
        header << vocabulary::statCaption(column);
    writer.cells(header, Encoding::Utf8);
    for (const CharacterClass& characterClass : vocabulary::classes()) {
        QStringList row{characterClass.name};
        for (int column = 0; column < StatColumnCount; ++column)
            row << texts[size_t(formula::classEntry(characterClass.number, column))];
        writer.cells(row, Encoding::Utf8);
    }
    // The remaining formulas start right after the last class's last column, so this relies on the
    // class entries filling the front of the set.
    for (int index = formula::classEntry(ClassCount, StatColumnCount - 1) + 1; index < FormulaCount; ++index)
        writer.cells({formula_names::caption(index), texts[size_t(index)]}, Encoding::Utf8);
    return ExitOk;
}

} // namespace mv::cli

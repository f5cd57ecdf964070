#pragma once

#include "core/vocabulary.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace mv::cli {

// What the command line asks for, checked against the vocabulary; nothing has been read yet.
struct Arguments {
    enum class Command {
        Rank, Report, Explain, Check, Wear, TakeOff, Worn, Upgrades, Compare,
        FormulasExport, FormulasImport, FormulasShow, Character
    };
    Command command = Command::Rank;
    const CharacterClass* characterClass = nullptr;   // all but check
    const Race* race = nullptr;          // report; upgrades, character: only records the race may use
    QString count;                       // report only: "1".."10" or "All"
    int upgradeCount = 0;                // upgrades: at most this many a slot; 0 for all
    const Slot* slot = nullptr;          // rank, explain, check: this slot's file, unless slotFile is given;
                                         // wear, take-off, compare: the slot; upgrades: only this slot
    QString slotFile;                    // check: neither walks the whole item folder
    bool withEffectBonus = true;
    QString itemName;                    // explain: the lines of this record name, unless lineNumber is given;
                                         // wear, take-off: the item
    QString secondItem;                  // compare: the item compared with itemName
    std::optional<QString> replace;      // wear: the worn item to replace
    int lineNumber = 0;                  // explain: counted from 1
    bool json = false;                   // rank (with a reference set), explain, worn, upgrades, compare,
                                         // character: one JSON object a line
    QString dataFolder;                  // empty: the folder found as the window finds it
    QString formulaFile;                 // empty: the standard formula file of the data folder
    QString formulaLine;                 // a formula line instead of a formula file
    QString versusFile;                  // rank: the reference formula file it is compared with; empty: none
    QString versusLine;                  // rank: the reference set as a formula line, instead of versusFile
    bool versus() const { return !versusFile.isEmpty() || !versusLine.isEmpty(); }
    std::optional<QString> setName;      // formulas export: the line's name; formulas import: the file's
    bool overwrite = false;              // formulas import: replace an existing file
    std::optional<QString> importedLine; // formulas import: the line, standard input without it
};

// A command line that cannot be run: what is wrong with it.
struct UsageError {
    QString message;
    QString ownText = {};   // the program's own text after the message, which holds a backslash to keep as it is
};

// The request to print the usage text.
struct HelpRequest {};

using ParsedArguments = std::variant<Arguments, UsageError, HelpRequest>;

// Parses the arguments after the program name.
ParsedArguments parseArguments(const QStringList& arguments);

// The forms of the command line.
QString usageText();
// The usage text and where the data folder is found.
QString helpText();

} // namespace mv::cli

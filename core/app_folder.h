#pragma once

#include <QString>
#include <QStringView>

namespace mv {

struct CharacterClass;

// The layout of the application folder: every file the calculator reads or writes lies below it.
inline constexpr QStringView FormulaFileSuffix = u".for";   // formula/<name>.for
inline constexpr QStringView SlotFileSuffix = u".txt";      // itemdata/<slot>.txt, and every file the report walks
inline constexpr QStringView WornFileSuffix = u".txt";      // worn/<class>.txt
QString formulaFolder(const QString& appFolder);        // <app>/formula
QString standardFormulaPath(const QString& appFolder);  // <app>/formula/standard.for
// A formula file name (without ".for") that could reach outside the formula folder: "." or "..", or one
// holding "/", "\", ":" or a control character. What the user is told then:
bool leavesFormulaFolder(QStringView name);
inline constexpr QLatin1StringView LeavesFormulaFolderText("Please use a formula file name without / \\ : characters");
QString itemDataFolder(const QString& appFolder);       // <app>/itemdata
// The file of a slot 0..14 in the item folder; empty for any other number.
QString slotFilePath(const QString& appFolder, int slotNumber);
QString wornFolder(const QString& appFolder);           // <app>/worn
// The worn set of a class: worn/<class name in lower case>.txt.
QString wornSetPath(const QString& appFolder, const CharacterClass& characterClass);
QString helpFilePath(const QString& appFolder);         // <app>/help.txt
// Where the pages go when no printer is set up.
QString printoutPath(const QString& appFolder);         // <app>/printout.pdf

} // namespace mv

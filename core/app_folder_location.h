#pragma once

#include <QString>
#include <QStringList>

namespace mv {

// The application folder chosen for this start, and what kept it from being made ready.
struct AppFolderLocation {
    QString folder;
    QStringList problems;   // one message per fault, each naming the folder or file and the reason
};

// Chooses the application folder, for the window and the command-line tool alike:
// - namedFolder (from --data) when it is given, used as it is;
// - programFolder when it holds an item folder (the build folder, or a portable copy);
// - otherwise the user's data folder for the program, created when missing and given every shipped file
//   it lacks; a file that is already there is never replaced.
// With problems the folder is still returned: the program goes on with what it can read there.
AppFolderLocation locateAppFolder(const QString& namedFolder, const QString& programFolder);

// Where an installed program finds its shipped data: share/mvcalc beside its bin folder.
QString shippedDataFolder(const QString& programFolder);

// The user's data folder for the program ($XDG_DATA_HOME/mvcalc), whichever of the two programs asks.
QString userDataFolder();

// Copies each file below shippedFolder that folder lacks; returns a message for each that failed.
QStringList copyMissingFiles(const QString& shippedFolder, const QString& folder);

} // namespace mv

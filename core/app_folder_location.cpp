#include "core/app_folder_location.h"

#include "core/app_folder.h"
#include "core/native_files.h"
#include "core/saved_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// Creates folder and its parents; the system's reason when it cannot (QDir::mkpath gives none).
QString createFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(nameToNative(folder).toStdString(), error);
    if (error && !isFolder(folder))
        return QString::fromLocal8Bit(error.message());
    return {};
}

// Written like every other file, so a full disk never leaves a shipped file cut off in the user's folder.
QString copyFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return u"%1 cannot be read: %2"_s.arg(from, source.errorString());
    if (const FileErrorIfAny failure = saveFileAtomically(to, source.readAll()))
        return failure->message();
    return {};
}

} // namespace

QString shippedDataFolder(const QString& programFolder)
{
    return QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(MVCALC_SHIPPED_DATA_FROM_BIN)));
}

QString userDataFolder()
{
    // By the variables' own bytes, so that a folder whose name is not UTF-8 is the very one named; a
    // relative XDG_DATA_HOME is ignored, as the XDG rules say.
    const QString dataHome = pathFromEnvironment("XDG_DATA_HOME");
    const QString home = pathFromEnvironment("HOME");
    const QString base = dataHome.startsWith(u'/') ? dataHome
                         : home.isEmpty()          ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                                   : home + u"/.local/share"_s;
    return QDir(base).filePath(u"mvcalc"_s);
}

QStringList copyMissingFiles(const QString& shippedFolder, const QString& folder)
{
    if (!isFolder(shippedFolder))
        return {u"The shipped data folder %1 is missing, so %2 cannot be filled."_s.arg(shippedFolder, folder)};
    QStringList problems;
    QStringList blockedFolders;   // told once, not for every file that would go there
    const QDir shipped(shippedFolder);
    QDirIterator files(shippedFolder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = QDir(folder).filePath(shipped.relativeFilePath(from));
        const QString parent = QFileInfo(to).path();
        if (nameExists(to) || blockedFolders.contains(parent))
            continue;
        if (const QString reason = createFolder(parent); !reason.isEmpty()) {
            blockedFolders << parent;
            problems << u"The folder %1 cannot be created: %2"_s.arg(parent, reason);
        } else if (const QString problem = copyFile(from, to); !problem.isEmpty()) {
            problems << problem;
        }
    }
    return problems;
}

AppFolderLocation locateAppFolder(const QString& namedFolder, const QString& programFolder)
{
    if (!namedFolder.isEmpty()) {
        if (isFolder(namedFolder))
            return {namedFolder, {}};
        if (nameExists(namedFolder))
            return {namedFolder, {u"The data folder %1 is not a folder."_s.arg(namedFolder)}};
        return {namedFolder, {u"The data folder %1 does not exist."_s.arg(namedFolder)}};
    }
    if (isFolder(itemDataFolder(programFolder)))
        return {programFolder, {}};

    const QString folder = userDataFolder();
    const QString reason = createFolder(folder);
    if (!reason.isEmpty())
        return {folder, {u"The data folder %1 cannot be created: %2"_s.arg(folder, reason)}};
    return {folder, copyMissingFiles(shippedDataFolder(programFolder), folder)};
}

} // namespace mv

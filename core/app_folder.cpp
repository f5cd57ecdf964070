/*
 * Joins the names of the application folder's files and subfolders to `appFolder`. The functions
 * only build paths; whether something is there is for the caller to find out.
 */
#include "core/app_folder.h"

#include "core/vocabulary.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {

QString formulaFolder(const QString& appFolder) { return QDir(appFolder).filePath(u"formula"_s); }

QString standardFormulaPath(const QString& appFolder)
{
    return QDir(formulaFolder(appFolder)).filePath(u"standard"_s + FormulaFileSuffix.toString());
}

bool leavesFormulaFolder(QStringView name)
{
    // Only the names "." and ".." themselves are refused here; "a..b" passes, while "../x" is
    // caught below by its slash.
    if (name == u"." || name == u"..")
        return true;
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control;
    });
}

QString itemDataFolder(const QString& appFolder) { return QDir(appFolder).filePath(u"itemdata"_s); }

QString slotFilePath(const QString& appFolder, int slotNumber)
{
    const Slot* slot = vocabulary::slotByNumber(slotNumber);
    // Without the second test an empty file name would give the item folder itself as the slot's
    // file.
    if (!slot || slot->fileName.isEmpty())
        return {};
    return QDir(itemDataFolder(appFolder)).filePath(slot->fileName);
}

QString wornFolder(const QString& appFolder) { return QDir(appFolder).filePath(u"worn"_s); }

QString wornSetPath(const QString& appFolder, const CharacterClass& characterClass)
{
    return QDir(wornFolder(appFolder)).filePath(characterClass.name.toLower() + WornFileSuffix.toString());
}

QString helpFilePath(const QString& appFolder) { return QDir(appFolder).filePath(u"help.txt"_s); }

QString printoutPath(const QString& appFolder) { return QDir(appFolder).filePath(u"printout.pdf"_s); }

} // namespace mv

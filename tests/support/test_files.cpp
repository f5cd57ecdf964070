/*
 * Reads, writes, copies and compares files for the tests. Ordinary failures come back as a value
 * the caller can check, while FolderCopy ends the test program, so no test runs on a partial copy.
 */
#include "tests/support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace testsupport {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // The failure text stands in for the contents, so a comparison with expected bytes fails and
    // shows the path.
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toUtf8() + '>';
    return file.readAll();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    // Only a positive whole number counts: unset, "abc", "0" and "-3" all give the fallback.
    return ok && value > 0 ? value : fallback;
}

QString shippedData() { return QStringLiteral(MVCALC_SHIPPED_DATA); }

bool copyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!source.exists()) {
        qWarning("no folder %s to copy", qPrintable(from));
        return false;
    }
    // Folders are listed as well as files so that empty ones are copied too.
    QDirIterator entries(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        // The path below the source is kept: copying a to t puts a/b/c.txt at t/b/c.txt.
        const QString target = QDir(to).filePath(source.relativeFilePath(entry.filePath()));
        // mkpath also succeeds for an existing folder, so the order of entries does not matter.
        // QFile::copy does not overwrite, so a file already at the target makes the copy fail.
        const bool copied = entry.isDir() ? QDir().mkpath(target)
                                          : QDir().mkpath(QFileInfo(target).path()) && QFile::copy(entry.filePath(), target);
        if (!copied) {
            qWarning("%s cannot be copied to %s", qPrintable(entry.filePath()), qPrintable(target));
            return false;
        }
    }
    return true;
}

QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // Relative keys let snapshots of different folders be compared, and the "<folder>" mark
        // makes an added or removed empty folder show up.
        entries.insert(QDir(folder).relativeFilePath(path), walk.fileInfo().isDir() ? QByteArray("<folder>") : readBytes(path));
    }
    return entries;
}

FolderCopy::FolderCopy(const QString& source)
{
    if (!m_folder.isValid())
        qFatal("no temporary folder: %s", qPrintable(m_folder.errorString()));
    if (!copyFolder(source, m_folder.path()))
        qFatal("the test data %s cannot be copied", qPrintable(source));
}

} // namespace testsupport

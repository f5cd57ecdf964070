#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "test_files.h"

#include <algorithm>

// What the bad-input tests share: a copy of the shipped data to break, whole-folder snapshots to show
// that nothing changed, and the command-line tool run on that copy.
namespace reliability {

using testfiles::readBytes;
using testfiles::writeBytes;

// A positive number from the environment (a larger run asked for), or the fallback.
inline int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Every file below a folder with its bytes, and every folder, so that a comparison shows any change.
inline QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        entries.insert(QDir(folder).relativeFilePath(path), walk.fileInfo().isDir() ? QByteArray("<folder>") : readBytes(path));
    }
    return entries;
}

// A temporary application folder holding a copy of the shipped formula folder and itemdata folder.
class AppFolder {
public:
    AppFolder()
    {
        const QString shipped = QStringLiteral(MVCALC_SHIPPED_DATA);
        QDirIterator walk(shipped, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString source = walk.next();
            const QString target = path(QDir(shipped).relativeFilePath(source));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(source, target);
        }
    }

    bool isValid() const { return m_folder.isValid(); }
    QString root() const { return m_folder.path(); }
    QString path(const QString& relative) const { return m_folder.filePath(relative); }

private:
    QTemporaryDir m_folder;
};

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A small tmpfs mounted over a folder, to fill up as a full disk; only root may mount one.
class Tmpfs {
public:
    explicit Tmpfs(const QString& folder, const QString& size = QStringLiteral("256k")) : m_folder(folder)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder});
        m_mounted = mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool isMounted() const { return m_mounted; }

    // Fills the file system until not one more byte fits, then frees the bytes asked for.
    bool fillUp(qint64 leaveFree = 0) const
    {
        const QString path = QDir(m_folder).filePath(QStringLiteral("filler"));
        {
            QFile filler(path);
            if (!filler.open(QIODevice::WriteOnly))
                return false;
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        return leaveFree == 0 || QFile::resize(path, std::max<qint64>(QFileInfo(path).size() - leaveFree, 0));
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

inline CliRun runCli(const QStringList& arguments)
{
    QProcess cli;
    cli.start(QStringLiteral(MVCALC_CLI), arguments);
    CliRun run;
    if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = cli.exitCode();
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

} // namespace reliability

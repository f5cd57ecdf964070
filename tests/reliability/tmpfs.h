#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace reliability {

// A small tmpfs mounted over a folder, to fill up as a full disk; only root may mount one.
class Tmpfs {
public:
    explicit Tmpfs(const QString& folder, const QString& size = u"256k"_s) : m_folder(folder)
    {
        QProcess mount;
        mount.start(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s,
                                              u"size="_s + size, u"tmpfs"_s, folder});
        m_mounted = mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            QProcess::execute(u"umount"_s, {m_folder});
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool isMounted() const { return m_mounted; }

    // Fills the file system until not one more byte fits, then frees the bytes asked for.
    bool fillUp(qint64 leaveFree = 0) const
    {
        const QString path = QDir(m_folder).filePath(u"filler"_s);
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

} // namespace reliability

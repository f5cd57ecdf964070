#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sched.h>
#include <sys/mount.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace reliability {

// A small tmpfs mounted over a folder, to fill up as a full disk; only root may mount one. The test
// program mounts it in a mount namespace of its own, which the programs it starts share: however the
// test ends, even by a crash, the mount goes with it and none is left on the machine.
class Tmpfs {
public:
    explicit Tmpfs(const QString& folder, const QString& size = u"256k"_s) : m_folder(folder)
    {
        const QByteArray options = "size=" + size.toLatin1();
        m_mounted = ownMountNamespace()
                    && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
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
    // Leaves the machine's mount namespace once per test program; its mounts stay out of sight of
    // the rest of the machine.
    static bool ownMountNamespace()
    {
        static const bool own = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return own;
    }

    QString m_folder;
    bool m_mounted = false;
};

} // namespace reliability

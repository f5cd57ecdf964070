#include "core/file_lock.h"

#include "core/native_files.h"
#include "core/saved_file.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// Looked at again every few milliseconds, so that the gap between two saves of another program is not
// missed.
constexpr int RetryMs = 5;

FileError notRegular(const QString& path, const QString& lockPath)
{
    return FileError::of(path, u"its lock file %1 is no regular file, so the file is not saved"_s.arg(lockPath));
}

// A lock that cannot be taken is no lock: the save stops and says how to get out of it.
FileError cannotLock(const QString& path, const QString& lockPath, const QString& doing, int error)
{
    return FileError::of(path,
                         u"its lock file %1 %2 (%3), so the file is not saved. If no other program is "
                         u"saving %4, remove %1."_s.arg(lockPath, doing, qt_error_string(error), path),
                         fileErrorKindOf(error));
}

FileError hardLinked(const QString& path, const QString& lockPath, nlink_t links)
{
    return FileError::of(path, u"its lock file %1 has %2 hard links, which taking the lock would overwrite, so the "
                               u"file is not saved"_s.arg(lockPath, QString::number(links)));
}

FileError heldByAnother(const QString& path, const QString& lockPath)
{
    return FileError::of(path, u"another program is saving into the file (its lock file %1 is held)"_s.arg(lockPath),
                         FileErrorKind::Locked);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The lock file at the path, opened without following a link and without waiting on a pipe: for
// writing where it may be, since a lock on a network file system needs that, else for reading. A new
// one gets the mode that the user's mask leaves of 0666. One with a second name is another file as
// well, which taking the lock would empty: it is not kept open.
struct OpenedLock {
    int handle = -1;
    int error = 0;          // why it could not be opened, when handle is -1
    bool noRegularFile = false;
    nlink_t links = 1;
    bool made = false;      // this call made the file
};
OpenedLock openLockFile(const QByteArray& lockPath, struct stat& opened)
{
    struct stat status {};
    if (::lstat(lockPath.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return {-1, 0, true};
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // Made here, or opened as another program left it; one removed in between is made again.
    int handle = -1;
    bool made = false;
    for (;;) {
        handle = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | Flags, 0666);
        made = handle >= 0;
        if (made || errno != EEXIST)
            break;
        handle = ::open(lockPath.constData(), O_RDWR | Flags);
        if (handle >= 0 || errno != ENOENT)
            break;
    }
    int error = errno;
    if (handle < 0 && (error == EACCES || error == EROFS)) {
        handle = ::open(lockPath.constData(), O_RDONLY | Flags);
        // A lock file that is not there tells no more than why it could not be made.
        if (handle < 0 && errno != ENOENT)
            error = errno;
    }
    if (handle < 0)
        return {-1, error, error == ELOOP};
    if (::fstat(handle, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(handle);
        return {-1, 0, true};
    }
    if (opened.st_nlink > 1) {
        ::close(handle);
        return {-1, 0, false, opened.st_nlink};
    }
    return {handle, 0, false, 1, made};
}

// The previous version makes its lock file, then takes the kernel's lock on it, then writes its holder
// into it, and goes on when the kernel's lock is refused. An empty lock file that another program made
// a moment ago may be one of its in the making: taking the kernel's lock on it would let both save.
constexpr qint64 InTheMakingNs = 1'000'000'000;
bool mayBeInTheMaking(const OpenedLock& lock, const struct stat& opened)
{
    if (lock.made || opened.st_size != 0)
        return false;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 age = (qint64(now.tv_sec) - qint64(opened.st_mtim.tv_sec)) * 1'000'000'000
                       + (qint64(now.tv_nsec) - qint64(opened.st_mtim.tv_nsec));
    return age < InTheMakingNs;
}

// The file name of the program this process runs, as the toolkit names a lock's holder.
QByteArray programName()
{
    return nameToNative(QFileInfo(u"/proc/self/exe"_s).symLinkTarget()).split('/').last();
}

// What the toolkit's lock file (the previous version's lock) holds, one a line: the holder's process
// id, its program name and its host name, then the machine's and the boot's ids. This version writes
// it into its own lock file too, so that the previous version sees that lock as held.
const QByteArray& holderContent()
{
    static const QByteArray content = QByteArray::number(qint64(::getpid())) + '\n' + programName() + '\n'
                                      + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId()
                                      + '\n' + QSysInfo::bootUniqueId() + '\n';
    return content;
}

// How long the toolkit takes a lock file of another host for held after its last change.
constexpr qint64 ForeignLockStaleSeconds = 30;

// Whether the lock file's content names a holder that still counts: a living process of this host
// other than this one, or a process of another host while the file is younger than the stale time.
// An empty file, and one a killed save left, names none.
bool namesLivingHolder(int handle, const struct stat& opened)
{
    QByteArray content(256, Qt::Uninitialized);
    const ssize_t got = ::pread(handle, content.data(), size_t(content.size()), 0);
    if (got <= 0)
        return false;
    content.truncate(qsizetype(got));
    const QList<QByteArray> lines = content.split('\n');
    if (lines.size() < 3)
        return false;
    bool isNumber = false;
    const qint64 pid = lines[0].toLongLong(&isNumber);
    if (!isNumber || pid <= 0)
        return false;
    const QByteArray& host = lines[2];
    if (host.isEmpty() || host == QSysInfo::machineHostName().toUtf8())
        return pid != ::getpid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
    return std::abs(qint64(::time(nullptr)) - qint64(opened.st_mtime)) < ForeignLockStaleSeconds;
}

// Marks the lock as this process's, as the toolkit's lock file does. A lock file opened for reading
// only keeps what it holds; the kernel's lock holds all the same. The file is the folder's owner's,
// so that a save by root that is killed leaves no lock file the player cannot open.
void claim(int handle, const QString& lockPath)
{
    const QByteArray& content = holderContent();
    if (::ftruncate(handle, 0) == 0)
        [[maybe_unused]] const ssize_t written = ::pwrite(handle, content.constData(), size_t(content.size()), 0);
    takeFolderOwner(lockPath);
}

} // namespace

QString lockPathFor(const QString& file) { return file + u".lock"_s; }

namespace {
thread_local const LockWaitWatch* t_watch = nullptr;
} // namespace

LockWaitWatch::LockWaitWatch(std::function<bool(const QString& path)> waiting)
    : m_waiting(std::move(waiting)), m_outer(t_watch)
{
    t_watch = this;
}

LockWaitWatch::~LockWaitWatch()
{
    t_watch = m_outer;
}

const LockWaitWatch* LockWaitWatch::current()
{
    return t_watch;
}

Result<FileLock> FileLock::take(const QString& path, int waitMs)
{
    // A name that leads nowhere (a missing folder, a link loop, a file in a folder's place) cannot be read
    // or replaced either: the read or the write then fails with the system's reason.
    QString reason;
    const std::optional<QString> file = resolvedFilePath(path, reason);
    if (!file)
        return FileLock(path, QString(), -1);
    const QString lockPath = lockPathFor(*file);
    const QByteArray nativeLock = nameToNative(lockPath);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        struct stat opened {};
        const OpenedLock lockFile = openLockFile(nativeLock, opened);
        if (lockFile.noRegularFile)
            return notRegular(path, lockPath);
        if (lockFile.links > 1)
            return hardLinked(path, lockPath, lockFile.links);
        // A folder that is missing or no folder holds no file either: the write names that reason.
        if (lockFile.handle < 0 && fileErrorKindOf(lockFile.error) == FileErrorKind::Missing)
            return FileLock(*file, QString(), -1);
        if (lockFile.handle < 0)
            return cannotLock(path, lockPath, u"cannot be opened or made"_s, lockFile.error);
        const int handle = lockFile.handle;
        if (mayBeInTheMaking(lockFile, opened)) {
            ::close(handle);
        } else if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            // A holder removes the lock file as it lets go: a lock on a file that was removed holds nothing.
            // The previous version lets go of the kernel's lock before it removes its file: while its
            // content names a living holder, the lock is still that holder's.
            struct stat now {};
            const bool current = ::stat(nativeLock.constData(), &now) == 0 && sameFile(now, opened);
            if (current && !namesLivingHolder(handle, opened)) {
                claim(handle, lockPath);
                FileLock lock(*file, lockPath, handle);
                struct stat target {};
                if (::stat(nameToNative(*file).constData(), &target) == 0 && S_ISREG(target.st_mode) && target.st_nlink > 1) {
                    return FileError::of(path, u"the file has %1 hard links, which replacing it would split, so it "
                                               u"is not saved"_s.arg(target.st_nlink));
                }
                return lock;
            }
            ::close(handle);
            if (!current)
                continue;
        } else {
            const int error = errno;
            ::close(handle);
            if (error != EWOULDBLOCK && error != EINTR)
                return cannotLock(path, lockPath, u"cannot be locked"_s, error);
        }
        if (deadline.hasExpired())
            return heldByAnother(path, lockPath);
        if (const LockWaitWatch* watch = LockWaitWatch::current(); watch && !watch->keepWaiting(path))
            return FileError::of(path, u"the wait for another program's lock (%1) was given up"_s.arg(lockPath));
        QThread::msleep(RetryMs);
    }
}

FileLock::FileLock(QString file, QString lockPath, int handle)
    : m_file(std::move(file)), m_lockPath(std::move(lockPath)), m_handle(handle)
{
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_file(std::move(other.m_file)), m_lockPath(std::move(other.m_lockPath)), m_handle(std::exchange(other.m_handle, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_file = std::move(other.m_file);
        m_lockPath = std::move(other.m_lockPath);
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release()
{
    if (m_handle < 0)
        return;
    // Removed while still held, so that no one takes a lock on it that the next holder would not see.
    ::unlink(nameToNative(m_lockPath).constData());
    ::close(std::exchange(m_handle, -1));
}

} // namespace mv

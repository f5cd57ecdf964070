#include "core/file_lock.h"

#include "core/native_files.h"

#include <QDeadlineTimer>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The lock file at the path, opened without following a link and without waiting on a pipe: its handle,
// -1 when it cannot be made, or nullopt when the path is no regular file.
std::optional<int> openLockFile(const QByteArray& lockPath, struct stat& opened)
{
    struct stat status {};
    if (::lstat(lockPath.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return std::nullopt;
    const int handle = ::open(lockPath.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (handle < 0)
        return errno == ELOOP ? std::nullopt : std::optional<int>(-1);
    if (::fstat(handle, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(handle);
        return std::nullopt;
    }
    return handle;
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
    // A name that leads nowhere (a missing folder, a link loop) cannot be read or replaced either: the
    // read or the write then fails with the system's reason.
    QString reason;
    const std::optional<QString> file = resolvedFilePath(path, reason);
    if (!file)
        return FileLock(path, QString(), -1);
    const QString lockPath = lockPathFor(*file);
    const QByteArray nativeLock = nameToNative(lockPath);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        struct stat opened {};
        const std::optional<int> handle = openLockFile(nativeLock, opened);
        if (!handle)
            return notRegular(path, lockPath);
        if (*handle < 0)
            return FileLock(*file, QString(), -1);
        if (::flock(*handle, LOCK_EX | LOCK_NB) == 0) {
            // A holder removes the lock file as it lets go: a lock on a file that was removed holds nothing.
            struct stat now {};
            if (::stat(nativeLock.constData(), &now) == 0 && sameFile(now, opened)) {
                FileLock lock(*file, lockPath, *handle);
                struct stat target {};
                if (::stat(nameToNative(*file).constData(), &target) == 0 && S_ISREG(target.st_mode) && target.st_nlink > 1) {
                    return FileError::of(path, u"the file has %1 hard links, which replacing it would split, so it "
                                               u"is not saved"_s.arg(target.st_nlink));
                }
                return lock;
            }
            ::close(*handle);
            continue;
        }
        const int error = errno;
        ::close(*handle);
        if (error != EWOULDBLOCK && error != EINTR)
            return FileError::of(path, u"its lock file %1 cannot be locked (%2)"_s.arg(lockPath, qt_error_string(error)));
        if (deadline.hasExpired())
            return FileError::of(path, u"another program is saving into the file (its lock file %1 is held)"_s.arg(lockPath));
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

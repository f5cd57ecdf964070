#pragma once

#include <functional>

#include "core/file_error.h"

#include <QString>

#include <optional>

namespace mv {

// How long a save waits for another one to finish with the file.
inline constexpr int SaveLockWaitMs = 5000;

// The lock that every read-and-replace of one file holds, so that two programs saving into the file
// lose nothing. It is taken for the file itself, whatever name it was reached by: links are followed,
// and the lock file lies beside the file they lead to, named "<file>.lock". The kernel holds it (flock)
// for this process alone, so a lock left behind by a program that ended is free at once. The lock file
// also names its holder as the toolkit's lock file (QLockFile) does, the previous version's lock: each
// version sees the other's lock as held. A file with a second hard link is refused: replacing it would
// split its names.
class FileLock {
public:
    // Waits up to waitMs for another holder: a save of this version, or a lock file of the previous
    // version that names a living process of this host, or one of another host while the file is younger
    // than 30 s. Errors: the lock is still held after the wait; the lock path is no regular file (a pipe,
    // a device, a folder, any link); the lock file cannot be opened or made (a mode that forbids it, a
    // read-only folder) or the kernel refuses to lock it; the file has more than one hard link. A lock
    // file that cannot be opened is never removed. Where the name leads nowhere (a link loop, a missing
    // folder, a file in a folder's place), the lock holds nothing (held() is false) and the read or
    // replacement that follows fails with the system's reason.
    static Result<FileLock> take(const QString& path, int waitMs);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // The file the links lead to: the one to read and replace.
    const QString& file() const { return m_file; }
    // Whether the lock is held: false only where the name leads nowhere.
    bool held() const { return m_handle >= 0; }

private:
    FileLock(QString file, QString lockPath, int handle);
    void release();

    QString m_file;
    QString m_lockPath;
    int m_handle = -1;
};

// While one lives, the thread that made it tells it of every wait for a lock that another holder
// keeps: waiting(path) is asked when the wait begins and at each retry, and false gives the wait up
// (the lock is then not taken, and nothing is written).
class LockWaitWatch {
public:
    explicit LockWaitWatch(std::function<bool(const QString& path)> waiting);
    ~LockWaitWatch();
    LockWaitWatch(const LockWaitWatch&) = delete;
    LockWaitWatch& operator=(const LockWaitWatch&) = delete;

    // The watch of this thread, or null.
    static const LockWaitWatch* current();
    bool keepWaiting(const QString& path) const { return m_waiting(path); }

private:
    std::function<bool(const QString&)> m_waiting;
    const LockWaitWatch* m_outer;
};

// "<file>.lock": a name that no listing of "*.txt" or "*.for" files walks.
QString lockPathFor(const QString& file);

} // namespace mv

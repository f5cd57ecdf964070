#include "core/saved_file.h"

#include "core/native_files.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

QString cannotWrite(int error) { return u"the file cannot be written (%1)"_s.arg(qt_error_string(error)); }

// A short write is followed by another, so that the failing one gives the system's reason.
bool writeAll(int handle, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(handle, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += qsizetype(written);
    }
    return true;
}

// What the new file takes over: the mode, owner and group of the file it replaces, or, for a new file,
// what the user's mask leaves and the owner and group of the folder.
struct Ownership {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

QByteArray folderOf(const QByteArray& file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.first(slash);
}

Ownership ownershipFor(const QByteArray& file, SavedName name)
{
    struct stat old {};
    const int found = name == SavedName::FollowLinks ? ::stat(file.constData(), &old) : ::lstat(file.constData(), &old);
    if (found == 0 && S_ISREG(old.st_mode))
        return {mode_t(old.st_mode & 07777), old.st_uid, old.st_gid};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat folder {};
    if (::stat(folderOf(file).constData(), &folder) != 0)
        return {mode_t(0666 & ~mask), ::geteuid(), ::getegid()};
    return {mode_t(0666 & ~mask), folder.st_uid, folder.st_gid};
}

// Where the process may not give the file that owner or group, the file stays the process's.
void takeOwnership(int handle, const Ownership& ownership)
{
    if (::fchown(handle, ownership.owner, ownership.group) != 0)
        [[maybe_unused]] const int groupOnly = ::fchown(handle, static_cast<uid_t>(-1), ownership.group);
}

constexpr char TemporaryInfix[] = ".mvcalc-tmp-";
constexpr int TemporaryLetters = 6;

// An unnamed file in the file's folder, or, where the file system has none, a new file named
// "<file>.mvcalc-tmp-XXXXXX"; -1 with errno set when neither can be made.
int openTemporary(const QByteArray& file, QByteArray& temporary)
{
    const int unnamed = ::open(folderOf(file).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0)
        return unnamed;
    temporary = file + TemporaryInfix + QByteArray(TemporaryLetters, 'X');
    return ::mkostemp(temporary.data(), O_CLOEXEC);
}

// Names an unnamed file "<file>.mvcalc-tmp-XXXXXX" beside the file, just before it replaces the file.
bool nameTemporary(int handle, const QByteArray& file, QByteArray& temporary)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray handlePath = "/proc/self/fd/" + QByteArray::number(handle);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = file + TemporaryInfix;
        for (int letter = 0; letter < TemporaryLetters; ++letter)
            temporary += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        if (::linkat(AT_FDCWD, handlePath.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    temporary.clear();
    return false;
}

// Gives the temporary the file's name: over what has it, or, for a new file only, by a rename that the
// system refuses where the name is taken, so that a file another program made meanwhile stays. A file
// system without such a rename (some network ones) gives a second name instead, refused the same way.
bool giveName(const QByteArray& temporary, const QByteArray& file, SavedOver over)
{
    if (over == SavedOver::Replace)
        return ::rename(temporary.constData(), file.constData()) == 0;
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, file.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL || ::link(temporary.constData(), file.constData()) != 0)
        return false;
    ::unlink(temporary.constData());
    return true;
}

} // namespace

FileErrorIfAny saveFileAtomically(const QString& path, const QByteArray& bytes, SavedName name,
                                  const StopAsked& stopAsked, SavedOver over)
{
    // By the bytes of the name, which need not be UTF-8, and through links to the file they lead to, so
    // that a link stays a link. Not QSaveFile, which works the same way but cannot name a file whose name
    // is not UTF-8. A new file only is made by its own name, never at the end of a link.
    QString reason;
    const bool followLinks = name == SavedName::FollowLinks && over == SavedOver::Replace;
    const QByteArray file = followLinks ? nameToNative(resolvedFilePath(path, reason).value_or(path)) : nameToNative(path);
    const Ownership ownership = ownershipFor(file, name);
    // Written into an unnamed file where it can be, so that a save killed while it writes leaves nothing.
    QByteArray temporary;
    const int handle = openTemporary(file, temporary);
    if (handle < 0) {
        const int error = errno;
        return FileError::of(path, cannotWrite(error), fileErrorKindOf(error));
    }
    // Given its owner before its mode, as a change of owner clears the set-id bits. Written, flushed to
    // the disk, named and closed without a fault before it replaces the old file.
    takeOwnership(handle, ownership);
    const bool written = ::fchmod(handle, ownership.mode) == 0 && writeAll(handle, bytes) && ::fsync(handle) == 0;
    // Asked before an unnamed temporary gets its name, so that a stopped save leaves nothing behind.
    const bool stop = written && stopped(stopAsked);
    const bool whole = written && !stop && (!temporary.isEmpty() || nameTemporary(handle, file, temporary));
    const int writeError = errno;
    const bool closed = ::close(handle) == 0;
    const int closeError = errno;
    if (stop) {
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return FileError::of(path, u"the save was stopped"_s);
    }
    if (!whole || !closed || !giveName(temporary, file, over)) {
        const int error = !whole ? writeError : !closed ? closeError : errno;
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return FileError::of(path, cannotWrite(error), fileErrorKindOf(error));
    }
    return std::nullopt;
}

void removeLeftTemporaries(const QString& file)
{
    const QByteArray native = nameToNative(file);
    const QByteArray folder = folderOf(native);
    const QByteArray prefix = native.sliced(native.lastIndexOf('/') + 1) + TemporaryInfix;
    const std::optional<QStringList> names = regularFileNames(nameFromNative(folder));
    if (!names)
        return;
    for (const QString& listed : *names) {
        const QByteArray entry = nameToNative(listed);
        if (entry.size() == prefix.size() + TemporaryLetters && entry.startsWith(prefix))
            ::unlink(QByteArray(folder + '/' + entry).constData());
    }
}

void takeFolderOwner(const QString& path)
{
    const QByteArray native = nameToNative(path);
    struct stat folder {};
    if (::stat(folderOf(native).constData(), &folder) != 0)
        return;
    if (::lchown(native.constData(), folder.st_uid, folder.st_gid) != 0)
        [[maybe_unused]] const int groupOnly = ::lchown(native.constData(), static_cast<uid_t>(-1), folder.st_gid);
}

} // namespace mv

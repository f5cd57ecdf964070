#include "core/saved_file.h"

#include "core/native_files.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// The permission bits a new file gets: those of the file it replaces, or what the user's mask leaves.
mode_t permissionsFor(const QByteArray& file)
{
    struct stat old {};
    if (::stat(file.constData(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QByteArray folderOf(const QByteArray& file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.first(slash);
}

// An unnamed file in the file's folder, or, where the file system has none, a new file named
// "<file>.XXXXXX"; -1 with errno set when neither can be made.
int openTemporary(const QByteArray& file, QByteArray& temporary)
{
    const int unnamed = ::open(folderOf(file).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0)
        return unnamed;
    temporary = file + ".XXXXXX";
    return ::mkostemp(temporary.data(), O_CLOEXEC);
}

// Names an unnamed file "<file>.XXXXXX" beside the file, just before it replaces the file.
bool nameTemporary(int handle, const QByteArray& file, QByteArray& temporary)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray handlePath = "/proc/self/fd/" + QByteArray::number(handle);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = file + '.';
        for (int letter = 0; letter < 6; ++letter)
            temporary += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        if (::linkat(AT_FDCWD, handlePath.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    temporary.clear();
    return false;
}

} // namespace

Status saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    // By the bytes of the name, which need not be UTF-8, and through links to the file they lead to, so
    // that a link stays a link. Not QSaveFile, which works the same way but cannot name a file whose name
    // is not UTF-8.
    QString reason;
    const QByteArray file = nameToNative(resolvedFilePath(path, reason).value_or(path));
    // Written into an unnamed file where it can be, so that a save killed while it writes leaves nothing.
    QByteArray temporary;
    const int handle = openTemporary(file, temporary);
    if (handle < 0)
        return FileError::of(path, cannotWrite(errno));
    // Written, flushed to the disk, named and closed without a fault before it replaces the old file.
    const bool whole = ::fchmod(handle, permissionsFor(file)) == 0 && writeAll(handle, bytes) && ::fsync(handle) == 0
                       && (!temporary.isEmpty() || nameTemporary(handle, file, temporary));
    const int writeError = errno;
    const bool closed = ::close(handle) == 0;
    const int closeError = errno;
    if (!whole || !closed || ::rename(temporary.constData(), file.constData()) != 0) {
        const int error = !whole ? writeError : !closed ? closeError : errno;
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return FileError::of(path, cannotWrite(error));
    }
    return std::nullopt;
}

} // namespace mv

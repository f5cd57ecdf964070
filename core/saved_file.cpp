#include "core/saved_file.h"

#include "core/native_files.h"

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

} // namespace

Status saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    // By the bytes of the name, which need not be UTF-8, and through links to the file they lead to, so
    // that a link stays a link. Not QSaveFile: it cannot name a file whose name is not UTF-8.
    QString reason;
    const QByteArray file = nameToNative(resolvedFilePath(path, reason).value_or(path));
    QByteArray temporary = file + ".XXXXXX";
    const int handle = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (handle < 0)
        return FileError::of(path, cannotWrite(errno));
    // Written, flushed to the disk and closed without a fault before it replaces the old file.
    const bool whole = ::fchmod(handle, permissionsFor(file)) == 0 && writeAll(handle, bytes) && ::fsync(handle) == 0;
    const int writeError = errno;
    const bool closed = ::close(handle) == 0;
    const int closeError = errno;
    if (!whole || !closed || ::rename(temporary.constData(), file.constData()) != 0) {
        const int error = !whole ? writeError : !closed ? closeError : errno;
        ::unlink(temporary.constData());
        return FileError::of(path, cannotWrite(error));
    }
    return std::nullopt;
}

} // namespace mv

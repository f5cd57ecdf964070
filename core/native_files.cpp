/*
 * Converts file names between the system's bytes and text and asks the system about files by those
 * bytes, through POSIX calls. A path comes in as text, goes through nameToNative just before a
 * system call, and names the system returns go back through nameFromNative, so the two must stay
 * exact inverses for names the system gives. Folder listings share one template that takes a test
 * on the file's mode, and the lookups by suffix or letter case filter the list of regular files.
 * No state is kept between calls; failures come back as empty optionals, false, or a reason in the
 * system's words.
 */
#include "core/native_files.h"

#include "core/text_rules.h"
#include "core/utf8.h"

#include <QCoreApplication>
#include <QDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

constexpr char16_t EscapeBase = 0xDC00;

// A low surrogate in the escape range may also be half of a real character: U+1F480 is D83D DC80,
// and its second unit must not turn into the byte 0x80. The high surrogate before it tells the two
// apart.
bool isEscapedByte(QStringView name, qsizetype at)
{
    const char16_t unit = name[at].unicode();
    return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF && !(at > 0 && name[at - 1].isHighSurrogate());
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

} // namespace

QString nameFromNative(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = utf8::sequenceLength(uchar(bytes[at]));
        // The bounds test has to come before sliced, which requires the range to lie within the
        // bytes; a sequence cut off at the end is escaped instead.
        if (length > 0 && at + length <= bytes.size() && bytes.sliced(at, length).isValidUtf8()) {
            name += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        } else {
            // Only one byte is escaped before decoding is tried again, so valid text right after a
            // bad byte survives: 61 FF 62 becomes "a", U+DCFF, "b".
            name += QChar(char16_t(EscapeBase + uchar(bytes[at])));
            ++at;
        }
    }
    return name;
}

QByteArray nameToNative(QStringView name)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (!isEscapedByte(name, at))
            continue;
        // The text between escapes is encoded as a whole run, which keeps surrogate pairs
        // together.
        bytes += name.sliced(runStart, at - runStart).toUtf8();
        bytes += char(name[at].unicode() - EscapeBase);
        runStart = at + 1;
    }
    bytes += name.sliced(runStart).toUtf8();
    return bytes;
}

namespace {

// Any failure of stat gives nullopt, a denied folder as much as a missing file, so callers answer
// false for both.
std::optional<struct stat> statusOf(const QString& path)
{
    struct stat status {};
    if (::stat(nameToNative(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

} // namespace

bool isFolder(const QString& path)
{
    const std::optional<struct stat> status = statusOf(path);
    return status && S_ISDIR(status->st_mode);
}

bool nameExists(const QString& path)
{
    struct stat status {};
    return ::lstat(nameToNative(path).constData(), &status) == 0;
}

bool markedReadOnly(const QString& path)
{
    const std::optional<struct stat> status = statusOf(path);
    return status && (status->st_mode & S_IWUSR) == 0;
}

QString pathFromEnvironment(const char* name) { return nameFromNative(qgetenv(name)); }

QString runningProgramFolder()
{
    QByteArray program(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", program.data(), size_t(program.size()));
    // readlink cuts a long target silently and adds no terminator, so a completely filled buffer
    // may hold only part of the path and is not used.
    if (length <= 0 || length >= program.size())
        return QCoreApplication::applicationDirPath();
    program.truncate(qsizetype(length));
    // "/usr/bin/mv" has its last slash at 8 and gives "/usr/bin"; "/mv" has it at 0, and the
    // minimum of 1 keeps the root "/".
    return nameFromNative(program.first(std::max<qsizetype>(1, program.lastIndexOf('/'))));
}

std::optional<OpenRefusal> openRegularFile(QFile& file, const QString& path)
{
    // Not QFile::open(path): that waits on a pipe until something writes to it, and cannot name a file
    // whose name is not UTF-8. The type is checked on what was opened, so nothing can be swapped in.
    const int handle = ::open(nameToNative(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        // Saved at once, since the lstat in nameExists may overwrite errno before the reason is
        // made.
        const int error = errno;
        const FileErrorKind kind = fileErrorKindOf(error);
        // open reports a missing file for a dangling link too; lstat still finds the link itself,
        // which separates the cases.
        const bool danglingLink = kind == FileErrorKind::Missing && nameExists(path);
        return OpenRefusal{danglingLink ? FileErrorKind::Other : kind, qt_error_string(error)};
    }
    // From here the descriptor belongs to this function, so each refusal must close it; once
    // file.open succeeds, the QFile closes it.
    struct stat status {};
    if (::fstat(handle, &status) != 0) {
        const int error = errno;
        ::close(handle);
        return OpenRefusal{fileErrorKindOf(error), qt_error_string(error)};
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(handle);
        return OpenRefusal{FileErrorKind::NotRegularFile,
                           S_ISDIR(status.st_mode) ? u"file to open is a directory"_s : u"not a regular file"_s};
    }
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return OpenRefusal{FileErrorKind::Other, file.errorString()};
    }
    return std::nullopt;
}

namespace {

// The names in a folder whose status (links followed; nullopt for a dangling link) passes the test.
template <typename Test>
std::optional<QStringList> namesWhere(const QString& folder, Test test)
{
    // unique_ptr does not call its deleter on null, so closedir only gets a folder that was
    // opened.
    const std::unique_ptr<DIR, FolderCloser> listing(::opendir(nameToNative(folder).constData()));
    if (!listing)
        return std::nullopt;
    QStringList names;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat status {};
        // Looked up relative to the open folder, so no path is built; flag 0 follows links.
        const bool found = ::fstatat(::dirfd(listing.get()), entry->d_name, &status, 0) == 0;
        if (test(found ? std::optional<mode_t>(status.st_mode) : std::nullopt))
            names.append(nameFromNative(entry->d_name));
    }
    return names;
}

} // namespace

std::optional<QStringList> regularFileNames(const QString& folder)
{
    return namesWhere(folder, [](std::optional<mode_t> mode) { return mode && S_ISREG(*mode); });
}

std::optional<QStringList> namesOtherThanFolders(const QString& folder)
{
    return namesWhere(folder, [](std::optional<mode_t> mode) { return !mode || !S_ISDIR(*mode); });
}

std::optional<QString> resolvedFilePath(const QString& path, QString& reason)
{
    // The kernel's own limit on links followed in one name.
    constexpr int MaxLinks = 40;
    QByteArray current = nameToNative(path);
    // Up to 40 links are followed, with one more pass to resolve what the last leads to; a 41st
    // link ends in ELOOP.
    for (int links = 0; links <= MaxLinks; ++links) {
        struct stat status {};
        const qsizetype slash = current.lastIndexOf('/');
        // "f" lies in ".", "/f" in "/", and "/a/f" in "/a".
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : current.first(slash);
        if (::lstat(current.constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
            // The spare byte shows whether the target was read whole: if the buffer is full, the
            // link may have grown since lstat, and EOVERFLOW is reported.
            QByteArray target(qsizetype(status.st_size) + 1, Qt::Uninitialized);
            const ssize_t length = ::readlink(current.constData(), target.data(), size_t(target.size()));
            if (length < 0 || length >= target.size()) {
                reason = qt_error_string(length < 0 ? errno : EOVERFLOW);
                return std::nullopt;
            }
            target.truncate(qsizetype(length));
            // A relative target counts from the link's own folder: "/a/l" leading to "b/f" becomes
            // "/a/b/f".
            current = target.startsWith('/') ? target : folder + '/' + target;
            continue;
        }
        // Only the folder goes to realpath, because it fails on a missing file, which is allowed
        // here. Its result is allocated with malloc, hence std::free.
        const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.constData(), nullptr), &std::free);
        if (!real) {
            reason = qt_error_string(errno);
            return std::nullopt;
        }
        QByteArray resolved(real.get());
        if (!resolved.endsWith('/'))
            resolved += '/';
        // Without a slash the index is -1, so the slice starts at 0 and takes the whole name.
        resolved += current.sliced(slash + 1);
        return nameFromNative(resolved);
    }
    reason = qt_error_string(ELOOP);
    return std::nullopt;
}

QStringList visibleFileNamesEndingIn(const QString& folder, QStringView suffix)
{
    QStringList names = regularFileNames(folder).value_or(QStringList());
    names.removeIf([suffix](const QString& name) {
        return name.startsWith(u'.') || !name.endsWith(suffix, Qt::CaseInsensitive);
    });
    std::sort(names.begin(), names.end(), [](const QString& left, const QString& right) {
        const int folded = text::compareIgnoringCase(left, right);
        // Names equal but for letter case fall back to exact order, so the result does not depend
        // on the order of the listing.
        return folded != 0 ? folded < 0 : text::compareExact(left, right) < 0;
    });
    return names;
}

QString pathIgnoringCase(const QString& folder, const QString& fileName)
{
    const QStringList names = regularFileNames(folder).value_or(QStringList());
    if (names.contains(fileName))
        return QDir(folder).filePath(fileName);
    // Of several names equal but for letter case, the first in exact order, so the choice never varies.
    std::optional<QString> chosen;
    for (const QString& name : names) {
        if (text::compareIgnoringCase(name, fileName) == 0 && (!chosen || text::compareExact(name, *chosen) < 0))
            chosen = name;
    }
    return QDir(folder).filePath(chosen.value_or(fileName));
}

} // namespace mv

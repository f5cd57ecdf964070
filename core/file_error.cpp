/*
 * Turns system error numbers into kinds and builds the messages told about a file. `message` puts
 * the text together from the fields on demand, so `forPath` can change the path and the words
 * follow.
 */
#include "core/file_error.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace mv {

// `NotDecodable` and `Locked` do not come from here, as no number maps to them.
FileErrorKind fileErrorKindOf(int systemError)
{
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return FileErrorKind::Missing;
    case EISDIR:
    case ENXIO:
    case ENODEV:
        return FileErrorKind::NotRegularFile;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileErrorKind::Permission;
    case ENOSPC:
    case EDQUOT:
        return FileErrorKind::NoSpace;
    case EFBIG:
    case ENOMEM:
        return FileErrorKind::TooLarge;
    case EEXIST:
        return FileErrorKind::Exists;
    default:
        return FileErrorKind::Other;
    }
}

FileError FileError::of(const QString& path, const QString& reason, FileErrorKind kind)
{
    return atLine(path, 0, reason, kind);
}

FileError FileError::atLine(const QString& path, int line, const QString& reason, FileErrorKind kind)
{
    FileError error;
    error.path = path;
    error.line = line;
    error.kind = kind;
    error.reason = reason;
    return error;
}

FileError FileError::worded(const QString& path, const QString& wording, FileErrorKind kind)
{
    // `reason` gets the finished sentence for code that reads the field; `m_wording` keeps the
    // "%1" so another path can be put in later.
    FileError error = of(path, wording.arg(path), kind);
    error.m_wording = wording;
    return error;
}

QString FileError::message() const
{
    if (!m_wording.isEmpty())
        return m_wording.arg(path);
    if (line == 0)
        return u"%1: %2"_s.arg(path, reason);
    return u"%1, line %2: %3"_s.arg(path, QString::number(line), reason);
}

FileError FileError::forPath(const QString& otherPath) const
{
    FileError error = *this;
    error.path = otherPath;
    // The reason already holds the old path and must be made anew from the wording.
    if (!m_wording.isEmpty())
        error.reason = m_wording.arg(otherPath);
    return error;
}

} // namespace mv

/*
 * Builds the message for a file fault once, when the error is made, so that callers only pass it
 * on.
 */
#include "core/file_error.h"

using namespace Qt::StringLiterals;

namespace mv {

FileError FileError::of(const QString& path, const QString& reason)
{
    return {path, 0, reason, u"%1: %2"_s.arg(path, reason)};
}

FileError FileError::atLine(const QString& path, int line, const QString& reason)
{
    return {path, line, reason, u"%1, line %2: %3"_s.arg(path, QString::number(line), reason)};
}

FileError FileError::forPath(const QString& otherPath) const
{
    return line == 0 ? of(otherPath, reason) : atLine(otherPath, line, reason);
}

} // namespace mv

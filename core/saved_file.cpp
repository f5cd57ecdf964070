#include "core/saved_file.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// A short write is followed by another, so that the failing one gives the system's reason.
bool writeAll(QSaveFile& file, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += qsizetype(written);
    }
    return true;
}

QString cannotWrite(const QString& systemReason) { return u"the file cannot be written (%1)"_s.arg(systemReason); }

} // namespace

Status saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    // Unbuffered: a buffered write that fails only when commit() flushes it still replaces the file,
    // cut off, on a full disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileError::of(path, cannotWrite(file.errorString()));
    if (!writeAll(file, bytes) || !file.commit())
        return FileError::of(path, cannotWrite(file.errorString()));
    return std::nullopt;
}

} // namespace mv

#pragma once

#include "core/file_error.h"

#include <QByteArray>
#include <QString>

namespace mv {

// Writes the bytes to a temporary file in the same folder and renames it over the old one. Every
// write is checked, the last one too, before the rename: on any failure the old file stays as it was
// and the error names the file and the system's reason.
Status saveFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace mv

#pragma once

#include "core/file_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace mv {

// File names are bytes to the system, and need not be UTF-8. A name is held as text with each byte
// that is not part of valid UTF-8 kept as a lone surrogate U+DC80..U+DCFF, so that a file listed or
// named on the command line opens again by the very same bytes.
QString nameFromNative(QByteArrayView bytes);
QByteArray nameToNative(QStringView name);

// What a path names, links followed, asked by the bytes of its name.
bool isFolder(const QString& path);
// Whether the path names anything at all: a dangling link counts.
bool nameExists(const QString& path);
// Whether the path names a file (links followed) whose owner's write permission bit is clear: read-only
// for root too, unlike what access() says.
bool markedReadOnly(const QString& path);

// The value of an environment variable that names a path, as its bytes name it.
QString pathFromEnvironment(const char* name);

// The folder of the running program file, by the bytes of its name; QCoreApplication's guess where
// the system does not tell.
QString runningProgramFolder();

// Why a file was not opened: the kind of fault, and the system's words for it.
struct OpenRefusal {
    FileErrorKind kind;
    QString reason;
};

// Opens a regular file (links followed) for reading, by the bytes of its name: nullopt when it is open,
// else why it is not. A device, a pipe or a folder is refused; a pipe is never waited on. Only a name
// that nothing has is missing: a link that leads nowhere is another fault.
std::optional<OpenRefusal> openRegularFile(QFile& file, const QString& path);

// The names of the regular files in a folder (links followed; hidden ones too), in no order;
// nullopt when the folder cannot be listed.
std::optional<QStringList> regularFileNames(const QString& folder);

// The names in a folder of everything but folders (links followed; a dangling link counts, hidden
// names too), in no order; nullopt when the folder cannot be listed.
std::optional<QStringList> namesOtherThanFolders(const QString& folder);

// The regular files of a folder whose names end in suffix (letter case ignored), hidden ones left
// out, in ascending order with letter case ignored; none when the folder cannot be listed.
QStringList visibleFileNamesEndingIn(const QString& folder, QStringView suffix);

// The path of the regular file in the folder named fileName, letter case ignored when no file holds
// the name exactly; folder/fileName when none holds it at all.
QString pathIgnoringCase(const QString& folder, const QString& fileName);

// The path of the file a name leads to: every link followed, the folder made canonical; for a missing
// file, the canonical folder with the name. The system's reason when a link loops or a folder is missing.
std::optional<QString> resolvedFilePath(const QString& path, QString& reason);

} // namespace mv

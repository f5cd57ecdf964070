#pragma once

#include "core/file_error.h"
#include "core/stop_asked.h"

#include <QByteArray>
#include <QString>

namespace mv {

// What a save replaces: the file that links lead to, or whatever the name itself holds (a link, a pipe,
// a device), which a file the program makes for itself replaces without ever opening it.
enum class SavedName { FollowLinks, ReplaceWhatIsThere };

// Whether a save replaces what has the name, or makes a new file only, by its own name and never at the
// end of a link: that fails, with nothing written, when anything has the name by the moment the file is
// given it.
enum class SavedOver { Replace, NewFileOnly };

// Writes the bytes to a temporary file in the same folder, named "<file>.mvcalc-tmp-" and six letters
// where it needs a name, and renames it over the old one. Every write is checked, the last one too,
// before the rename: on any failure the old file stays as it was and the error names the file and the
// system's reason. The new file keeps the old one's mode, owner and group (the latter two where the
// process may set them); a file that is new takes the owner and group of its folder where it may.
// stopAsked is asked once the new file is written, before it replaces the old one: a save stopped there
// leaves the old file as it was and no temporary behind, and fails saying so.
FileErrorIfAny saveFileAtomically(const QString& path, const QByteArray& bytes, SavedName name = SavedName::FollowLinks,
                                  const StopAsked& stopAsked = {}, SavedOver over = SavedOver::Replace);

// Removes the temporaries that killed saves of the file left beside it, and no other file. Only a save
// that holds the file's lock may call it.
void removeLeftTemporaries(const QString& file);

// Gives a file or folder that a save made the owner and group of the folder it lies in, where the
// process may.
void takeFolderOwner(const QString& path);

} // namespace mv

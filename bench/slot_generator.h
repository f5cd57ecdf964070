#pragma once

#include "core/file_error.h"
#include "core/vocabulary.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Deterministic item files for the benchmarks: the same seed always gives the same bytes.
namespace mv::bench {

struct GeneratorOptions {
    std::uint64_t seed = 20240611;
    bool latin1 = false;   // some names carry accented letters and the files are written in Latin-1
};

// Item records with the mix real slot files have, composed as the save command composes them.
QStringList generateRecords(qsizetype count, const GeneratorOptions& options);

// One slot file of `count` records, each line ended by CR LF.
FileErrorIfAny writeSlotFile(const QString& path, qsizetype count, const GeneratorOptions& options);

// A whole application folder: formula/standard.for, itemdata/ with the 15 slot files of
// `countPerSlot` records each, every slot from its own seed, and the Warrior's full worn set.
FileErrorIfAny writeDataFolder(const QString& folder, qsizetype countPerSlot, const GeneratorOptions& options);

// Every place of every slot worn, by the items of the slot files' last lines.
FileErrorIfAny writeFullWornSet(const QString& folder, const CharacterClass& characterClass);

} // namespace mv::bench

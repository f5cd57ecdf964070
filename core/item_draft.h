#pragma once

#include "core/vocabulary.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace mv {

// What a loaded record holds that no box, tick or option shows; the save writes it back as it was.
struct KeptParts {
    // The pieces that are no key or flag ("Lvl=40"), in their order, each followed by "; ": one text,
    // so that a record of millions of such pieces loads without a string for each.
    QString pieces;
    std::optional<QString> effectRating;   // the text after the effect's "," when no option shows it
    bool namelessEffect = false;           // an effect piece without a name ("Effect=, 2"), which no box shows
};

// The item editor's contents as plain data.
struct ItemDraft {
    std::array<QString, FieldCount> boxes;     // 0 item name, 1..18 stats, 19 effect name
    int effectOption = -1;                     // effect rating 1..3 as 0..2, -1 when none is chosen
    std::array<bool, FlagCount> flags{};       // by flag index
    std::array<bool, ClassCount + 1> classTicks{};  // 0 "All", 1..14 by class number
    std::array<bool, RaceCount + 1> raceTicks{};    // 0 "All", 1..12 by race number
    KeptParts kept;
};

// The record line the save command writes for a draft: the kept pieces go right before "Classes=",
// the kept effect rating stands in while no option is chosen, and a kept nameless effect is written
// where the effect goes while the effect name is empty.
QString composeRecord(const ItemDraft& draft);

// The editor's contents for a record: the item name, boxes 1..18 from the key look-ups, flags, class
// and race ticks, effect name and option, and what none of them shows.
ItemDraft draftFromRecord(QStringView record);

// The save command's checks, in order; empty when the draft may be saved.
QStringList saveCheckMessages(const ItemDraft& draft);

} // namespace mv

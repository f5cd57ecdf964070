#pragma once

#include "core/vocabulary.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace mv {

// The item editor's contents as plain data.
struct ItemDraft {
    std::array<QString, FieldCount> boxes;     // Text1(0) name, 1..18 stats, 19 effect name
    int effectOption = -1;                     // Option2(0..2), -1 when none is chosen
    std::array<bool, FlagCount> flags{};       // Check1(0..3)
    std::array<bool, ClassCount + 1> classTicks{};  // check2(0) "All", 1..14 by class number
    std::array<bool, RaceCount + 1> raceTicks{};    // check3(0) "All", 1..12 by race number
};

// The record line the save command writes for a draft.
QString composeRecord(const ItemDraft& draft);

// The editor's contents for a record: the item name, boxes 1..16 from the key look-ups, flags, class
// and race ticks, effect name and option. Boxes 17 and 18 stay empty: loading never fills them.
ItemDraft draftFromRecord(QStringView record);

// The save command's checks, in order; empty when the draft may be saved.
QStringList saveCheckMessages(const ItemDraft& draft);

} // namespace mv

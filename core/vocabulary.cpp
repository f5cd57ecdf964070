/*
 * Holds the fixed tables of classes, races, item slots, editor boxes, flags and rated stats, and
 * the lookups over them. Each table is a function-local static, built on the first call and
 * constant from then on, so the pointers the lookups return stay valid while the program runs and
 * are not the caller's to free. Lookups by number index a table directly, which ties each entry's
 * position to its number; lookups by name scan it and give nullptr when nothing matches. The slot
 * table and the rated stats are derived from other tables, so a change there carries over to them.
 */
#include "core/vocabulary.h"

#include "core/formula_set.h"
#include "core/text_rules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv::vocabulary {
namespace {

// Returns a pointer into the table itself, not to a copy, so the table must outlive the result; a
// temporary would leave it dangling.
template <typename Table, typename Matches>
auto findIn(const Table& table, Matches matches) -> decltype(&table[0])
{
    const auto found = std::find_if(table.begin(), table.end(), matches);
    return found == table.end() ? nullptr : &*found;
}

// The race names the report offers, by class number.
const std::array<QStringList, ClassCount>& offeredRaceNames()
{
    // Row n - 1 belongs to class number n, so the rows must stay in the order of classes(). Each
    // name must be spelled exactly as in races(), since racesOfferedFor looks it up there and
    // appends whatever comes back, a nullptr included.
    static const std::array<QStringList, ClassCount> table{{
        {u"Barbarian"_s, u"Dark Elf"_s, u"Dwarf"_s, u"Gnome"_s, u"Half Elf"_s, u"Halfling"_s, u"Human"_s,
         u"Ogre"_s, u"Troll"_s, u"Wood Elf"_s},
        {u"Human"_s},
        {u"Dwarf"_s, u"Erudite"_s, u"Gnome"_s, u"Half Elf"_s, u"High Elf"_s, u"Human"_s},
        {u"Dark Elf"_s, u"Human"_s, u"Ogre"_s, u"Troll"_s},
        {u"Half Elf"_s, u"Human"_s, u"Wood Elf"_s},
        {u"Half Elf"_s, u"Human"_s, u"Wood Elf"_s},
        {u"Barbarian"_s, u"Dark Elf"_s, u"Dwarf"_s, u"Gnome"_s, u"Half Elf"_s, u"Halfling"_s, u"Human"_s,
         u"Wood Elf"_s},
        {u"Dark Elf"_s, u"Dwarf"_s, u"Erudite"_s, u"Gnome"_s, u"Halfling"_s, u"High Elf"_s, u"Human"_s},
        {u"Barbarian"_s, u"Ogre"_s, u"Troll"_s},
        {u"Half Elf"_s, u"Halfling"_s, u"Human"_s, u"Wood Elf"_s},
        {u"Dark Elf"_s, u"Erudite"_s, u"Gnome"_s, u"High Elf"_s, u"Human"_s},
        {u"Dark Elf"_s, u"Erudite"_s, u"Gnome"_s, u"High Elf"_s, u"Human"_s},
        {u"Dark Elf"_s, u"Erudite"_s, u"Gnome"_s, u"High Elf"_s, u"Human"_s},
        {u"Dark Elf"_s, u"Erudite"_s, u"Gnome"_s, u"Human"_s},
    }};
    return table;
}

} // namespace

// Entries must stand in number order without gaps, because classByNumber and the race rows go by
// position. A row too many does not compile, but a missing one leaves an empty entry at the end.
const std::array<CharacterClass, ClassCount>& classes()
{
    static const std::array<CharacterClass, ClassCount> table{{
        {1, u"Warrior"_s, u"Wa"_s, u"WAR"_s},
        {2, u"Monk"_s, u"Mk"_s, u"MNK"_s},
        {3, u"Paladin"_s, u"Pa"_s, u"PAL"_s},
        {4, u"Shadowknight"_s, u"Sk"_s, u"SHD"_s},
        {5, u"Ranger"_s, u"Ra"_s, u"RNG"_s},
        {6, u"Bard"_s, u"Ba"_s, u"BRD"_s},
        {7, u"Rogue"_s, u"Ro"_s, u"ROG"_s},
        {8, u"Cleric"_s, u"Cl"_s, u"CLR"_s},
        {9, u"Shaman"_s, u"Sh"_s, u"SHM"_s},
        {10, u"Druid"_s, u"Dr"_s, u"DRU"_s},
        {11, u"Mage"_s, u"Ma"_s, u"MAG,"_s},
        {12, u"Wizzard"_s, u"Wi"_s, u"WIZ"_s},
        {13, u"Enchanter"_s, u"En"_s, u"ENC"_s},
        {14, u"Necromancer"_s, u"Ne"_s, u"NEC"_s},
    }};
    return table;
}

const CharacterClass* classByNumber(int number)
{
    // Numbers start at 1 and positions at 0: 14 gives position 13, while 0 and 15 give nullptr.
    return number >= 1 && number <= ClassCount ? &classes()[size_t(number - 1)] : nullptr;
}

const CharacterClass* classByName(QStringView name)
{
    return findIn(classes(), [name](const CharacterClass& c) { return c.name == name; });
}

const std::array<Race, RaceCount>& races()
{
    static const std::array<Race, RaceCount> table{{
        {1, u"Barbarian"_s, u"BAR"_s},
        {2, u"Dark Elf"_s, u"DEF"_s},
        {3, u"Dwarf"_s, u"DWF"_s},
        {4, u"Erudite"_s, u"ERU"_s},
        {5, u"Gnome"_s, u"GNM"_s},
        {6, u"Half Elf"_s, u"HEF"_s},
        {7, u"Halfling"_s, u"HLF"_s},
        {8, u"High Elf"_s, u"HIE"_s},
        {9, u"Human"_s, u"HUM"_s},
        {10, u"Ogre"_s, u"OGR"_s},
        {11, u"Troll"_s, u"TRL"_s},
        {12, u"Wood Elf"_s, u"ELF"_s},
    }};
    return table;
}

const Race* raceByNumber(int number)
{
    return number >= 1 && number <= RaceCount ? &races()[size_t(number - 1)] : nullptr;
}

const Race* raceByName(QStringView name)
{
    return findIn(races(), [name](const Race& r) { return r.name == name; });
}

QList<const Race*> racesOfferedFor(QStringView className)
{
    QList<const Race*> offered;
    if (const CharacterClass* found = classByName(className)) {
        // Monk, for example, has number 2 and so row 1, which offers Human alone.
        for (const QString& raceName : offeredRaceNames()[size_t(found->row())])
            offered.append(raceByName(raceName));
    }
    return offered;
}

const std::array<Slot, SlotCount>& itemSlots()
{
    static const std::array<Slot, SlotCount> table = [] {
        std::array<Slot, SlotCount> result;
        for (int number = 0; number < SlotCount; ++number) {
            const SlotName& name = SlotNames[size_t(number)];
            // The slots without a file get an empty file name here, which is what
            // fileSlotByCaption tests.
            result[size_t(number)] = {number, name.caption.toString(), name.fileName.toString(), name.wornPlaces};
        }
        return result;
    }();
    return table;
}

const Slot* slotByNumber(int number)
{
    return number >= 0 && number < SlotCount ? &itemSlots()[size_t(number)] : nullptr;
}

// "ring" finds slot 4, while "Range" gives nullptr although the table has that caption, because
// its file name is empty.
const Slot* fileSlotByCaption(QStringView caption)
{
    return findIn(itemSlots(), [caption](const Slot& s) {
        return !s.fileName.isEmpty() && text::equalIgnoringCase(s.caption, caption);
    });
}

QString fileSlotCaptions()
{
    QStringList captions;
    // Counting up to FileSlotCount picks the right captions only while the slots with a file come
    // first in SlotNames.
    for (int number = 0; number < FileSlotCount; ++number)
        captions << SlotNames[size_t(number)].caption.toString();
    // The last caption is taken off so that "or" rather than a comma goes before it; takeLast
    // needs a list that is not empty.
    const QString last = captions.takeLast();
    return captions.join(u", "_s) + u" or "_s + last;
}

// Boxes 1 to 16 have the stat column one below their number, so Mana in box 16 is column 15; the
// other boxes have -1.
const std::array<Field, FieldCount>& fields()
{
    static const std::array<Field, FieldCount> table{{
        {0, u"Item Name"_s, -1},
        {1, u"STR"_s, 0},
        {2, u"STA"_s, 1},
        {3, u"AGI"_s, 2},
        {4, u"DEX"_s, 3},
        {5, u"INT"_s, 4},
        {6, u"WIS"_s, 5},
        {7, u"CHA"_s, 6},
        {8, u"Wgt"_s, 7},
        {9, u"AC"_s, 8},
        {10, u"HP"_s, 9},
        {11, u"SvM"_s, 10},
        {12, u"SvC"_s, 11},
        {13, u"SvF"_s, 12},
        {14, u"SvP"_s, 13},
        {15, u"SvD"_s, 14},
        {16, u"Mana"_s, 15},
        {17, u"Dam"_s, -1},
        {18, u"Dly"_s, -1},
        {19, u"Effect"_s, -1},
    }};
    return table;
}

// Column 7 gives "Wgt", though it is a limit and no multiplier; column 16 matches no box and gives
// an empty string.
QString statCaption(int column)
{
    for (const Field& field : fields()) {
        if (field.statColumn == column)
            return field.caption;
    }
    return {};
}

const std::array<Flag, FlagCount>& flags()
{
    static const std::array<Flag, FlagCount> table{{
        {0, u"Magic"_s, u"Magic"_s, formula::MagicAmount},
        {1, u"Lore"_s, u"Lore"_s, formula::LoreAmount},
        {2, u"No Drop"_s, u"No Drop"_s, formula::NoDropAmount},
        {3, u"No Rent"_s, u"No Rent"_s, formula::NoRentAmount},
    }};
    return table;
}

const std::array<RatedStat, StatColumnCount - 1>& ratedStats()
{
    static const std::array<RatedStat, StatColumnCount - 1> table = [] {
        std::array<RatedStat, StatColumnCount - 1> stats{};
        // The array has room for exactly the 15 stats that pass the test below: 16 boxes with a
        // column, less the weight. Nothing checks the end, so a further stat box needs a larger
        // StatColumnCount.
        auto next = stats.begin();
        for (const Field& field : fields()) {
            // Leaving out the weight shifts what follows: CHA, column 6, is at position 6, but AC,
            // column 8, is at position 7. Use the entry's column, not its position, to reach a
            // formula set's value.
            if (field.statColumn >= 0 && field.statColumn != WeightColumn)
                *next++ = {field.statColumn, field.box, field.caption};
        }
        return stats;
    }();
    return table;
}

const QStringList& countChoices()
{
    static const QStringList choices{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                                     u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"All"_s};
    return choices;
}

} // namespace mv::vocabulary

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>

namespace mv {

inline constexpr int ClassCount = 14;
inline constexpr int RaceCount = 12;
inline constexpr int SlotCount = 18;        // item slots 0..17
inline constexpr int FieldCount = 20;       // item name, 18 stats, effect name
inline constexpr int EffectNameBox = FieldCount - 1;   // the last box holds the effect name
inline constexpr int EffectRatingCount = 3; // effect ratings 1..3, each with its bonus formula
inline constexpr int FlagCount = 4;
inline constexpr int StatColumnCount = 16;  // one class row of the formula set
inline constexpr int WeightColumn = 7;      // the class's weight limit, not a multiplier

// A character class; its number is the index of its option and tick in the main window.
struct CharacterClass {
    int number;      // 1..14
    QString name;    // "Wizzard"
    QString tick;    // "Wi"
    QString token;   // "WIZ"; the Mage's is "MAG," with its comma
    int row() const { return number - 1; }
};

struct Race {
    int number;      // 1..12
    QString name;    // "Dark Elf"
    QString token;   // "DEF"
};

struct Slot {
    int number;      // 0..17
    QString caption; // "Shoulder"
    QString fileName;// "shoulder.txt"; empty for the hidden slots 15..17
    int wornPlaces;  // how many items a character wears there: 2 in Ear, Ring and Wrist, else 1
};

// The slot table, by option number: a caption, the name of the slot's file, none for the slots
// without one (they come last), and the number of places a character wears items in.
struct SlotName {
    QStringView caption;
    QStringView fileName;
    int wornPlaces = 1;
};
inline constexpr std::array<SlotName, SlotCount> SlotNames{{
    {u"Ear", u"ear.txt", 2},  {u"Neck", u"neck.txt"},         {u"Face", u"face.txt"},   {u"Head", u"head.txt"},
    {u"Ring", u"ring.txt", 2}, {u"Wrist", u"wrist.txt", 2},   {u"Arms", u"arms.txt"},   {u"Hand", u"hand.txt"},
    {u"Back", u"back.txt"},   {u"Chest", u"chest.txt"},       {u"Legs", u"legs.txt"},   {u"Feet", u"feet.txt"},
    {u"Shoulder", u"shoulder.txt"}, {u"Waist", u"waist.txt"}, {u"Shield", u"shield.txt"},
    {u"Range", {}},           {u"Inventory", {}},             {u"Misc", {}},
}};
// The slots 0..FileSlotCount - 1 have a slot file.
inline constexpr int FileSlotCount =
    int(std::count_if(SlotNames.begin(), SlotNames.end(), [](const SlotName& slot) { return !slot.fileName.isEmpty(); }));

// An editor box: its caption is the record key for boxes 1..19.
struct Field {
    int box;         // 0..19
    QString caption; // "Item Name", "STR", .. "Effect"
    int statColumn;  // 0..15, or -1 when the box has no column
};

struct Flag {
    int index;        // 0..3, in the order of flags()
    QString caption;  // "No Drop"
    QString token;    // what a record stores
    int formulaIndex; // 230..233
};

// A stat that ratings multiply, in the order ratings walk them (columns 0..6, 8..15).
struct RatedStat {
    int column;
    int box;
    QString key;
};

namespace vocabulary {

const std::array<CharacterClass, ClassCount>& classes();
const CharacterClass* classByNumber(int number);   // nullptr outside 1..14
const CharacterClass* classByName(QStringView name);  // exact comparison

const std::array<Race, RaceCount>& races();
const Race* raceByNumber(int number);
const Race* raceByName(QStringView name);           // exact comparison
// The races the report offers for a class name, in table order; empty for an unknown name.
QList<const Race*> racesOfferedFor(QStringView className);

// Named so because Qt's keyword macro "slots" would swallow the plain name.
const std::array<Slot, SlotCount>& itemSlots();
const Slot* slotByNumber(int number);
// A slot that has a file, by its caption, letter case ignored; nullptr otherwise.
const Slot* fileSlotByCaption(QStringView caption);
// The captions of the slots with a file, as a sentence names them: "Ear, Neck, .. Waist or Shield".
QString fileSlotCaptions();

const std::array<Field, FieldCount>& fields();
// The caption of a stat column of the formula set: "STR" .. "Mana".
QString statCaption(int column);
const std::array<Flag, FlagCount>& flags();
const std::array<RatedStat, StatColumnCount - 1>& ratedStats();

// The numbers of lines per file a report may show: "1".."10", "All".
const QStringList& countChoices();

} // namespace vocabulary
} // namespace mv

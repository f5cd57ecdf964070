/*
 * Builds item records from a seeded random stream and writes them as slot files, or as a whole
 * data folder with formulas and a worn set. Each record is a draft filled by a run of random draws
 * and then handed to composeRecord, so the draws themselves are part of the output: one added or
 * dropped changes what follows it for the same seed. The folder writer gives each slot its own
 * stream and makes the worn set last, because that step reads the finished slot files back.
 */
#include "bench/slot_generator.h"

#include "core/app_folder.h"
#include "core/formula_set.h"
#include "core/item_draft.h"
#include "core/record_view.h"
#include "core/slot_file.h"
#include "core/text_file.h"
#include "core/vocabulary.h"
#include "core/worn_set.h"

#include <QDir>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace mv::bench {
namespace {

// SplitMix64: tiny, and unlike the standard distributions its numbers are the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        // The state moves only by this constant, and the mixing below works on a copy that never
        // feeds back. Unsigned overflow wraps by definition and is part of the sequence.
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 .. bound-1
    int below(int bound) { return int(next() % std::uint64_t(bound)); }
    // Both ends can come up: between(2, 4) adds 2 to below(3), which is 0 to 2. high must not be
    // under low, since below divides by the span.
    int between(int low, int high) { return low + below(high - low + 1); }
    // Takes one number from the stream whatever the percentage, so changing a percentage does not
    // by itself shift the later draws.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, size_t N>
    const T& pick(const std::array<T, N>& items) { return items[size_t(below(int(N)))]; }

private:
    std::uint64_t m_state;
};

constexpr std::array<QStringView, 24> Openings{u"Ash", u"Bri", u"Cor", u"Dra", u"El", u"Fen", u"Gor", u"Hal",
                                               u"Ith", u"Kel", u"Lor", u"Mor", u"Nim", u"Or", u"Pel", u"Quar",
                                               u"Ryn", u"Sil", u"Thal", u"Ul", u"Vor", u"Wyn", u"Xan", u"Zar"};
constexpr std::array<QStringView, 8> Middles{u"a", u"e", u"i", u"o", u"u", u"ae", u"ia", u""};
constexpr std::array<QStringView, 14> Endings{u"dor", u"wen", u"mir", u"gar", u"thil", u"ros", u"nak",
                                              u"vel", u"dun", u"rim", u"ash", u"oth", u"ring", u"cuff"};
// Latin-1 letters for the files that real players keep in an 8-bit code page.
constexpr std::array<QStringView, 6> AccentedEndings{u"dël", u"rûn", u"wé", u"gård", u"mîr", u"thö"};

// box is an index into ItemDraft::boxes; low and high can both come up.
struct StatRange {
    int box;
    int low;
    int high;
};
// Boxes 1..7 and 9..16: the attributes and saves are small, hit points and mana larger.
constexpr std::array<StatRange, 15> StatRanges{{{1, -3, 12}, {2, -3, 12}, {3, -3, 12}, {4, -3, 12}, {5, -3, 12},
                                                {6, -3, 12}, {7, -3, 12}, {9, -2, 15}, {10, -10, 60},
                                                {11, -5, 15}, {12, -5, 15}, {13, -5, 15}, {14, -5, 15},
                                                {15, -5, 15}, {16, -10, 60}}};
// These two boxes stay out of StatRanges because draft fills them by rules of their own.
constexpr int WeightBox = 8;
constexpr int EffectBox = 19;
// How many stats a record has, 0..8, weighted towards the three to five of most items.
constexpr std::array<int, 20> StatCounts{0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 6, 7, 8};
constexpr std::array<int, FlagCount> FlagPercents{35, 15, 20, 10};   // Magic, Lore, No Drop, No Rent

QString word(Random& random, bool accented)
{
    QString text = random.pick(Openings).toString();
    text.append(random.pick(Middles));
    text.append(accented ? random.pick(AccentedEndings) : random.pick(Endings));
    return text;
}

// Two to four invented words, sometimes joined by "of".
QString itemName(Random& random, bool latin1)
{
    const int words = random.between(2, 4);
    // -1 matches no word. Without latin1 the && stops before any draw, so the same seed gives
    // other records with the option than without it, not just other spellings.
    const int accentedWord = latin1 && random.chance(20) ? random.below(words) : -1;
    QStringList parts;
    for (int index = 0; index < words; ++index) {
        // The joining word can only stand before the second word, and two-word names skip the draw
        // altogether.
        if (index == 1 && words > 2 && random.chance(50))
            parts.append(u"of"_s);
        parts.append(word(random, index == accentedWord));
    }
    return parts.join(u' ');
}

QString statValue(Random& random, const StatRange& range)
{
    const int value = random.between(range.low, range.high);
    // Some players type the plus sign.
    return (value > 0 && random.chance(10) ? u"+"_s : QString()) + QString::number(value);
}

// Ticks entry 0 alone with a chance of allPercent, or else makes 1 to most draws among the other
// entries. Draws may hit the same entry twice, so fewer ticks than count can come out, but at
// least one does.
template <size_t TickCount>
void tickSome(Random& random, std::array<bool, TickCount>& ticks, int allPercent, int most)
{
    if (random.chance(allPercent)) {
        ticks[0] = true;
        return;
    }
    const int count = random.between(1, most);
    for (int index = 0; index < count; ++index)
        ticks[size_t(random.between(1, int(TickCount) - 1))] = true;
}

ItemDraft draft(Random& random, bool latin1)
{
    ItemDraft item;
    item.boxes[0] = itemName(random, latin1);
    std::array<bool, StatRanges.size()> chosen{};
    const int statCount = random.pick(StatCounts);
    // Draws until statCount different boxes are marked: exchange returns the old mark, so a repeat
    // does not count. It ends because StatCounts asks for 8 at most and there are 15 boxes.
    for (int placed = 0; placed < statCount;) {
        const size_t index = size_t(random.below(int(StatRanges.size())));
        if (!std::exchange(chosen[index], true))
            ++placed;
    }
    // The values are drawn in table order, whatever order the boxes were chosen in.
    for (size_t index = 0; index < StatRanges.size(); ++index) {
        if (chosen[index])
            item.boxes[size_t(StatRanges[index].box)] = statValue(random, StatRanges[index]);
    }
    // Whole tenths from 0.1 to 20.0: a draw of 57 is written as 5.7.
    if (random.chance(90))
        item.boxes[WeightBox] = QString::number(random.between(1, 200) / 10.0, 'f', 1);
    if (random.chance(30)) {
        item.boxes[EffectBox] = word(random, false) + (random.chance(50) ? u' ' + word(random, false) : QString());
        item.effectOption = random.below(3);
    }
    for (size_t flag = 0; flag < FlagPercents.size(); ++flag)
        item.flags[flag] = random.chance(FlagPercents[flag]);
    tickSome(random, item.classTicks, 25, 6);
    tickSome(random, item.raceTicks, 40, 6);
    return item;
}

} // namespace

// One stream runs through all the records, so a longer list begins with the records of a shorter
// one from the same seed and options.
QStringList generateRecords(qsizetype count, const GeneratorOptions& options)
{
    Random random(options.seed);
    QStringList records;
    records.reserve(count);
    for (qsizetype index = 0; index < count; ++index)
        records.append(composeRecord(draft(random, options.latin1)));
    return records;
}

FileErrorIfAny writeSlotFile(const QString& path, qsizetype count, const GeneratorOptions& options)
{
    return writeTextFile(path, generateRecords(count, options), options.latin1 ? Encoding::Latin1 : Encoding::Utf8);
}

// Stops at the first failure and returns it; what was written before stays on disk.
FileErrorIfAny writeDataFolder(const QString& folder, qsizetype countPerSlot, const GeneratorOptions& options)
{
    const QDir root(folder);
    if (!root.mkpath(u"formula"_s) || !root.mkpath(u"itemdata"_s))
        return FileError::of(folder, u"the folders formula and itemdata cannot be made"_s);
    if (FileErrorIfAny written = writeFormulaFile(standardFormulaPath(folder), builtInFormulas()))
        return written;
    for (int slot = 0; slot < FileSlotCount; ++slot) {
        GeneratorOptions slotOptions = options;
        // With seed 100, slot 0 uses 100 and slot 3 uses 103.
        slotOptions.seed = options.seed + std::uint64_t(slot);
        if (FileErrorIfAny written = writeSlotFile(slotFilePath(folder, slot), countPerSlot, slotOptions))
            return written;
    }
    // The vocabulary must hold a class of this name, for the result is dereferenced at once.
    return writeFullWornSet(folder, *vocabulary::classByName(u"Warrior"));
}

FileErrorIfAny writeFullWornSet(const QString& folder, const CharacterClass& characterClass)
{
    const QString path = wornSetPath(folder, characterClass);
    const Result<WornChangeOutcome> written = changeWornSet(path, [&folder](WornSet& worn) -> std::optional<QString> {
        for (int slot = 0; slot < FileSlotCount; ++slot) {
            const Result<TextLines> file = readTextFile(slotFilePath(folder, slot));
            if (!file)
                return file.error().message();
            // The last lines: finding their records reads the whole file.
            for (qsizetype line = file.value().count() - 1; line >= 0 && worn.inSlot(slot).size() < wornPlaces(slot);
                 --line) {
                const QString name = recordName(file.value().line(line).toString()).toString();
                // Generated names can repeat. A name already worn in the slot is passed over, and
                // a file with too few different names leaves places empty.
                if (!worn.inSlot(slot).contains(name))
                    worn.items[size_t(slot)].append(name);
            }
        }
        return std::nullopt;
    });
    if (!written)
        return written.error();
    // The call can succeed and still carry the text that the lambda returned, here a slot file
    // that could not be read.
    if (written.value().refusal)
        return FileError::of(path, *written.value().refusal);
    return std::nullopt;
}

} // namespace mv::bench

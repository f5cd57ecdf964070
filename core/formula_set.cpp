/*
 * Holds the 235 formula texts in one flat array, class rows first and shared entries after, and
 * moves them between memory and a file. Reading fills a separate copy, and only a wholly readable
 * file reaches the live set, through setEntries, which signals the changed texts; keepAsLoaded
 * then takes the snapshot that later edits are compared with. Writing works on the array it is
 * given and does not touch the set, so keepAsLoaded is a separate call after a save.
 */
#include "core/formula_set.h"

#include "core/numbers.h"
#include "core/text_file.h"
#include "core/text_rules.h"
#include "core/vocabulary.h"

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// One class row per class, in the stat columns STR .. Mana (column 7 is the weight limit).
constexpr const char* BuiltInClassRows[ClassCount][StatColumnCount] = {
    {"+20", "+10", "+13", "+7", "+1", "+1", "+1", "10", "+3", "+2", "+2", "+2", "+2", "+1", "+1", "0"},  // Warrior
    {"+20", "+10", "+13", "+7", "+1", "+1", "+1", "1", "+3", "+2", "+2", "+2", "+2", "+1", "+1", "0"},    // Monk
    {"+20", "+10", "+13", "+7", "+1", "+1", "+1", "10", "+3", "+2", "+2", "+2", "+2", "+1", "+1", "+1"},  // Paladin
    {"+20", "+10", "+13", "+7", "+1", "+1", "+1", "10", "+3", "+2", "+2", "+2", "+2", "+1", "+1", "+1"},  // Shadowknight
    {"+20", "+10", "+13", "+7", "+1", "+1", "+1", "10", "+3", "+2", "+2", "+2", "+2", "+1", "+1", "+1"},  // Ranger
    {"+10", "+7", "+13", "+8", "+1", "+2", "+5", "8", "+3", "+2", "+2", "+2", "+2", "+1", "+1", "0"},     // Bard
    {"+10", "+3", "+13", "+10", "+1", "+1", "+2", "8", "+3", "+2", "+2", "+2", "+2", "+1", "+1", "0"},    // Rogue
    {"+7", "+2", "+13", "+3", "+1", "+20", "+1", "7", "+2", "+1", "+2", "+2", "+2", "+1", "+1", "+2"},    // Cleric
    {"+7", "+2", "+13", "+3", "+1", "+20", "+1", "7", "+2", "+1", "+2", "+2", "+2", "+1", "+1", "+2"},    // Shaman
    {"+7", "+2", "+13", "+3", "+1", "+20", "+2", "7", "+2", "+1", "+2", "+2", "+2", "+1", "+1", "+2"},    // Druid
    {"+2", "+1", "+10", "+3", "+20", "+1", "+1", "4", "+1", "0", "+2", "+2", "+2", "+1", "+1", "+2"},     // Mage
    {"+2", "+1", "+10", "+3", "+20", "+1", "+1", "4", "+1", "0", "+2", "+2", "+2", "+1", "+1", "+2"},     // Wizzard
    {"+2", "+1", "+10", "+3", "+20", "+1", "+3", "4", "+1", "0", "+2", "+2", "+2", "+1", "+1", "+2"},     // Enchanter
    {"+2", "+1", "+10", "+3", "+20", "+1", "+2", "4", "+1", "0", "+2", "+2", "+2", "+1", "+1", "+2"},     // Necromancer
};

// Entries 224 .. 234: effect amounts, weapon values, flag amounts, penalty per pound.
constexpr const char* BuiltInSharedEntries[] = {"+10", "+50", "+99", "+10", "+10", "-10",
                                               "+5",  "-5",  "-1",  "-50", "-3"};
// builtInFormulas steps through its array without a bounds check and relies on this sum: 14 * 16 +
// 11 = 235.
static_assert(ClassCount * StatColumnCount + std::size(BuiltInSharedEntries) == FormulaCount);

constexpr QLatin1StringView Separator("===");

} // namespace

const FormulaTexts& builtInFormulas()
{
    static const FormulaTexts texts = [] {
        FormulaTexts made;
        // One iterator runs through both loops, so the class rows fill 0 .. 223 and the shared
        // entries go on from 224. Swapping the loops would shift the indexes.
        auto next = made.begin();
        for (const auto& row : BuiltInClassRows) {
            for (const char* entry : row)
                *next++ = QString::fromLatin1(entry);
        }
        for (const char* entry : BuiltInSharedEntries)
            *next++ = QString::fromLatin1(entry);
        return made;
    }();
    return texts;
}

QString formula::sharedEntryName(int index)
{
    switch (index) {
    case effectEntry(1): return u"Effect 1"_s;
    case effectEntry(2): return u"Effect 2"_s;
    case effectEntry(3): return u"Effect 3"_s;
    case WeaponRatio: return u"Weapons Dam/Dly Ratio"_s;
    case WeaponOneHanded: return u"Weapons 1h"_s;
    case WeaponTwoHanded: return u"Weapons 2h"_s;
    case MagicAmount: return u"Magic"_s;
    case LoreAmount: return u"Lore"_s;
    case NoDropAmount: return u"No Drop"_s;
    case NoRentAmount: return u"No Rent"_s;
    case PenaltyPerPound: return u"Penalty for each pound over limit"_s;
    default: return {};
    }
}

FormulaSet::FormulaSet(QObject* parent)
    : QObject(parent), m_entries(builtInFormulas()), m_asLoaded(builtInFormulas())
{
}

void FormulaSet::keepAsLoaded(const QString& path)
{
    // Texts and path are both stored before the signal, so a listener that reads them sees the new
    // state.
    m_asLoaded = m_entries;
    m_loadedFile = path;
    emit loadedChanged();
}

void FormulaSet::setEntry(int index, const QString& text)
{
    QString& entry = m_entries[size_t(index)];
    // An equal text emits nothing. A listener that sets the same text again from entryChanged
    // therefore stops here instead of going round in a loop.
    if (entry == text)
        return;
    entry = text;
    emit entryChanged(index, entry);
}

void FormulaSet::setEntries(const FormulaTexts& texts)
{
    // Goes entry by entry: a listener called midway sees the earlier entries new and the later
    // ones still old.
    for (int index = 0; index < FormulaCount; ++index)
        setEntry(index, texts[size_t(index)]);
}

Result<FormulaTexts> readFormulaFile(const QString& path, const FormulaTexts& base)
{
    // Lines after the 235th are never read: a file may go on for any length after them.
    Result<TextLines> read = readTextFile(path, FormulaCount);
    if (!read)
        return read.error();
    const TextLines& lines = read.value();
    if (lines.count() < FormulaCount) {
        const QString reason = u"the file holds %1 %2; a formula file needs %3"_s.arg(lines.count())
                                   .arg(lines.count() == 1 ? u"line"_s : u"lines"_s)
                                   .arg(FormulaCount);
        return FileError::of(path, reason);
    }

    // An index may occur twice; the later line wins. As 235 lines are read, some other index is
    // then missing, and that entry keeps its text from base.
    FormulaTexts texts = base;
    for (int number = 1; number <= FormulaCount; ++number) {
        // The views below borrow this string, so it has to live as long as they do.
        const QString text = lines.line(number - 1).toString();
        const QStringView line = text;
        // The first separator counts, so a text may itself hold one: "5===a===b" gives entry 5 the
        // text "a===b".
        const qsizetype separator = line.indexOf(Separator);
        if (separator < 0)
            return FileError::atLine(path, number, u"the line has no \"===\""_s);
        const QStringView indexText = line.first(separator);
        // The index in the line places the text, not the line's position, so the lines may stand
        // in any order. The range test must come before the array is used.
        const int index = numbers::toInt16(numbers::readLenient(indexText));
        if (index < 0 || index >= FormulaCount) {
            const QString reason = u"the index \"%1\" is not between 0 and %2"_s.arg(indexText, QString::number(FormulaCount - 1));
            return FileError::atLine(path, number, reason);
        }
        texts[size_t(index)] = text::trimBlanks(line.sliced(separator + Separator.size())).toString();
    }
    return texts;
}

FileErrorIfAny loadFormulaFile(FormulaSet& set, const QString& path)
{
    Result<FormulaTexts> read = readFormulaFile(path, set.entries());
    if (!read)
        return read.error();
    // The order matters: keepAsLoaded copies what the set holds at that moment, so called first it
    // would keep the old texts as the loaded ones.
    set.setEntries(read.value());
    set.keepAsLoaded(path);
    return std::nullopt;
}

FileErrorIfAny writeFormulaFile(const QString& path, const FormulaTexts& texts, const StopAsked& stopAsked,
                                SavedOver over)
{
    QStringList lines;
    lines.reserve(FormulaCount);
    // Entries equal to the built-in texts are written too, since readFormulaFile refuses a file
    // with fewer than 235 lines.
    for (int index = 0; index < FormulaCount; ++index)
        lines.append(QString::number(index) + Separator + texts[size_t(index)]);
    return writeTextFile(path, lines, Encoding::Utf8, stopAsked, over);
}

} // namespace mv

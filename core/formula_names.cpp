/*
 * Turns a formula index into its short key and its caption, and a key back into its index. An
 * index below SharedFirst is split into a class row and a stat column, worded by the vocabulary;
 * the rest come from a table here. The reverse look-up compares with keys made by the forward one,
 * so the two agree.
 */
#include "core/formula_names.h"

#include "core/formula_set.h"
#include "core/text_rules.h"
#include "core/vocabulary.h"

#include <iterator>

using namespace Qt::StringLiterals;

namespace mv::formula_names {
namespace {

inline constexpr int SharedFirst = ClassCount * StatColumnCount;

// The shared entries 224 .. 234, in index order. The hidden weapon values have captions that say so;
// every other entry is read by the label the formulas window gives it.
struct SharedName {
    const char* key;
    const char* hiddenCaption;
};
constexpr SharedName SharedNames[] = {
    {"Effect1", nullptr},
    {"Effect2", nullptr},
    {"Effect3", nullptr},
    {"DamageDelay", "Weapons: Dam/Dly ratio (hidden)"},
    {"OneHanded", "Weapons: one-handed (hidden)"},
    {"TwoHanded", "Weapons: two-handed (hidden)"},
    {"Magic", nullptr},
    {"Lore", nullptr},
    {"NoDrop", nullptr},
    {"NoRent", nullptr},
    {"Overweight", nullptr},
};
static_assert(SharedFirst + std::size(SharedNames) == FormulaCount);

const CharacterClass& classOf(int index)
{
    // Rows follow each other, 16 columns each: index 17 gives row 1, and its remainder is column
    // 1, both counted from 0.
    return vocabulary::classes()[size_t(index / StatColumnCount)];
}

} // namespace

QString key(int index)
{
    // Index 228 becomes 228 - 224 = 4, "OneHanded".
    if (index >= SharedFirst)
        return QString::fromLatin1(SharedNames[index - SharedFirst].key);
    QString token = classOf(index).token;
    if (token.endsWith(u','))
        token.chop(1);
    return token + u'.' + vocabulary::statCaption(index % StatColumnCount);
}

int indexOfKey(QStringView wanted)
{
    // Built on the first call and kept, so later calls only compare.
    static const QStringList keys = [] {
        QStringList made;
        for (int index = 0; index < FormulaCount; ++index)
            made << key(index);
        return made;
    }();
    for (int index = 0; index < FormulaCount; ++index) {
        if (text::equalIgnoringCase(keys[index], wanted))
            return index;
    }
    return -1;
}

QString caption(int index)
{
    if (index >= SharedFirst) {
        const char* hidden = SharedNames[index - SharedFirst].hiddenCaption;
        return hidden ? QString::fromLatin1(hidden) : formula::sharedEntryName(index);
    }
    return classOf(index).name + u' ' + vocabulary::statCaption(index % StatColumnCount);
}

} // namespace mv::formula_names

#pragma once

#include "core/file_error.h"
#include "core/saved_file.h"
#include "core/stop_asked.h"
#include "core/vocabulary.h"

#include <QObject>
#include <QString>

#include <array>

namespace mv {

inline constexpr int FormulaCount = 235;

// Shared entries of the formula set, the same for every class, after the class rows.
namespace formula {
inline constexpr int EffectBase = 223;       // effect rating e uses entry 223 + e
inline constexpr int effectEntry(int effectRating) { return EffectBase + effectRating; }
// The weapon values: kept and saved, read by no rating.
inline constexpr int WeaponRatio = 227;
inline constexpr int WeaponOneHanded = 228;
inline constexpr int WeaponTwoHanded = 229;
inline constexpr bool isWeaponEntry(int index) { return index >= WeaponRatio && index <= WeaponTwoHanded; }
// The flags' amounts, by the flag table.
inline constexpr int MagicAmount = 230;
inline constexpr int LoreAmount = 231;
inline constexpr int NoDropAmount = 232;
inline constexpr int NoRentAmount = 233;
inline constexpr int PenaltyPerPound = 234;
// A class row holds one entry per stat column.
inline constexpr int classEntry(int classNumber, int statColumn) { return StatColumnCount * (classNumber - 1) + statColumn; }
// A shared entry by the label the formulas window gives its field: "Effect 2", "Magic", "Penalty for
// each pound over limit"; empty for an entry of a class row.
QString sharedEntryName(int index);
} // namespace formula

using FormulaTexts = std::array<QString, FormulaCount>;

// The built-in set: the texts the program starts with, and goes on with when standard.for cannot be read.
const FormulaTexts& builtInFormulas();

// The one formula set of the running program: the formulas window shows and edits it, every rating
// reads its current texts. Entries hold any text; nothing is checked when one is set.
class FormulaSet : public QObject {
    Q_OBJECT
public:
    explicit FormulaSet(QObject* parent = nullptr);   // starts with the built-in contents

    const QString& entry(int index) const { return m_entries[index]; }
    const FormulaTexts& entries() const { return m_entries; }

    // Emit entryChanged for every entry whose text changes.
    void setEntry(int index, const QString& text);
    void setEntries(const FormulaTexts& texts);

    // The texts as they were when the set was last loaded from a file or saved to one, and that file:
    // what the edits since are compared with. The built-in texts and no file until then.
    const FormulaTexts& asLoaded() const { return m_asLoaded; }
    const QString& loadedFile() const { return m_loadedFile; }
    // The texts now held were just loaded from the file or saved to it.
    void keepAsLoaded(const QString& path);

signals:
    void entryChanged(int index, const QString& text);
    void loadedChanged();

private:
    FormulaTexts m_entries;
    FormulaTexts m_asLoaded;
    QString m_loadedFile;
};

// Reads a formula file whole: the entries it names take its values, the others keep those of `base`.
// Missing or unreadable, fewer than 235 lines, a line without "===", or an index outside 0..234 is an
// error naming the file and the line; then nothing is taken. Lines after the 235th are ignored.
Result<FormulaTexts> readFormulaFile(const QString& path, const FormulaTexts& base);

// Loads a formula file into the set, all or nothing.
FileErrorIfAny loadFormulaFile(FormulaSet& set, const QString& path);

// Writes the 235 lines "<index>===<text>" with CR LF, replacing the file atomically unless stopAsked
// stops the save first.
FileErrorIfAny writeFormulaFile(const QString& path, const FormulaTexts& texts, const StopAsked& stopAsked = {},
                                SavedOver over = SavedOver::Replace);

} // namespace mv

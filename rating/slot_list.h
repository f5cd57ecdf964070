#pragma once

#include "core/formula_set.h"
#include "core/stop_asked.h"
#include "core/text_file.h"
#include "core/vocabulary.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace mv {

// One usable record of a slot file with its rating.
struct RankedEntry {
    qsizetype line;      // index into the slot file's lines
    int rating;
    bool overweight;
};

// The usable records of one slot file, best first: by rating, then lines without the overweight marker
// before those with it, then descending case-insensitive record text, then descending exact text.
// Ranked lines are made on demand, so a list of a million records holds no copy of their texts.
class RankedSlot {
public:
    RankedSlot() = default;
    RankedSlot(TextLines file, std::vector<RankedEntry> entries);

    qsizetype count() const { return qsizetype(m_entries.size()); }
    // "<rating>[ *] --- <record>"
    QString rankedLine(qsizetype index) const;
    LineText record(qsizetype index) const { return m_file.line(entry(index).line); }
    // Asks for the record a few places after index, for a walk in ranked order: best first, the
    // records lie all over a large file's text, and one read after another would wait on memory.
    void prefetchAhead(qsizetype index) const;
    const RankedEntry& entry(qsizetype index) const { return m_entries[size_t(index)]; }
    Encoding encoding() const { return m_file.encoding(); }
    const TextLines& file() const { return m_file; }
    // The file's lines that no class may use, and so no ranking lists, in file order; empty lines,
    // which a rewrite drops, aside.
    QList<qsizetype> linesNoClassMayUse() const;
    LineText fileLine(qsizetype line) const { return m_file.line(line); }

private:
    TextLines m_file;
    std::vector<RankedEntry> m_entries;
};

// Ranks the lines of a slot file for a class: with the effect bonus for the slot list, without it
// for the report.
RankedSlot rankSlot(TextLines file, const CharacterClass& characterClass, const FormulaTexts& formulas,
                    bool withEffectBonus);

// Reads and ranks a slot file; an error when it cannot be read. stopAsked, where given, is asked
// between the blocks of the ranking: once it says yes the ranking ends there with an error, and
// nothing of it is kept.
Result<RankedSlot> rankSlotFile(const QString& path, const CharacterClass& characterClass,
                                const FormulaTexts& formulas, bool withEffectBonus, const StopAsked& stopAsked = {});

// What a ranked line holds before its record: "<rating>[ *] --- ", made without the heap.
class RankedLineStart {
public:
    RankedLineStart(int rating, bool overweight);
    QStringView text() const { return QStringView(m_units, m_size); }

private:
    char16_t m_units[24];
    qsizetype m_size = 0;
};

// "<rating>[ *] --- <record>"
QString rankedLineText(int rating, bool overweight, LineText record);

// How long a ranked line's start before its record is: its rating, marker and separator.
qsizetype rankedPrefixLength(const RankedEntry& entry);

// The record of a ranked line: the text after its first " --- ".
QStringView recordOfRankedLine(QStringView rankedLine);

} // namespace mv

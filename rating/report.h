#pragma once

#include "core/file_error.h"
#include "core/formula_set.h"
#include "core/text_file.h"
#include "core/vocabulary.h"
#include "core/worn_set.h"
#include "rating/slot_list.h"
#include "rating/upgrades.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <functional>

namespace mv {

// One line of the best-items report, with the encoding of the file it came from, so that a tool can
// write it back byte for byte.
struct ReportLine {
    QString text;
    Encoding encoding = Encoding::Utf8;
    // A ranked line's place in its file and its rating; none for a header or an empty line.
    std::optional<RankedEntry> ranked;
    qsizetype fileIndex = -1;      // the section's index into Report::files
};

struct Report {
    Race race{};                   // the race the lines were taken for
    QStringList files;             // the names of the files walked, in their order
    QList<ReportLine> lines;       // per file: header, taken ranked lines, an empty line
    QList<FileError> unreadable;   // files whose sections hold only the header and the empty line
    // By file: what the class wears in the slot whose own file it is, rated as the report ranks; none
    // for a file that is no slot's own and where no worn set was given.
    QList<std::optional<WornSlot>> worn;
};

// The chosen number of lines as a per-file limit: "1".."10" give that number, "All" gives 0 (every line).
int reportCount(QStringView countText);

// "EAR SLOT" for ear.txt
QString slotHeader(const QString& fileName);

// The files the report walks: regular files (links followed) ending ".txt" (letter case ignored), in ascending name
// order with letter case ignored, exact order breaking ties.
Result<QStringList> reportFiles(const QString& itemFolder);

// "The item folder <path> cannot be read."
FileError itemFolderError(const QString& itemFolder);

// The best-items report: for every report file the header, the count best ranked lines (without
// effect bonus) that the race may use, and an empty line. count 0 takes every line. With a worn set,
// the places of each slot's own file are rated beside it. beforeFile, when given, is told each file
// (its index, the number of files, its name) before it is read; false stops the report there.
// stopAsked, when given, is asked between the blocks of each file's ranking: once it says yes the
// report ends with an error, and nothing of it is kept.
using ReportFileHook = std::function<bool(qsizetype file, qsizetype files, const QString& name)>;
Result<Report> buildReport(const QString& itemFolder, const CharacterClass& characterClass, const Race& race,
                           int count, const FormulaTexts& formulas, const WornSet* worn = nullptr,
                           const ReportFileHook& beforeFile = {}, const StopAsked& stopAsked = {});

} // namespace mv

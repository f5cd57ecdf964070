/*
 * Checks the records of one slot file or of the whole item folder and writes a line for each
 * finding, then a summary. Each file is read whole, its repeated item names are looked up, and its
 * lines are checked in parts on several threads. Writing starts only when the parts of that file
 * are done, and it merges repeats and findings by line number. The counts run on across the files
 * and decide both the summary and the exit status.
 */
#include "cli/check_command.h"

#include "cli/commands.h"
#include "cli/output.h"
#include "core/app_folder.h"
#include "core/item_lookup.h"
#include "core/parallel_work.h"
#include "core/record_check.h"
#include "core/record_view.h"
#include "core/text_file.h"
#include "rating/report.h"

#include <QDir>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

// Only a count of 1 takes the singular: 1 gives "1 file", while 0 gives "0 files".
QString counted(qsizetype count, const QString& one, const QString& many)
{
    return u"%1 %2"_s.arg(QString::number(count), count == 1 ? one : many);
}

// The findings of a file's lines from begin to end, and how many of them are records.
struct CheckedLines {
    qsizetype records = 0;
    QList<std::pair<qsizetype, RecordFinding>> findings;   // by line index, in line order
};

// The range is half open, and the indexes kept are those of the whole file, not of the part, so
// the caller can print them without knowing where a part began. The line converter is local to the
// call, so parts running at the same time don't share one.
CheckedLines checkLines(const TextLines& file, qsizetype begin, qsizetype end)
{
    CheckedLines checked;
    WideLine wide;
    for (qsizetype index = begin; index < end; ++index) {
        const QStringView line = wide(file.line(index));
        // An empty line is no record: a rewrite drops it.
        if (line.isEmpty())
            continue;
        ++checked.records;
        for (RecordFinding& finding : checkRecord(line))
            checked.findings.append({index, std::move(finding)});
    }
    return checked;
}

// Every line is checked on its own, so a large file is checked in parts on several threads; the
// parts in line order.
std::vector<CheckedLines> checkFile(const TextLines& file)
{
    constexpr qsizetype LinesPerPart = 1000;
    const qsizetype parts = partsFor(file.count(), LinesPerPart);
    // The results get their full size before the work starts. Each part then writes only its own
    // element, so no lock is needed and the vector never moves under a running thread.
    std::vector<CheckedLines> checked(static_cast<size_t>(parts));
    runRanges(file.count(), parts, [&](qsizetype part, qsizetype begin, qsizetype end) {
        checked[size_t(part)] = checkLines(file, begin, end);
    });
    return checked;
}

} // namespace

int checkSlotFiles(const Arguments& arguments, const QString& appFolder, QIODevice& out, QIODevice& err)
{
    QStringList paths;
    if (arguments.slot || !arguments.slotFile.isEmpty()) {
        paths << chosenSlotFile(arguments, appFolder);
    } else {
        // The files the report walks.
        const QString folder = itemDataFolder(appFolder);
        const Result<QStringList> names = reportFiles(folder);
        if (!names) {
            writeError(err, names.error().message());
            return ExitFileError;
        }
        for (const QString& name : names.value())
            paths << QDir(folder).filePath(name);
    }

    qsizetype findings = 0;
    qsizetype records = 0;
    qsizetype unreadable = 0;
    LineWriter writer(out);
    for (const QString& path : paths) {
        const Result<TextLines> file = readTextFile(path);
        if (!file) {
            // Sends out the lines written so far before the error, so that the two streams keep
            // their order when they end up in the same place.
            writer.flush();
            writeError(err, file.error().message());
            ++unreadable;
            continue;
        }
        // A line that repeats an earlier line's item name is found before what its pieces hold.
        const std::vector<qsizetype> nameRecords = recordsOfNames(file.value());
        // The next line to test for a repeated name. It only moves forward, so a repeat is written
        // once however often the lambda below is called.
        qsizetype nextRepeat = 0;
        WideLine wide;
        const auto writeRepeatsUpTo = [&](qsizetype last) {
            for (; nextRepeat <= last && nextRepeat < qsizetype(nameRecords.size()); ++nextRepeat) {
                const qsizetype record = nameRecords[size_t(nextRepeat)];
                if (record == nextRepeat)
                    continue;
                ++findings;
                writer.line({path, u":", QString::number(nextRepeat + 1), u": ",
                             recordName(wide(file.value().line(nextRepeat))),
                             u": the item name of line %1 again: the worn set takes line %1 for it, and a save of the "
                             u"item replaces both"_s.arg(record + 1)},
                            Encoding::Utf8);
            }
        };
        for (const CheckedLines& part : checkFile(file.value())) {
            records += part.records;
            findings += part.findings.size();
            for (const auto& [index, finding] : part.findings) {
                // Catches up with the repeats through this line, the line itself included, so that
                // the output stays in line order.
                writeRepeatsUpTo(index);
                writer.line({path, u":", QString::number(index + 1), u": ", finding.piece, u": ", finding.reason},
                            Encoding::Utf8);
            }
        }
        // Writes the repeats after the last finding, or all of them when the file has no findings.
        // The count is one past the last index, and the size test in the loop stops it there.
        writeRepeatsUpTo(file.value().count());
    }

    // The file count includes unreadable files, while their records are not counted: a single
    // unreadable file gives "no findings in 0 records of 1 file; 1 file could not be read".
    QString summary = u"%1 in %2 of %3"_s.arg(findings == 0 ? u"no findings"_s : counted(findings, u"finding"_s, u"findings"_s),
                                                counted(records, u"record"_s, u"records"_s),
                                                counted(paths.size(), u"file"_s, u"files"_s));
    if (unreadable > 0)
        summary += u"; %1 not be read"_s.arg(counted(unreadable, u"file could"_s, u"files could"_s));
    writer.line(summary, Encoding::Utf8);
    // Findings alone also give the file error status, even when every file could be read.
    return findings == 0 && unreadable == 0 ? ExitOk : ExitFileError;
}

} // namespace mv::cli

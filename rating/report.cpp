#include "rating/report.h"

#include "core/app_folder.h"
#include "core/native_files.h"
#include "core/numbers.h"
#include "core/record_view.h"
#include "core/slot_file.h"
#include "rating/slot_list.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {

int reportCount(QStringView countText)
{
    // "All" reads as no number, that is 0: every line.
    return numbers::toInt16(numbers::readLenient(countText));
}

QString slotHeader(const QString& fileName)
{
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4)).toUpper() + u" SLOT"_s;
}

FileError itemFolderError(const QString& itemFolder)
{
    FileError error = FileError::of(itemFolder, u"cannot be read"_s);
    error.text = u"The item folder %1 cannot be read."_s.arg(itemFolder);
    return error;
}

Result<QStringList> reportFiles(const QString& itemFolder)
{
    const QFileInfo folder(itemFolder);
    if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable())
        return itemFolderError(itemFolder);

    // Listed by the names' own bytes: a name that is not UTF-8 is walked too.
    std::optional<QStringList> listed = regularFileNames(itemFolder);
    if (!listed)
        return itemFolderError(itemFolder);
    QStringList names = std::move(*listed);
    names.removeIf([](const QString& name) { return !name.endsWith(SlotFileSuffix, Qt::CaseInsensitive); });
    std::sort(names.begin(), names.end(),
              [](const QString& left, const QString& right) { return recordLineLess(left, right); });
    return names;
}

namespace {

// The best lines of one ranked file that the race may use; a line passed over does not count.
void appendTakenLines(QList<ReportLine>& lines, const RankedSlot& ranked, const Race& race, int count)
{
    qsizetype remaining = count == 0 ? ranked.count() : count;
    for (qsizetype index = 0; index < ranked.count() && remaining > 0; ++index) {
        ranked.prefetchAhead(index);
        if (!RecordView(ranked.record(index)).takenForRace(race))
            continue;
        lines.append({ranked.rankedLine(index), ranked.encoding()});
        --remaining;
    }
}

} // namespace

Result<Report> buildReport(const QString& itemFolder, const CharacterClass& characterClass, const Race& race,
                           int count, const FormulaTexts& formulas)
{
    const Result<QStringList> files = reportFiles(itemFolder);
    if (!files)
        return files.error();

    const QDir folder(itemFolder);
    Report report;
    report.files = files.value();
    for (const QString& name : files.value()) {
        report.lines.append({slotHeader(name), Encoding::Utf8});
        const Result<RankedSlot> ranked = rankSlotFile(folder.filePath(name), characterClass, formulas, false);
        if (ranked)
            appendTakenLines(report.lines, ranked.value(), race, count);
        else
            report.unreadable.append(ranked.error());
        report.lines.append({QString(), Encoding::Utf8});
    }
    return report;
}

} // namespace mv

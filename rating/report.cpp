#include "rating/report.h"

#include "core/app_folder.h"
#include "core/native_files.h"
#include "core/numbers.h"
#include "core/record_view.h"
#include "core/slot_file.h"
#include "rating/slot_list.h"

#include <QDir>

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
    return fileName.left(std::max<qsizetype>(0, fileName.size() - SlotFileSuffix.size())).toUpper() + u" SLOT"_s;
}

FileError itemFolderError(const QString& itemFolder)
{
    const FileErrorKind kind = nameExists(itemFolder) ? FileErrorKind::Other : FileErrorKind::Missing;
    return FileError::worded(itemFolder, u"The item folder %1 cannot be read."_s, kind);
}

Result<QStringList> reportFiles(const QString& itemFolder)
{
    if (!isFolder(itemFolder))
        return itemFolderError(itemFolder);

    // Listed by the names' own bytes: a name that is not UTF-8 is walked too. A pipe, a device or a
    // dangling link is walked as well, so that it is named as unreadable, never opened so that it blocks.
    std::optional<QStringList> listed = namesOtherThanFolders(itemFolder);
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
void appendTakenLines(QList<ReportLine>& lines, const RankedSlot& ranked, const Race& race, int count,
                      qsizetype fileIndex)
{
    qsizetype remaining = count == 0 ? ranked.count() : count;
    WideLine wide;
    for (qsizetype index = 0; index < ranked.count() && remaining > 0; ++index) {
        ranked.prefetchAhead(index);
        if (!RecordView(wide(ranked.record(index))).takenForRace(race))
            continue;
        lines.append({ranked.rankedLine(index), ranked.encoding(), ranked.entry(index), fileIndex});
        --remaining;
    }
}

// The slot whose own file the report file is, as the slot list reads it; nullptr for any other file.
const Slot* slotOfFile(const QString& fileName)
{
    for (const Slot& slot : vocabulary::itemSlots()) {
        if (!slot.fileName.isEmpty() && slot.fileName == fileName)
            return &slot;
    }
    return nullptr;
}

} // namespace

Result<Report> buildReport(const QString& itemFolder, const CharacterClass& characterClass, const Race& race,
                           int count, const FormulaTexts& formulas, const WornSet* worn,
                           const ReportFileHook& beforeFile, const StopAsked& stopAsked)
{
    const Result<QStringList> files = reportFiles(itemFolder);
    if (!files)
        return files.error();

    const QDir folder(itemFolder);
    Report report;
    report.race = race;
    report.files = files.value();
    for (const QString& name : files.value()) {
        const qsizetype fileIndex = report.worn.size();
        if (beforeFile && !beforeFile(fileIndex, files.value().size(), name))
            break;
        report.worn.append(std::nullopt);
        report.lines.append({slotHeader(name), Encoding::Utf8, std::nullopt, -1});
        const qsizetype sectionStart = report.lines.size();
        const QString path = folder.filePath(name);
        // A file too large for the memory left is one unreadable file; the other slots are still reported.
        const FileErrorIfAny taken = unlessOutOfMemory(path, u"take its items into the report"_s, [&]() -> FileErrorIfAny {
            const Result<RankedSlot> ranked = rankSlotFile(path, characterClass, formulas, false, stopAsked);
            if (!ranked)
                return ranked.error();
            appendTakenLines(report.lines, ranked.value(), race, count, fileIndex);
            if (const Slot* slot = slotOfFile(name); slot && worn) {
                report.worn.last() = rateWornSlot(slot->number, worn->inSlot(slot->number), ranked.value().file(),
                                                  characterClass, formulas, false);
            }
            return std::nullopt;
        });
        if (taken && stopped(stopAsked))
            return *taken;
        if (taken) {
            report.lines.resize(sectionStart);
            report.worn.last() = std::nullopt;
            report.unreadable.append(*taken);
        }
        report.lines.append({QString(), Encoding::Utf8, std::nullopt, -1});
    }
    return report;
}

} // namespace mv

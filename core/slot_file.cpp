#include "core/slot_file.h"

#include "core/file_lock.h"
#include "core/item_lookup.h"
#include "core/saved_file.h"
#include "core/text_rules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

void insertInOrder(QStringList& lines, const QString& line)
{
    lines.insert(std::upper_bound(lines.begin(), lines.end(), line,
                                  [](const QString& a, const QString& b) { return recordLineLess(a, b); }),
                 line);
}

enum class LockedMerge { Written, NewItem };

// Under the slot file's lock, from the read to the rename, so that no other save is lost: reads the
// file (a missing one counts as empty), merges the record in and writes the file, unless the record
// is new and addIfNew is not set.
Result<LockedMerge> mergeLocked(const QString& path, const QString& record, const QString& itemName, bool addIfNew)
{
    const Result<FileLock> lock = FileLock::take(path, SaveLockWaitMs);
    if (!lock)
        return lock.error();
    // Read and written by the name the links lead to; told by the name the user gave.
    const QString& file = lock.value().file();
    removeLeftTemporaries(file);
    TextLines lines;
    Result<TextLines> read = readTextFile(file);
    if (read)
        lines = std::move(read).value();
    else if (read.error().kind != FileErrorKind::Missing)
        return read.error().forPath(path);
    const MergedLines merged = mergeRecord(lines, record, itemName, addIfNew);
    if (!merged.matched && !addIfNew)
        return LockedMerge::NewItem;
    if (FileErrorIfAny written = writeTextFile(file, merged.lines, lines.encoding()))
        return written->forPath(path);
    return LockedMerge::Written;
}

} // namespace

bool recordLineLess(QStringView left, QStringView right)
{
    const int folded = text::compareIgnoringCase(left, right);
    return folded != 0 ? folded < 0 : text::compareExact(left, right) < 0;
}

MergedLines mergeRecord(const TextLines& file, const QString& record, const QString& itemName, bool addIfNew)
{
    MergedLines merged;
    merged.lines.reserve(file.count() + 1);
    for (qsizetype index = 0; index < file.count(); ++index) {
        QString line = file.line(index).toString();
        if (line.isEmpty())
            continue;
        if (isLineOfItem(line, itemName)) {
            merged.lines.append(record);
            merged.matched = true;
        } else {
            merged.lines.append(std::move(line));
        }
    }
    std::sort(merged.lines.begin(), merged.lines.end(),
              [](const QString& a, const QString& b) { return recordLineLess(a, b); });
    if (!merged.matched && addIfNew)
        insertInOrder(merged.lines, record);
    return merged;
}

Result<MergeOutcome> mergeRecordIntoFile(const QString& path, const QString& record, const QString& itemName,
                                         const std::function<bool()>& confirmNewItem)
{
    const Result<LockedMerge> replaced = mergeLocked(path, record, itemName, false);
    if (!replaced)
        return replaced.error();
    if (replaced.value() == LockedMerge::Written)
        return MergeOutcome::Written;
    // The lock is not held while the user answers; the file is read again afterwards, so that a line
    // written meanwhile, by another program or another save, is kept.
    if (!confirmNewItem())
        return MergeOutcome::Declined;
    const Result<LockedMerge> added = mergeLocked(path, record, itemName, true);
    if (!added)
        return added.error();
    return MergeOutcome::Written;
}

} // namespace mv

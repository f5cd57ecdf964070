#include "core/slot_file.h"

#include "core/record_view.h"
#include "core/text_rules.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// How long a save waits for another one to finish with the file, looking again every few milliseconds
// (the toolkit's own wait looks ever more rarely, and would miss the gap between two saves).
constexpr int LockWaitMs = 5000;
constexpr int LockRetryMs = 5;

bool takeLock(QLockFile& lock)
{
    const QDeadlineTimer deadline(LockWaitMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(LockRetryMs);
    }
    return true;
}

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
    LockedMerge outcome = LockedMerge::Written;
    const Status status = underFileLock(path, [&]() -> Status {
        TextLines file;
        if (!fileIsMissing(path)) {
            Result<TextLines> read = readTextFile(path);
            if (!read)
                return read.error();
            file = std::move(read).value();
        }
        const MergedLines merged = mergeRecord(file, record, itemName, addIfNew);
        if (!merged.matched && !addIfNew) {
            outcome = LockedMerge::NewItem;
            return std::nullopt;
        }
        return writeTextFile(path, merged.lines, file.encoding());
    });
    if (status)
        return *status;
    return outcome;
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
        const QStringView line = file.line(index);
        if (line.isEmpty())
            continue;
        if (recordName(line) == itemName) {
            merged.lines.append(record);
            merged.matched = true;
        } else {
            merged.lines.append(line.toString());
        }
    }
    std::sort(merged.lines.begin(), merged.lines.end(),
              [](const QString& a, const QString& b) { return recordLineLess(a, b); });
    if (!merged.matched && addIfNew)
        insertInOrder(merged.lines, record);
    return merged;
}

QString slotLockPath(const QString& slotPath) { return slotPath + u".lock"_s; }

Status underFileLock(const QString& path, const std::function<Status()>& update)
{
    QLockFile lock(slotLockPath(path));
    if (!takeLock(lock) && lock.error() == QLockFile::LockFailedError) {
        return FileError::of(path, u"another program is saving into the file (its lock file %1 is held)"_s.arg(
                                       slotLockPath(path)));
    }
    // Where no lock file can be made, the save's own temporary file cannot be either: the write
    // then fails with the system's reason.
    return update();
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

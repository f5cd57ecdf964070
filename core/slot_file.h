#pragma once

#include "core/file_error.h"
#include "core/text_file.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace mv {

// Ascending case-insensitive order of whole lines, exact order breaking ties.
bool recordLineLess(QStringView left, QStringView right);

// The lines of a slot file with a record merged in: every line whose record name equals the item
// name exactly is replaced by the record; when none does and addIfNew is set, the record joins.
// Empty lines are dropped; the result is in recordLineLess order.
struct MergedLines {
    QStringList lines;
    bool matched = false;
};
MergedLines mergeRecord(const TextLines& file, const QString& record, const QString& itemName, bool addIfNew);

enum class MergeOutcome { Written, Declined };

// Reads the slot file (a missing one counts as empty), merges the record in, asks confirmNewItem
// when no stored record has the item name, and rewrites the file atomically in its own encoding unless
// the caller declines. Each read and rewrite holds the file's lock (FileLock: the file that links lead
// to is the one read and replaced); after the question the file is read again and the record merged
// into what it holds then. A file that cannot be read or written, a lock that another save holds for
// more than a few seconds, and every fault FileLock names are errors; then nothing is changed.
Result<MergeOutcome> mergeRecordIntoFile(const QString& path, const QString& record, const QString& itemName,
                                         const std::function<bool()>& confirmNewItem);

} // namespace mv

#include "core/slot_file.h"

#include "core/record_view.h"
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

Result<MergeOutcome> mergeRecordIntoFile(const QString& path, const QString& record, const QString& itemName,
                                         const std::function<bool()>& confirmNewItem)
{
    TextLines file;
    if (!fileIsMissing(path)) {
        Result<TextLines> read = readTextFile(path);
        if (!read)
            return read.error();
        file = std::move(read).value();
    }
    MergedLines merged = mergeRecord(file, record, itemName, false);
    if (!merged.matched) {
        if (!confirmNewItem())
            return MergeOutcome::Declined;
        insertInOrder(merged.lines, record);
    }
    if (Status written = writeTextFile(path, merged.lines, file.encoding()))
        return *written;
    return MergeOutcome::Written;
}

} // namespace mv

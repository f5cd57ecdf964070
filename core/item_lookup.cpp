#include "core/item_lookup.h"

#include "core/record_view.h"

#include <QMultiHash>

#include <algorithm>

namespace mv {

bool isLineOfItem(QStringView line, QStringView item) { return recordName(line) == item; }

std::optional<qsizetype> findItemRecord(const TextLines& file, QStringView item)
{
    return findItemRecords(file, {item.toString()}).constFirst();
}

QList<std::optional<qsizetype>> findItemRecords(const TextLines& file, const QStringList& items)
{
    QList<std::optional<qsizetype>> found(items.size());
    qsizetype unfound = items.size();
    WideLine wide;
    for (qsizetype index = 0; index < file.count() && unfound > 0; ++index) {
        const QStringView line = wide(file.line(index));
        for (qsizetype item = 0; item < items.size(); ++item) {
            // A later line of a name found already is no record: the first line stays.
            if (!found[item] && isLineOfItem(line, items[item])) {
                found[item] = index;
                --unfound;
            }
        }
    }
    return found;
}

std::vector<qsizetype> recordsOfNames(const TextLines& file)
{
    std::vector<qsizetype> records(size_t(file.count()));
    // By the names' hashes, the names compared only where two hashes meet.
    QMultiHash<size_t, qsizetype> seen;
    seen.reserve(file.count());
    WideLine wide;
    WideLine other;
    for (qsizetype index = 0; index < file.count(); ++index) {
        records[size_t(index)] = index;
        const QStringView name = recordName(wide(file.line(index)));
        if (name.isEmpty())
            continue;
        const size_t hash = qHash(name);
        for (auto earlier = seen.constFind(hash); earlier != seen.cend() && earlier.key() == hash; ++earlier) {
            if (recordName(other(file.line(*earlier))) == name)
                records[size_t(index)] = std::min(records[size_t(index)], *earlier);
        }
        if (records[size_t(index)] == index)
            seen.insert(hash, index);
    }
    return records;
}

} // namespace mv

#include "core/item_lookup.h"

#include "core/record_view.h"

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

} // namespace mv

#include "core/item_lookup.h"

#include "core/record_view.h"

#include <QMultiHash>

#include <algorithm>

namespace mv {

bool isLineOfItem(QStringView line, QStringView item) { return recordName(line) == item; }

namespace {

// A line's record name as the file holds it, one byte a character or UTF-16: a walk over a large file
// compares and hashes the names where they stand, without a copy of each line. The lines of one file
// are all held one way, so their hashes agree.
LineText nameOf(LineText line)
{
    return line.visit([](auto text) {
        const qsizetype semicolon = text.indexOf(u';');
        return LineText(semicolon < 0 ? text : text.first(semicolon));
    });
}

bool sameText(LineText one, LineText other)
{
    return one.visit([other](auto first) { return other.visit([first](auto second) { return first == second; }); });
}

size_t hashOf(LineText text)
{
    return text.visit([](auto view) { return qHash(view); });
}

bool isLineOfItem(LineText line, QStringView item)
{
    return sameText(nameOf(line), item);
}

} // namespace

std::optional<qsizetype> findItemRecord(const TextLines& file, QStringView item)
{
    return findItemRecords(file, {item.toString()}).constFirst();
}

QList<std::optional<qsizetype>> findItemRecords(const TextLines& file, const QStringList& items)
{
    QList<std::optional<qsizetype>> found(items.size());
    qsizetype unfound = items.size();
    for (qsizetype index = 0; index < file.count() && unfound > 0; ++index) {
        const LineText line = file.line(index);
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
    for (qsizetype index = 0; index < file.count(); ++index) {
        records[size_t(index)] = index;
        const LineText name = nameOf(file.line(index));
        if (name.isEmpty())
            continue;
        const size_t hash = hashOf(name);
        for (auto earlier = seen.constFind(hash); earlier != seen.cend() && earlier.key() == hash; ++earlier) {
            if (sameText(nameOf(file.line(*earlier)), name))
                records[size_t(index)] = std::min(records[size_t(index)], *earlier);
        }
        if (records[size_t(index)] == index)
            seen.insert(hash, index);
    }
    return records;
}

} // namespace mv

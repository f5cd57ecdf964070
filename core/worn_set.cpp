#include "core/worn_set.h"

#include "core/file_lock.h"
#include "core/text_rules.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

constexpr QChar EntrySeparator = u'=';
// How long a change waits for another one to finish with the file, as a save into a slot file does.
constexpr int LockWaitMs = 5000;

// Reads one line into the set, or says why it names no place.
std::optional<QString> readEntry(WornSet& worn, QStringView line)
{
    const qsizetype separator = line.indexOf(EntrySeparator);
    if (separator < 0)
        return u"it has no \"=\""_s;
    const QStringView caption = text::trimBlanks(line.first(separator));
    const Slot* slot = vocabulary::fileSlotByCaption(caption);
    if (!slot)
        return u"\"%1\" is no slot"_s.arg(caption);
    const QString item = line.sliced(separator + 1).toString();
    if (item.isEmpty())
        return u"it names no item"_s;
    QStringList& items = worn.items[size_t(slot->number)];
    if (items.contains(item))
        return u"%1 is worn in %2 already"_s.arg(item, slot->caption);
    if (items.size() >= wornPlaces(slot->number))
        return u"%1 has %2 place(s), taken by earlier lines"_s.arg(slot->caption, QString::number(wornPlaces(slot->number)));
    items.append(item);
    return std::nullopt;
}

} // namespace

int wornPlaces(int slotNumber)
{
    static const QStringList Paired{u"Ear"_s, u"Ring"_s, u"Wrist"_s};
    const Slot* slot = vocabulary::slotByNumber(slotNumber);
    return slot && Paired.contains(slot->caption) ? 2 : 1;
}

QString wornSetPath(const QString& appFolder, const CharacterClass& characterClass)
{
    return QDir(appFolder).filePath(u"worn/%1.txt"_s.arg(characterClass.name.toLower()));
}

WornSet parseWornSet(const TextLines& file)
{
    WornSet worn;
    for (qsizetype index = 0; index < file.count(); ++index) {
        const QString line = file.line(index).toString();
        if (line.isEmpty())
            continue;
        if (std::optional<QString> reason = readEntry(worn, line))
            worn.unread.append({int(index + 1), line, *reason});
    }
    return worn;
}

QStringList wornSetLines(const WornSet& worn)
{
    QStringList lines;
    for (int slot = 0; slot < FileSlotCount; ++slot) {
        for (const QString& item : worn.inSlot(slot))
            lines << vocabulary::itemSlots()[size_t(slot)].caption + EntrySeparator + item;
    }
    for (const UnreadWornLine& unread : worn.unread)
        lines << unread.text;
    return lines;
}

Result<WornSet> readWornSet(const QString& path)
{
    if (fileIsMissing(path))
        return WornSet{};
    const Result<TextLines> file = readTextFile(path);
    if (!file)
        return file.error();
    return parseWornSet(file.value());
}

std::optional<QString> wearItem(WornSet& worn, int slotNumber, const QString& item,
                                const std::optional<QString>& replace)
{
    QStringList& items = worn.items[size_t(slotNumber)];
    const QString& caption = vocabulary::itemSlots()[size_t(slotNumber)].caption;
    if (items.contains(item))
        return u"%1 is worn in %2 already"_s.arg(item, caption);
    if (replace) {
        const qsizetype place = items.indexOf(*replace);
        if (place < 0)
            return u"%1 is not worn in %2"_s.arg(*replace, caption);
        items[place] = item;
        return std::nullopt;
    }
    if (items.size() < wornPlaces(slotNumber)) {
        items.append(item);
        return std::nullopt;
    }
    if (wornPlaces(slotNumber) > 1)
        return u"both places of %1 are taken (%2 and %3): name the one to replace"_s.arg(caption, items[0], items[1]);
    items[0] = item;
    return std::nullopt;
}

std::optional<QString> takeOffItem(WornSet& worn, int slotNumber, const QString& item)
{
    if (!worn.items[size_t(slotNumber)].removeOne(item))
        return u"%1 is not worn in %2"_s.arg(item, vocabulary::itemSlots()[size_t(slotNumber)].caption);
    return std::nullopt;
}

Result<WornChangeOutcome> changeWornSet(const QString& path, const WornChange& change)
{
    // The folder is made on the first change; the lock file lies in it too.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return FileError::of(folder, u"the folder cannot be made"_s);
    const Result<FileLock> lock = FileLock::take(path, LockWaitMs);
    if (!lock)
        return lock.error();
    // Read and written by the name the links lead to; told by the name the user gave.
    const QString& file = lock.value().file();
    Result<WornSet> read = readWornSet(file);
    if (!read)
        return read.error().forPath(path);
    WornChangeOutcome outcome{read.value(), std::move(read).value(), std::nullopt};
    outcome.refusal = change(outcome.worn);
    if (outcome.refusal)
        return outcome;
    if (Status written = writeTextFile(file, wornSetLines(outcome.worn), Encoding::Utf8))
        return written->forPath(path);
    return outcome;
}

} // namespace mv

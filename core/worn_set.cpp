#include "core/worn_set.h"

#include "core/file_lock.h"
#include "core/native_files.h"
#include "core/saved_file.h"
#include "core/text_rules.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

constexpr QChar EntrySeparator = u'=';

// A line of a worn file as it stands: its text, and for a file without a byte-order mark its own bytes
// and line end, which a rewrite keeps.
struct WornLine {
    QString text;
    QByteArray bytes;
    QByteArray end;   // "\r\n", "\n", "\r", or empty for a last line without one
};

struct WornFile {
    std::optional<Encoding> marked;   // the encoding of a file with a byte-order mark: read and written whole
    QList<WornLine> lines;
    QByteArray bytes;                 // the whole file as read; empty for a missing one
};

// A line of a file without a mark: UTF-8 where its bytes are, else Latin-1.
QString decodedLine(QByteArrayView bytes)
{
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// A line ends at LF, at CR LF or at a lone CR; a last line without a line end counts.
WornFile splitLines(const QByteArray& bytes)
{
    WornFile file;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < bytes.size())
            next += bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n' ? 2 : 1;
        const QByteArray line = bytes.sliced(start, end - start);
        file.lines.append({decodedLine(line), line, bytes.sliced(end, next - end)});
        start = next;
    }
    return file;
}

Result<WornFile> readWornFile(const QString& path)
{
    const Result<QByteArray> bytes = readFileBytes(path);
    if (!bytes && bytes.error().kind == FileErrorKind::Missing)
        return WornFile{};
    if (!bytes)
        return bytes.error();
    if (!startsWithByteOrderMark(bytes.value())) {
        WornFile file = splitLines(bytes.value());
        file.bytes = bytes.value();
        return file;
    }
    const Result<TextLines> text = TextLines::fromBytes(bytes.value(), path);
    if (!text)
        return text.error();
    WornFile file{text.value().encoding(), {}, bytes.value()};
    for (qsizetype index = 0; index < text.value().count(); ++index)
        file.lines.append({text.value().line(index).toString(), {}, {}});
    return file;
}

// The slot a line's caption names, whether or not the line is an entry; nullptr when it names none.
const Slot* slotOfLine(QStringView line)
{
    const qsizetype separator = line.indexOf(EntrySeparator);
    return separator < 0 ? nullptr : vocabulary::fileSlotByCaption(text::trimBlanks(line.first(separator)));
}

// A worn set with the index of the line each item was read from.
struct ReadWorn {
    WornSet worn;
    std::array<QList<qsizetype>, FileSlotCount> lines;
};

// Reads one line into the set, or says why it names no place.
std::optional<QString> readEntry(ReadWorn& read, QStringView line, qsizetype index)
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
    QStringList& items = read.worn.items[size_t(slot->number)];
    if (items.contains(item))
        return u"%1 is worn in %2 already"_s.arg(item, slot->caption);
    if (items.size() >= slot->wornPlaces)
        return u"%1 has %2 place(s), taken by earlier lines"_s.arg(slot->caption, QString::number(slot->wornPlaces));
    items.append(item);
    read.lines[size_t(slot->number)].append(index);
    return std::nullopt;
}

ReadWorn parseWornFile(const WornFile& file)
{
    ReadWorn read;
    for (qsizetype index = 0; index < file.lines.size(); ++index) {
        const QString& line = file.lines[index].text;
        if (line.isEmpty())
            continue;
        if (std::optional<QString> reason = readEntry(read, line, index))
            read.worn.unread.append({int(index + 1), line, *reason});
    }
    return read;
}

WornLine entryLine(int slotNumber, const QString& item, const QByteArray& end)
{
    const QString text = vocabulary::itemSlots()[size_t(slotNumber)].caption + EntrySeparator + item;
    return {text, text.toUtf8(), end};
}

// The file with the change made: each entry the change took off goes, each it replaced is rewritten
// where it stood, each it added follows the last line of its slot; every other line stays as it was.
WornFile rewrittenFile(const WornFile& file, const ReadWorn& before, const WornSet& after)
{
    const QByteArray lineEnd = file.lines.isEmpty() || file.lines.first().end.isEmpty() ? QByteArray("\r\n")
                                                                                        : file.lines.first().end;
    QList<std::optional<WornLine>> lines(file.lines.begin(), file.lines.end());
    std::array<QStringList, FileSlotCount> added;
    for (int slot = 0; slot < FileSlotCount; ++slot) {
        const QStringList& was = before.worn.inSlot(slot);
        const QStringList& is = after.inSlot(slot);
        QList<bool> placed(is.size(), false);
        for (qsizetype place = 0; place < was.size(); ++place) {
            std::optional<WornLine>& line = lines[before.lines[size_t(slot)][place]];
            if (const qsizetype kept = is.indexOf(was[place]); kept >= 0) {
                placed[kept] = true;
            } else if (place < is.size() && !placed[place] && !was.contains(is[place])) {
                line = entryLine(slot, is[place], lineEnd);
                placed[place] = true;
            } else {
                line.reset();
            }
        }
        for (qsizetype place = 0; place < is.size(); ++place) {
            if (!placed[place])
                added[size_t(slot)].append(is[place]);
        }
    }

    WornFile result{file.marked, {}, {}};
    for (const std::optional<WornLine>& line : lines) {
        if (line)
            result.lines.append(*line);
    }
    for (int slot = 0; slot < FileSlotCount; ++slot) {
        qsizetype at = result.lines.size();
        for (qsizetype index = result.lines.size() - 1; index >= 0; --index) {
            if (const Slot* named = slotOfLine(result.lines[index].text); named && named->number == slot) {
                at = index + 1;
                break;
            }
        }
        for (const QString& item : added[size_t(slot)]) {
            // A last line without a line end gets one before a line follows it.
            if (at > 0 && result.lines[at - 1].end.isEmpty())
                result.lines[at - 1].end = lineEnd;
            result.lines.insert(at++, entryLine(slot, item, lineEnd));
        }
    }
    // A lone CR that now stands before an empty line's LF would join them into one line end, and the
    // empty line would be gone.
    for (qsizetype index = 0; index + 1 < result.lines.size(); ++index) {
        const WornLine& next = result.lines[index + 1];
        if (result.lines[index].end == "\r" && next.bytes.isEmpty() && next.end == "\n")
            result.lines[index].end = "\r\n";
    }
    return result;
}

FileErrorIfAny writeWornBytes(const QString& path, const QByteArray& bytes)
{
    if (markedReadOnly(path))
        return FileError::of(path, u"the file is read-only"_s, FileErrorKind::Permission);
    return saveFileAtomically(path, bytes);
}

FileErrorIfAny writeWornFile(const QString& path, const WornFile& file)
{
    if (file.marked) {
        QStringList texts;
        for (const WornLine& line : file.lines)
            texts << line.text;
        return writeTextFile(path, texts, *file.marked);
    }
    QByteArray bytes;
    for (const WornLine& line : file.lines)
        bytes += line.bytes + line.end;
    // Once its first line is gone, a file whose next line begins with a mark's bytes would read otherwise.
    if (startsWithByteOrderMark(bytes))
        return FileError::of(path, u"the text to be saved begins with characters that would read as a byte-order mark"_s);
    return writeWornBytes(path, bytes);
}

// A change made under the file's lock: it changes the set as the file reads, or gives the bytes the file
// is to hold instead.
using FileChange = std::function<std::optional<QString>(const WornFile& read, WornSet& worn,
                                                        std::optional<QByteArray>& bytes)>;

Result<WornChangeOutcome> changeUnderLock(const QString& path, const FileChange& change)
{
    // The folder is made on the first change, the player's as the application folder is; the lock file
    // lies in it too.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return FileError::of(folder, u"the folder cannot be made"_s);
        takeFolderOwner(folder);
    }
    const Result<FileLock> lock = FileLock::take(path, SaveLockWaitMs);
    if (!lock)
        return lock.error();
    // Read and written by the name the links lead to; told by the name the user gave.
    const QString& file = lock.value().file();
    removeLeftTemporaries(file);
    const Result<WornFile> read = readWornFile(file);
    if (!read)
        return read.error().forPath(path);
    const ReadWorn before = parseWornFile(read.value());
    WornChangeOutcome outcome{before.worn, before.worn, std::nullopt, {}, read.value().bytes, {}};
    std::optional<QByteArray> bytes;
    outcome.refusal = change(read.value(), outcome.worn, bytes);
    if (outcome.refusal) {
        outcome.worn = before.worn;
        return outcome;
    }
    const WornFile rewritten = bytes ? WornFile{} : rewrittenFile(read.value(), before, outcome.worn);
    if (FileErrorIfAny failed = bytes ? writeWornBytes(file, *bytes) : writeWornFile(file, rewritten))
        return failed->forPath(path);
    // Told as the rewritten file reads: a kept line may take a place that the change freed, and a file
    // with a mark that read as Latin-1 may read as UTF-8 once a line is gone. Read again under the lock.
    const Result<WornFile> written = readWornFile(file);
    if (written)
        outcome.bytesAfter = written.value().bytes;
    const ReadWorn after = parseWornFile(written ? written.value() : rewritten);
    // Bytes written whole are no change of the set that a kept line could follow.
    for (int slot = 0; slot < FileSlotCount && !bytes; ++slot) {
        for (qsizetype place = 0; place < after.worn.inSlot(slot).size(); ++place) {
            const QString& item = after.worn.inSlot(slot)[place];
            if (!outcome.worn.inSlot(slot).contains(item))
                outcome.taken.append({slot, item, int(after.lines[size_t(slot)][place] + 1)});
        }
    }
    outcome.worn = after.worn;
    return outcome;
}

} // namespace

int wornPlaces(int slotNumber)
{
    const Slot* slot = vocabulary::slotByNumber(slotNumber);
    return slot ? slot->wornPlaces : 1;
}

Result<WornSet> readWornSet(const QString& path)
{
    const Result<WornFile> file = readWornFile(path);
    if (!file)
        return file.error();
    return parseWornFile(file.value()).worn;
}

std::optional<QString> wearItem(WornSet& worn, int slotNumber, const QString& item,
                                const std::optional<QString>& replace)
{
    QStringList& items = worn.items[size_t(slotNumber)];
    const QString& caption = vocabulary::itemSlots()[size_t(slotNumber)].caption;
    if (item.isEmpty())
        return u"a line without an item name cannot be worn"_s;
    // Its entry would be two lines, the second read as another one.
    if (item.contains(u'\r') || item.contains(u'\n'))
        return u"an item name holding a line break cannot be worn"_s;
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
    // Removing one is enough, because neither parsing nor wearItem lets a name into a slot twice.
    // What was in the second place moves up to the first.
    if (!worn.items[size_t(slotNumber)].removeOne(item))
        return u"%1 is not worn in %2"_s.arg(item, vocabulary::itemSlots()[size_t(slotNumber)].caption);
    return std::nullopt;
}

QString takenPlaceText(const TakenPlace& taken)
{
    return u"%1 now holds %2, from line %3"_s.arg(vocabulary::itemSlots()[size_t(taken.slotNumber)].caption, taken.item,
                                                 QString::number(taken.line));
}

Result<WornChangeOutcome> changeWornSet(const QString& path, const WornChange& change)
{
    return changeUnderLock(path, [&change](const WornFile&, WornSet& worn, std::optional<QByteArray>&) {
        return change(worn);
    });
}

Result<WornChangeOutcome> restoreWornFile(const QString& path, const QByteArray& bytesBefore,
                                          const QByteArray& bytesAfter, const WornChange& otherwise)
{
    return changeUnderLock(path, [&](const WornFile& read, WornSet& worn, std::optional<QByteArray>& bytes) {
        if (read.bytes != bytesAfter)
            return otherwise(worn);
        bytes = bytesBefore;
        return std::optional<QString>();
    });
}

} // namespace mv

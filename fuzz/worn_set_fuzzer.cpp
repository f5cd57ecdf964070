// Any bytes as a worn file, and one wear or take-off: the file reads as a worn set, and a change either
// leaves the file as it was or rewrites it keeping the bytes of every line of the other slots, in their
// order, and the file then reads as the change reported; its undo gives back the file byte for byte.
#include "fuzz_checks.h"

#include "core/text_file.h"
#include "core/text_rules.h"
#include "core/worn_set.h"
#include "core/worn_undo.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>

namespace {

using mv::fuzz::require;

void writeBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file can be written");
    file.write(bytes.data(), qint64(bytes.size()));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "the worn file can be read back");
    return file.readAll();
}

// A line with its end, split as the reader splits a file without a byte-order mark.
struct Line {
    QByteArray bytes;
    QByteArray end;
};

QList<Line> linesOf(const QByteArray& bytes)
{
    QList<Line> lines;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < bytes.size())
            next += bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n' ? 2 : 1;
        lines.append({bytes.sliced(start, end - start), bytes.sliced(end, next - end)});
        start = next;
    }
    return lines;
}

// Whether the line names the slot before its "=", as an entry of that slot would.
bool namesSlot(const QByteArray& line, int slotNumber)
{
    const QString text = line.isValidUtf8() ? QString::fromUtf8(line) : QString::fromLatin1(line);
    const qsizetype separator = text.indexOf(u'=');
    if (separator < 0)
        return false;
    const mv::Slot* slot = mv::vocabulary::fileSlotByCaption(mv::text::trimBlanks(QStringView(text).first(separator)));
    return slot && slot->number == slotNumber;
}

// The lines that do not name the slot. Their line ends are not compared: a rewrite may give the last
// one an end, and a lone CR before an empty line a LF; a line joined or split shows in the bytes.
QList<Line> otherLines(const QByteArray& bytes, int slotNumber)
{
    QList<Line> lines;
    for (const Line& line : linesOf(bytes)) {
        if (!namesSlot(line.bytes, slotNumber))
            lines.append(line);
    }
    return lines;
}

bool sameLines(const QList<Line>& a, const QList<Line>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype index = 0; index < a.size(); ++index) {
        if (a[index].bytes != b[index].bytes)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = mv::fuzz::scratchPath("worn.txt");
    FuzzedDataProvider input(data, size);
    const int action = input.ConsumeIntegralInRange(0, 2);   // take off, wear, wear in the place of another
    const int slot = input.ConsumeIntegralInRange(0, mv::FileSlotCount - 1);
    const int pick = input.ConsumeIntegralInRange(0, 3);     // of the slot's items; 3 for the input's name
    const int replacePick = input.ConsumeIntegralInRange(0, 3);
    const QString ownName = mv::fuzz::textFromBytes(input.ConsumeRandomLengthString(40), 1);
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    writeBytes(path, bytes);

    const mv::Result<mv::WornSet> read = mv::readWornSet(path);
    if (!read) {
        require(!read.error().message().isEmpty(), "a worn file that cannot be read says why");
        return 0;
    }
    for (const mv::UnreadWornLine& unread : read.value().unread)
        require(unread.line >= 1 && !unread.reason.isEmpty(), "an unread line has its number and its reason");

    const QStringList& items = read.value().inSlot(slot);
    const QString item = pick < items.size() ? items[pick] : ownName;
    const std::optional<QString> replace =
        action == 2 ? std::optional<QString>(replacePick < items.size() ? items[replacePick] : ownName) : std::nullopt;
    const mv::Result<mv::WornChangeOutcome> outcome = mv::changeWornSet(path, [&](mv::WornSet& worn) {
        return action == 0 ? mv::takeOffItem(worn, slot, item) : mv::wearItem(worn, slot, item, replace);
    });
    const QByteArray after = fileBytes(path);
    if (!outcome || outcome.value().refusal) {
        require(after == QByteArray::fromStdString(bytes), "a change not made leaves the file as it was");
        return 0;
    }

    const mv::Result<mv::WornSet> again = mv::readWornSet(path);
    require(again.ok(), "a rewritten worn file reads");
    const bool unmarked = !mv::startsWithByteOrderMark(QByteArray::fromStdString(bytes));
    const bool othersKept = !unmarked || sameLines(otherLines(QByteArray::fromStdString(bytes), slot), otherLines(after, slot));
    if (again.value().items != outcome.value().worn.items || !othersKept) {
        std::fprintf(stderr, "action %d in slot %d of %s\nbefore: %s\nafter: %s\n", action, slot,
                     item.toUtf8().toPercentEncoding().constData(),
                     QByteArray::fromStdString(bytes).toPercentEncoding().constData(), after.toPercentEncoding().constData());
    }
    require(again.value().items == outcome.value().worn.items, "a rewritten worn file reads as the change told");
    require(othersKept, "the lines of the other slots keep their bytes and their order");

    const mv::WornStep step{path, *mv::vocabulary::classByName(u"Warrior"), slot, mv::wearStepText(item),
                            outcome.value().before, outcome.value().worn, outcome.value().bytesBefore,
                            outcome.value().bytesAfter};
    const mv::Result<mv::WornChangeOutcome> undone = mv::WornUndo::undo(step);
    require(undone.ok() && !undone.value().refusal, "a step is undone while the file holds what it left");
    require(fileBytes(path) == QByteArray::fromStdString(bytes), "an undone step leaves the file as it found it");
    return 0;
}

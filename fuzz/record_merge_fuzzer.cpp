// Any bytes as a slot file, any text as the record saved into it: the merge replaces exactly the
// lines with the item's name, keeps every other line, drops only empty ones and sorts; saved through
// the file, the result is written whole in the file's encoding, or refused with the file unchanged.
#include "fuzz_checks.h"

#include "core/record_view.h"
#include "core/slot_file.h"
#include "core/text_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using mv::fuzz::require;

// The file is opened without the Text flag, so line ends arrive untranslated and the comparisons
// are byte for byte.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "the slot file can be read");
    return file.readAll();
}

// The same path is used run after run, so Truncate is needed to drop the tail of a longer earlier
// input. The file closes when the function returns, which flushes the bytes before the merge opens
// the path.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the slot file can be written");
    file.write(bytes);
}

bool lineLess(const QString& a, const QString& b) { return mv::recordLineLess(a, b); }

// The merge as its contract states it, with a plain sort.
QStringList expectedLines(const mv::TextLines& file, const QString& record, const QString& itemName, bool addIfNew)
{
    QStringList lines;
    bool matched = false;
    for (qsizetype index = 0; index < file.count(); ++index) {
        const QString line = file.line(index).toString();
        // Emptiness is tested on the file's line, not on the record: an empty line is dropped
        // before its name is compared, but an empty record can still be inserted.
        if (line.isEmpty())
            continue;
        // Each line with the name is replaced, so a file that has the name twice ends up with the
        // record twice.
        const bool replaced = mv::recordName(line) == itemName;
        matched = matched || replaced;
        lines.append(replaced ? record : line);
    }
    if (!matched && addIfNew)
        lines.append(record);
    // Stability matters for lines that compare equal: they keep their file order, and an appended
    // record lands after its equals.
    std::stable_sort(lines.begin(), lines.end(), lineLess);
    return lines;
}

// The byte-order mark a file in the encoding starts with.
QByteArray markOf(mv::Encoding encoding)
{
    switch (encoding) {
    case mv::Encoding::Utf8WithMark:
    case mv::Encoding::Latin1WithMark:
        return "\xEF\xBB\xBF";
    case mv::Encoding::Utf16LE:
        return "\xFF\xFE";
    case mv::Encoding::Utf16BE:
        return "\xFE\xFF";
    case mv::Encoding::Utf32LE:
        // The length is given because the mark contains zero bytes. Without it the array would end
        // at the first zero, leaving FF FE, which is the UTF-16 LE mark.
        return QByteArray("\xFF\xFE\0\0", 4);
    case mv::Encoding::Utf32BE:
        return QByteArray("\0\0\xFE\xFF", 4);
    case mv::Encoding::Utf8:
    case mv::Encoding::Latin1:
        break;
    }
    return {};
}

QByteArray bytesOf(const QStringList& lines, mv::Encoding encoding)
{
    // CR LF is expected after each line, the last included, whatever ends the file had before. It
    // is encoded together with the line, so UTF-16 LE gets 0D 00 0A 00. Dereferencing the result
    // needs text the encoding can hold, which is why checkSave comes here only after a save that
    // went through.
    QByteArray bytes = markOf(encoding);
    for (const QString& line : lines)
        bytes += *mv::encode(QString(line + u"\r\n"_s), encoding);
    return bytes;
}

void checkMerge(const mv::TextLines& file, const QString& record, const QString& itemName, bool addIfNew)
{
    const mv::MergedLines merged = mv::mergeRecord(file, record, itemName, addIfNew);
    require(merged.lines == expectedLines(file, record, itemName, addIfNew), "merged as the contract says");
    // The expected lines were sorted with the same comparison, so this can fail after the check
    // above only if lineLess is not a consistent order.
    require(std::is_sorted(merged.lines.begin(), merged.lines.end(), lineLess), "the merged lines are sorted");
}

// Saved through the file: written whole, or refused (or declined) with every byte kept.
void checkSave(const QByteArray& original, const mv::TextLines& file, const QString& record, const QString& itemName,
               bool addIfNew)
{
    static const QString path = mv::fuzz::scratchPath("slot.txt");
    writeBytes(path, original);
    const mv::Result<mv::MergeOutcome> saved =
        mv::mergeRecordIntoFile(path, record, itemName, [addIfNew] { return addIfNew; });
    const QByteArray after = fileBytes(path);
    if (!saved) {
        require(saved.error().message().startsWith(path), "a refused save names the file");
        require(after == original, "a refused save keeps the file");
        return;
    }
    if (saved.value() == mv::MergeOutcome::Declined) {
        require(after == original, "a declined save keeps the file");
        return;
    }
    // The flag is true whatever the input chose: once a save is neither refused nor declined, the
    // record has to be in the file, replaced or added.
    const QStringList lines = expectedLines(file, record, itemName, true);
    require(after == bytesOf(lines, file.encoding()), "the saved file holds the merged lines in its encoding");
    // This catches a line break inside a record. Written as one line, "a", LF, "b" would read back
    // as two, so the counts would differ.
    require(mv::TextLines::fromBytes(after).value().count() == lines.size(), "the saved file reads back as many lines");
}

// A file that cannot be read is never saved into.
void checkRefusedSave(const QByteArray& original, const QString& record, const QString& itemName, bool addIfNew)
{
    static const QString path = mv::fuzz::scratchPath("unreadable.txt");
    writeBytes(path, original);
    const mv::Result<mv::MergeOutcome> saved =
        mv::mergeRecordIntoFile(path, record, itemName, [addIfNew] { return addIfNew; });
    // Refusal is required whichever answer the callback would give.
    require(!saved && saved.error().message().startsWith(path), "a save into an unreadable file is refused");
    require(fileBytes(path) == original, "a refused save keeps the file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool addIfNew = input.ConsumeBool();
    const bool nameFromRecord = input.ConsumeBool();
    const int mode = input.ConsumeIntegralInRange(0, 2);
    const QString record = mv::fuzz::textFromBytes(input.ConsumeRandomLengthString(), mode);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray original(rest.data(), qsizetype(rest.size()));

    // Either the name is the record's own, or the whole record text stands in as the name, which
    // lets the saved record carry a different name from the lines it replaces.
    const QString itemName = nameFromRecord ? mv::recordName(record).toString() : record;
    const mv::Result<mv::TextLines> file = mv::TextLines::fromBytes(original);
    if (!file) {
        checkRefusedSave(original, record, itemName, addIfNew);
        return 0;
    }
    // The merge is checked in memory before the file is touched, so an error in the merging itself
    // is reported there and not as a bad save.
    checkMerge(file.value(), record, itemName, addIfNew);
    checkSave(original, file.value(), record, itemName, addIfNew);
    return 0;
}

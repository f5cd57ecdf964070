// Any bytes as a whole slot file: the lines are split as a simple reference splitter does it, the
// encoding is the one the bytes and their byte-order mark allow, and a class's ranking holds exactly its usable records, each
// rated as the record rating says, best first.
#include "fuzz_checks.h"

#include "core/numbers.h"
#include "core/record_view.h"
#include "core/slot_file.h"
#include "core/text_file.h"
#include "rating/rating.h"
#include "rating/slot_list.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using mv::fuzz::require;

// Lines end at LF, CR LF or a lone CR; a last line without a line end counts.
QStringList referenceLines(const QString& text)
{
    QStringList lines = QString(text).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool validUtf8(QByteArrayView bytes) { return bytes.isValidUtf8(); }

// UTF-8 with a mark at its start kept as text: the file's own mark was taken off already.
QString utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// UTF-16 code units as they stand; nullopt for an odd byte or a surrogate without its other half.
std::optional<QString> utf16Text(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text;
    for (qsizetype at = 0; at < bytes.size(); at += 2) {
        const uchar first = uchar(bytes[at]);
        const uchar second = uchar(bytes[at + 1]);
        text += QChar(char16_t(bigEndian ? first << 8 | second : second << 8 | first));
    }
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            ++at;
        else if (text[at].isSurrogate())
            return std::nullopt;
    }
    return text;
}

// Code points as they stand; nullopt for bytes left over or a value that is no scalar value.
std::optional<QString> utf32Text(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() % 4 != 0)
        return std::nullopt;
    QString text;
    for (qsizetype at = 0; at < bytes.size(); at += 4) {
        char32_t value = 0;
        for (int byte = 0; byte < 4; ++byte)
            value |= char32_t(uchar(bytes[at + byte])) << (8 * (bigEndian ? 3 - byte : byte));
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        // By hand: the toolkit's decoder would take a U+FEFF for a byte-order mark and drop it.
        if (QChar::requiresSurrogates(value))
            text += QChar(QChar::highSurrogate(value)) + QChar(QChar::lowSurrogate(value));
        else
            text += QChar(char16_t(value));
    }
    return text;
}

struct WideMark {
    QByteArrayView bytes;
    mv::Encoding encoding;
    std::optional<QString> (*decode)(QByteArrayView, bool);
    bool bigEndian;
};
// UTF-32 LE first: its mark begins with the UTF-16 LE one.
const WideMark WideMarks[] = {
    {QByteArrayView("\xFF\xFE\0\0", 4), mv::Encoding::Utf32LE, utf32Text, false},
    {QByteArrayView("\0\0\xFE\xFF", 4), mv::Encoding::Utf32BE, utf32Text, true},
    {QByteArrayView("\xFF\xFE", 2), mv::Encoding::Utf16LE, utf16Text, false},
    {QByteArrayView("\xFE\xFF", 2), mv::Encoding::Utf16BE, utf16Text, true},
};

// The text and encoding the bytes allow: after a mark, its encoding when the rest decodes; a UTF-8
// mark before bytes that do not decode leaves the rest Latin-1; UTF-16 or UTF-32 that does not decode
// is unreadable (nullopt); without a mark, UTF-8 when valid; anything else Latin-1 whole.
std::optional<std::pair<QString, mv::Encoding>> referenceText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(3);
        if (validUtf8(rest))
            return std::pair{utf8Text(rest), mv::Encoding::Utf8WithMark};
        return std::pair{QString::fromLatin1(rest), mv::Encoding::Latin1WithMark};
    }
    for (const WideMark& mark : WideMarks) {
        if (QByteArrayView(bytes).startsWith(mark.bytes)) {
            if (std::optional<QString> text = mark.decode(QByteArrayView(bytes).sliced(mark.bytes.size()), mark.bigEndian))
                return std::pair{*text, mark.encoding};
            return std::nullopt;
        }
    }
    if (validUtf8(bytes))
        return std::pair{QString::fromUtf8(bytes), mv::Encoding::Utf8};
    return std::pair{QString::fromLatin1(bytes), mv::Encoding::Latin1};
}

void checkSplitting(const QString& text, mv::Encoding encoding, const mv::TextLines& file)
{
    require(file.encoding() == encoding, "the encoding the bytes and their mark allow");
    const QStringList expected = referenceLines(text);
    require(file.count() == expected.size(), "as many lines as the reference splitter finds");
    for (qsizetype index = 0; index < file.count(); ++index) {
        require(file.line(index).toString() == expected[index], "each line as the reference splitter finds it");
        require(mv::encode(file.line(index).toString(), file.encoding()).has_value(), "each line encodes back");
    }
}

bool ranksBefore(const mv::RankedSlot& slot, qsizetype first, qsizetype second)
{
    const mv::RankedEntry& a = slot.entry(first);
    const mv::RankedEntry& b = slot.entry(second);
    if (a.rating != b.rating)
        return a.rating > b.rating;
    if (a.overweight != b.overweight)
        return b.overweight;
    return mv::recordLineLess(slot.record(second).toString(), slot.record(first).toString());
}

void checkRanking(const mv::TextLines& file, const mv::CharacterClass& characterClass, bool withEffectBonus)
{
    const mv::FormulaTexts& formulas = mv::builtInFormulas();
    const mv::RankedSlot slot = mv::rankSlot(file, characterClass, formulas, withEffectBonus);
    const mv::ClassFormulas classFormulas = mv::ClassFormulas::read(formulas, characterClass.number);

    qsizetype usable = 0;
    for (qsizetype index = 0; index < file.count(); ++index)
        usable += mv::RecordView(file.line(index).toString()).usableBy(characterClass) ? 1 : 0;
    require(slot.count() == usable, "the ranking holds every usable record once");

    for (qsizetype index = 0; index < slot.count(); ++index) {
        const mv::RankedEntry& entry = slot.entry(index);
        const QString line = slot.record(index).toString();
        const mv::RecordView record(line);
        const mv::RecordRating rated = mv::rateRecord(record, classFormulas, withEffectBonus);
        require(record.usableBy(characterClass), "only usable records are ranked");
        require(entry.rating == rated.rating && entry.overweight == rated.overweight, "ranked as rated");
        require(slot.rankedLine(index).endsWith(line), "a ranked line ends with its record");
        if (index > 0)
            require(!ranksBefore(slot, index, index - 1), "best first");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The last byte chooses the class and the effect bonus, the rest is the file.
    FuzzedDataProvider input(data, size);
    const int classNumber = input.ConsumeIntegralInRange(1, mv::ClassCount);
    const bool withEffectBonus = input.ConsumeBool();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));
    const mv::Result<mv::TextLines> file = mv::TextLines::fromBytes(bytes);
    const auto reference = referenceText(bytes);
    require(file.ok() == reference.has_value(), "unreadable exactly when UTF-16 or UTF-32 does not decode");
    if (!file)
        return 0;
    checkSplitting(reference->first, reference->second, file.value());
    checkRanking(file.value(), *mv::vocabulary::classByNumber(classNumber), withEffectBonus);
    return 0;
}

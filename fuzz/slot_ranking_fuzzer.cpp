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

bool validUtf8(QByteArrayView bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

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

// The text and encoding the bytes allow: after a mark, its encoding when the rest decodes; without
// one, UTF-8 when valid; anything else Latin-1 whole.
std::pair<QString, mv::Encoding> referenceText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") && validUtf8(QByteArrayView(bytes).sliced(3)))
        return {QString::fromUtf8(QByteArrayView(bytes).sliced(3)), mv::Encoding::Utf8WithMark};
    for (const bool bigEndian : {false, true}) {
        if (bytes.startsWith(bigEndian ? "\xFE\xFF" : "\xFF\xFE")) {
            if (std::optional<QString> text = utf16Text(QByteArrayView(bytes).sliced(2), bigEndian))
                return {*text, bigEndian ? mv::Encoding::Utf16BE : mv::Encoding::Utf16LE};
            return {QString::fromLatin1(bytes), mv::Encoding::Latin1};
        }
    }
    if (!bytes.startsWith("\xEF\xBB\xBF") && validUtf8(bytes))
        return {QString::fromUtf8(bytes), mv::Encoding::Utf8};
    return {QString::fromLatin1(bytes), mv::Encoding::Latin1};
}

void checkSplitting(const QByteArray& bytes, const mv::TextLines& file)
{
    const auto [text, encoding] = referenceText(bytes);
    require(file.encoding() == encoding, "the encoding the bytes and their mark allow");
    const QStringList expected = referenceLines(text);
    require(file.count() == expected.size(), "as many lines as the reference splitter finds");
    for (qsizetype index = 0; index < file.count(); ++index) {
        require(file.line(index) == expected[index], "each line as the reference splitter finds it");
        require(mv::encode(file.line(index), file.encoding()).has_value(), "each line encodes back");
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
    return mv::recordLineLess(slot.record(second), slot.record(first));
}

void checkRanking(const mv::TextLines& file, const mv::CharacterClass& characterClass, bool withEffectBonus)
{
    const mv::FormulaTexts& formulas = mv::designTimeFormulas();
    const mv::RankedSlot slot = mv::rankSlot(file, characterClass, formulas, withEffectBonus);
    const mv::ClassFormulas classFormulas = mv::ClassFormulas::read(formulas, characterClass.number);

    qsizetype usable = 0;
    for (qsizetype index = 0; index < file.count(); ++index)
        usable += mv::RecordView(file.line(index)).usableBy(characterClass) ? 1 : 0;
    require(slot.count() == usable, "the ranking holds every usable record once");

    for (qsizetype index = 0; index < slot.count(); ++index) {
        const mv::RankedEntry& entry = slot.entry(index);
        const mv::RecordView record(slot.record(index));
        const mv::RecordRating rated = mv::rateRecord(record, classFormulas, withEffectBonus);
        require(record.usableBy(characterClass), "only usable records are ranked");
        require(entry.rating == rated.rating && entry.overweight == rated.overweight, "ranked as rated");
        require(slot.rankedLine(index).endsWith(slot.record(index)), "a ranked line ends with its record");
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
    const mv::TextLines file = mv::TextLines::fromBytes(bytes);
    checkSplitting(bytes, file);
    checkRanking(file, *mv::vocabulary::classByNumber(classNumber), withEffectBonus);
    return 0;
}

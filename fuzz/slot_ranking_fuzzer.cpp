// Any bytes as a whole slot file: the lines are split as a simple reference splitter does it, the
// encoding is the one the bytes allow, and a class's ranking holds exactly its usable records, each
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

namespace {

using mv::fuzz::require;

// Lines end at LF; one CR at the end of a line, the file's last line included, belongs to the line end.
QStringList referenceLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

void checkSplitting(const QByteArray& bytes, const mv::TextLines& file)
{
    const bool utf8 = file.encoding() == mv::Encoding::Utf8;
    const QString utf8Text = QString::fromUtf8(bytes);
    require(utf8 == (utf8Text.toUtf8() == bytes), "UTF-8 exactly when the bytes are valid UTF-8");
    const QStringList expected = referenceLines(utf8 ? utf8Text : QString::fromLatin1(bytes));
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

// Any text as a formula line: the reader either takes a whole set or names the fault and a character
// within the text, and any set is written as a line that reads back to the same 235 texts.
#include "fuzz_checks.h"

#include "core/formula_line.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

using mv::fuzz::require;

void checkRead(const QString& text)
{
    const mv::Result<mv::FormulaLine, mv::FormulaLineError> read = mv::readFormulaLine(text);
    if (read)
        return;
    // Taken apart by hand: a regular expression matches no text holding a lone surrogate.
    const QString& message = read.error().message;
    const qsizetype marker = message.indexOf(QLatin1StringView(" at character "));
    const qsizetype colon = marker < 0 ? -1 : message.indexOf(QLatin1StringView(": "), marker);
    bool isNumber = false;
    const qsizetype at = colon < 0 ? 0 : message.sliced(marker + 14, colon - marker - 14).toLongLong(&isNumber);
    if (marker <= 0 || !isNumber)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    require(marker > 0 && isNumber, "a fault reads \"<fault> at character N: <piece>\"");
    require(at >= 1 && at <= qMax<qsizetype>(1, text.toUcs4().size()), "the fault's character is within the text");
}

// A set made of the built-in texts with some entries changed to texts of the input.
void checkWriteAndRead(FuzzedDataProvider& input)
{
    mv::FormulaTexts texts = mv::builtInFormulas();
    const QString name = mv::fuzz::textFromBytes(input.ConsumeRandomLengthString(64), input.ConsumeIntegralInRange(0, 2));
    for (int changes = input.ConsumeIntegralInRange(0, 12); changes > 0 && input.remaining_bytes() > 0; --changes) {
        const int index = input.ConsumeIntegralInRange(0, mv::FormulaCount - 1);
        const int mode = input.ConsumeIntegralInRange(0, 2);
        texts[size_t(index)] = mv::fuzz::textFromBytes(input.ConsumeRandomLengthString(1200), mode);
    }
    const mv::Result<QString, mv::FormulaLineError> line = mv::writeFormulaLine(texts, name);
    if (!line) {
        require(!line.error().message.isEmpty(), "a refusal says why");
        return;
    }
    const mv::Result<mv::FormulaLine, mv::FormulaLineError> again = mv::readFormulaLine(line.value());
    if (!again)
        std::fprintf(stderr, "%s\n%s\n", qPrintable(line.value()), qPrintable(again.error().message));
    require(again.ok(), "a written line reads back");
    for (size_t index = 0; index < texts.size(); ++index) {
        if (again.value().texts[index] != texts[index])
            std::fprintf(stderr, "entry %zu: written %s, read %s\n", index, texts[index].toUtf8().toPercentEncoding().constData(),
                         again.value().texts[index].toUtf8().toPercentEncoding().constData());
    }
    require(again.value().texts == texts, "a written line reads back to the same 235 texts");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int mode = input.ConsumeIntegralInRange(0, 3);
    if (mode == 3) {
        checkWriteAndRead(input);
        return 0;
    }
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    checkRead(mv::fuzz::textFromBytes(bytes, mode));
    return 0;
}

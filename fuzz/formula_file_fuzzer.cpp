// Any bytes as a formula file: the reader either takes all 235 entries or names the file and the
// line at fault, and whatever it takes is written back and read again unchanged.
#include "fuzz_checks.h"

#include "core/formula_set.h"

#include <QFile>

namespace {

void writeBytes(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    mv::fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file can be written");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using mv::fuzz::require;
    static const QString input = mv::fuzz::scratchPath("input.for");
    static const QString copy = mv::fuzz::scratchPath("copy.for");
    writeBytes(input, data, size);

    const mv::Result<mv::FormulaTexts> read = mv::readFormulaFile(input, mv::builtInFormulas());
    if (!read) {
        const mv::FileError& error = read.error();
        require(error.path == input && error.message().startsWith(input), "the message names the file");
        require(error.line >= 0 && error.line <= mv::FormulaCount, "the faulty line is one of the first 235");
        require(!error.reason.isEmpty(), "the message says what is wrong");
        return 0;
    }

    require(!mv::writeFormulaFile(copy, read.value()), "what was read can be written");
    const mv::Result<mv::FormulaTexts> again = mv::readFormulaFile(copy, mv::FormulaTexts{});
    require(again.ok(), "a written formula file reads back");
    require(again.value() == read.value(), "a written formula file reads back unchanged");
    return 0;
}

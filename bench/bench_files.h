#pragma once

#include <QString>

// The generated files the benchmarks read, made once per run in a temporary folder.
namespace mv::bench {

// A slot file of `count` records; the same count gives the same file.
QString slotFile(qsizetype count);

// An application folder whose 15 slot files hold `countPerSlot` records each.
QString dataFolder(qsizetype countPerSlot);

// A slot file of one record, `bytes` long, without a line end.
QString oneLineFile(qsizetype bytes);

// A slot file of short records (about 60 bytes), `bytes` long in all.
QString shortLinesFile(qsizetype bytes);

// A whole formula file followed by a line of `bytes` bytes that is never read.
QString formulaFileWithLongTail(qsizetype bytes);

} // namespace mv::bench

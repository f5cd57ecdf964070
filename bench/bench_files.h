#pragma once

#include <QString>

// The generated files the benchmarks read, made once per run in a temporary folder.
namespace mv::bench {

// A slot file of `count` records; the same count gives the same file.
QString slotFile(qsizetype count);

// An application folder whose 15 slot files hold `countPerSlot` records each.
QString dataFolder(qsizetype countPerSlot);

} // namespace mv::bench

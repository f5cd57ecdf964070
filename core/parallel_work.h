#pragma once

#include <QtGlobal>

#include <functional>

namespace mv {

// How many parts to split a count of items into for the threads of the machine: one per processor,
// none with fewer than itemsPerPart items, and at least one.
qsizetype partsFor(qsizetype items, qsizetype itemsPerPart);

// Runs work(part) for each part from 0 to parts - 1, each on a thread of its own (part 0 on the
// caller's; the parts whose thread cannot be started too), and returns when all have ended. What a
// part throws is thrown here, after all have ended.
void runParts(qsizetype parts, const std::function<void(qsizetype part)>& work);

// Splits the items 0..items - 1 into so many parts of consecutive items, as even as they come, and
// runs work(part, begin, end) for each, as runParts does.
void runRanges(qsizetype items, qsizetype parts,
               const std::function<void(qsizetype part, qsizetype begin, qsizetype end)>& work);

} // namespace mv

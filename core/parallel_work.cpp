#include "core/parallel_work.h"

#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace mv {

qsizetype partsFor(qsizetype items, qsizetype itemsPerPart)
{
    // The processors this program may run on (taskset narrows them), not all of the machine's.
    return std::clamp<qsizetype>(items / itemsPerPart, 1, std::max(1, QThread::idealThreadCount()));
}

void runParts(qsizetype parts, const std::function<void(qsizetype part)>& work)
{
    std::vector<std::jthread> workers;
    workers.reserve(size_t(std::max<qsizetype>(parts - 1, 0)));
    for (qsizetype part = 1; part < parts; ++part)
        workers.emplace_back(work, part);
    if (parts > 0)
        work(0);
}

} // namespace mv

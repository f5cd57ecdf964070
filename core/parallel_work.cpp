#include "core/parallel_work.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <system_error>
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
    // A part that fails (out of memory) fails the whole work in the calling thread, where the command
    // that asked for it says so; a failure must not end the program from a worker.
    std::vector<std::exception_ptr> failures(size_t(std::max<qsizetype>(parts, 0)));
    const auto run = [&](qsizetype part) {
        try {
            work(part);
        } catch (...) {
            failures[size_t(part)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(failures.size());
        qsizetype started = 1;
        try {
            for (; started < parts; ++started)
                workers.emplace_back(run, started);
        } catch (const std::system_error&) {
            // No thread can be started (no memory left for its stack): the parts left run here.
        }
        for (qsizetype part = started; part < parts; ++part)
            run(part);
        if (parts > 0)
            run(0);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

void runRanges(qsizetype items, qsizetype parts,
               const std::function<void(qsizetype part, qsizetype begin, qsizetype end)>& work)
{
    const qsizetype chunk = parts > 0 ? (items + parts - 1) / parts : 0;
    runParts(parts, [&](qsizetype part) {
        work(part, std::min(items, part * chunk), std::min(items, (part + 1) * chunk));
    });
}

} // namespace mv

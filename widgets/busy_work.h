#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace mv::busy {

// Runs work on a worker thread and waits for it in a local event loop: meanwhile every window shows
// the busy cursor, repaints and takes no input (no click, key, wheel, touch, shortcut or close), so a
// long command neither freezes the windows nor lets a second command start. The work must touch no
// object of the GUI thread; what it reads must hold still, which the blocked input makes sure of.
void runWhileBusy(const std::function<void()>& work);

template <typename Work>
auto whileBusy(Work&& work) -> decltype(work())
{
    std::optional<decltype(work())> result;
    runWhileBusy([&] { result.emplace(work()); });
    return std::move(*result);
}

// Gives back what data holds on a worker, leaving it empty: a large file or list takes a while to
// let go of, and the windows repaint meanwhile.
template <typename Data>
void letGoWhileBusy(Data& data)
{
    runWhileBusy([&data] { const Data gone = std::move(data); });
}

// From inside the work: runs ask on the GUI thread with input allowed again (a question box), while
// the work waits for its answer. Outside any work it simply runs ask.
bool askFromWork(const std::function<bool()>& ask);

} // namespace mv::busy

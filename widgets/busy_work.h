#pragma once

#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace mv {
class MessageBoxes;
}

namespace mv::busy {

// How far a long command has come, and whether the user asked it to stop: the work tells and asks
// from its thread, the progress dialog reads and cancels from the window's.
class Progress {
public:
    struct Step {
        QString text;          // what runs now: "Reading ring.txt"
        qsizetype done = 0;
        qsizetype total = 0;   // 0 while unknown
    };

    void setStep(const QString& text, qsizetype done = 0, qsizetype total = 0);
    Step step() const;
    // Cancel asked: the work stops at its next file or block and changes nothing.
    bool cancelled() const { return m_cancelled.load(); }
    void cancel() { m_cancelled.store(true); }

private:
    mutable QMutex m_mutex;
    Step m_step;
    std::atomic<bool> m_cancelled{false};
};

// Runs work as runWhileBusy does, handing it a Progress. Once the work has run for the delay, and no
// question of it is open, a progress dialog titled `what` (the command) over the active window shows
// its step, how far it is and Cancel, and takes the input but repeats of a key held down from before;
// the other windows still take none. Closing a window meanwhile asks, through askStop, whether
// to stop the work: yes cancels it and closes the window again once the work has ended, no lets it
// run on. False when the work was cancelled.
bool runWithProgress(const QString& what, const std::function<void(Progress&)>& work,
                     const std::function<bool()>& askStop);

// For a save's work: what a lock-wait watch of the work's thread asks at each wait for another
// program's lock on a file. The progress says "Waiting for another program to finish saving <file>",
// and once Cancel was pressed the wait is given up, so that nothing is written.
std::function<bool(const QString& file)> lockWaitShownIn(Progress& progress);

// The question of a window closed while a command runs, for runWithProgress's askStop: true stops it.
bool askToStopCommand(MessageBoxes& boxes);

// How long work runs before its progress shows: half a second, as long as a wait that is still felt
// as quick.
void setProgressDelay(std::chrono::milliseconds delay);

// For tests: watch runs on the work's thread after each step the work sets, so that a test can hold
// the work at a step of its choosing while it presses Cancel. An empty one watches nothing.
void watchSteps(std::function<void(const QString& text)> watch);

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

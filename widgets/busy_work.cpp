#include "widgets/busy_work.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>

#include <exception>
#include <memory>
#include <utility>

namespace mv::busy {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Swallows the user's input to every window and shows the busy cursor while it blocks; paint, timer,
// resize and expose events pass.
class InputBlocker : public QObject {
public:
    InputBlocker() { block(); }
    ~InputBlocker() override { unblock(); }

    void block()
    {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        qApp->installEventFilter(this);
        m_blocking = true;
    }

    void unblock()
    {
        if (!std::exchange(m_blocking, false))
            return;
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (!isUserInput(event->type()))
            return false;
        // A window whose close is refused stays open.
        event->ignore();
        return true;
    }

private:
    bool m_blocking = false;
};

// The blocker of the work now running, so that a question from it can lift the block meanwhile.
InputBlocker* s_running = nullptr;

} // namespace

void runWhileBusy(const std::function<void()>& work)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    // Input is blocked while work runs, so no second command can start inside this one.
    Q_ASSERT(!s_running);
    InputBlocker blocker;
    s_running = &blocker;
    const auto done = qScopeGuard([] { s_running = nullptr; });
    // A thread of its own for each work, started from here, so that it runs as this thread does now
    // (its mount namespace, for one) and nothing waits for a pool.
    std::exception_ptr thrown;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (worker->isRunning() || worker->isFinished()) {
        loop.exec();
        worker->wait();
    } else {
        // No thread could be made (no memory left for its stack): the work runs here, the window
        // standing still until it ends, rather than not at all.
        work();
    }
    // What the work threw is thrown again here, on the thread that asked for it.
    if (thrown)
        std::rethrow_exception(thrown);
}

bool askFromWork(const std::function<bool()>& ask)
{
    if (QThread::currentThread() == qApp->thread())
        return ask();
    bool answer = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            // The question box takes input as any dialog does; the block comes back with the answer.
            InputBlocker* const blocker = s_running;
            if (blocker)
                blocker->unblock();
            const auto again = qScopeGuard([blocker] {
                if (blocker)
                    blocker->block();
            });
            answer = ask();
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace mv::busy

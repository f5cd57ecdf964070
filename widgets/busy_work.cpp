#include "widgets/busy_work.h"

#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <climits>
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

bool isRepeatedKey(const QEvent& event)
{
    const auto* key = dynamic_cast<const QKeyEvent*>(&event);
    return key && key->isAutoRepeat();
}

// The window an event is for: a widget's window, or the window whose window-system window it is.
QWidget* windowOf(QObject* watched)
{
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowHandle() == watched)
            return window;
    }
    return nullptr;
}

// Swallows the user's input to every window and shows the busy cursor while it blocks; paint, timer,
// resize and expose events pass.
class InputBlocker : public QObject {
public:
    InputBlocker() { startBlocking(); }
    ~InputBlocker() override
    {
        if (m_lifted == 0)
            stopBlocking();
    }

    // A question asked meanwhile takes input as any dialog does. Questions come inside each other (the
    // work asks while the question of a closed window is open): the block comes back only once the
    // outermost one is answered, so that the one still open keeps taking its input.
    void lift()
    {
        if (m_lifted++ == 0)
            stopBlocking();
    }

    void restore()
    {
        if (--m_lifted == 0)
            startBlocking();
    }

    // While a question is open.
    bool lifted() const { return m_lifted > 0; }

    // While shown, the progress dialog takes the input; a close of another window goes to onClose.
    void letThrough(QWidget* dialog, std::function<void(QWidget*)> onClose)
    {
        m_dialog = dialog;
        m_onClose = std::move(onClose);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event->type()))
            return false;
        QWidget* window = windowOf(watched);
        // A key held down since before the dialog showed (Return that answered a question) repeats into
        // it: only keys pressed while it shows press its Cancel.
        if (m_dialog && window == m_dialog)
            return isRepeatedKey(*event);
        // A window whose close is refused stays open. The close of a window comes to its window-system
        // window first, then to the widget: it is asked about once.
        event->ignore();
        const bool closesWindow = window && (watched == window || watched == window->windowHandle());
        if (event->type() == QEvent::Close && closesWindow && m_onClose)
            m_onClose(window);
        return true;
    }

private:
    void startBlocking()
    {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        qApp->installEventFilter(this);
    }

    void stopBlocking()
    {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }

    int m_lifted = 0;
    QPointer<QWidget> m_dialog;
    std::function<void(QWidget*)> m_onClose;
};

std::chrono::milliseconds s_progressDelay{500};
std::function<void(const QString&)> s_stepWatch;

// The blocker of the work now running, so that a question from it can lift the block meanwhile.
InputBlocker* s_running = nullptr;

} // namespace

namespace {

// Runs the work as runWhileBusy says; `started` sees the blocker once it blocks.
void runBlocked(const std::function<void()>& work, const std::function<void(InputBlocker&)>& started)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    // Input is blocked while work runs, so no second command can start inside this one.
    Q_ASSERT(!s_running);
    InputBlocker blocker;
    s_running = &blocker;
    const auto done = qScopeGuard([] { s_running = nullptr; });
    if (started)
        started(blocker);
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

} // namespace

void runWhileBusy(const std::function<void()>& work)
{
    runBlocked(work, {});
}

void Progress::setStep(const QString& text, qsizetype done, qsizetype total)
{
    {
        const QMutexLocker locked(&m_mutex);
        m_step = {text, done, total};
    }
    if (s_stepWatch)
        s_stepWatch(text);
}

Progress::Step Progress::step() const
{
    const QMutexLocker locked(&m_mutex);
    return m_step;
}

std::function<bool(const QString& file)> lockWaitShownIn(Progress& progress)
{
    return [&progress](const QString& file) {
        progress.setStep(QStringLiteral("Waiting for another program to finish saving %1").arg(file));
        return !progress.cancelled();
    };
}

bool askToStopCommand(MessageBoxes& boxes)
{
    return boxes.askOkCancel(QStringLiteral("A command is still running. Stop it?"), messageTitle::ExitProgram);
}

void setProgressDelay(std::chrono::milliseconds delay)
{
    s_progressDelay = delay;
}

bool runWithProgress(const QString& what, const std::function<void(Progress&)>& work,
                     const std::function<bool()>& askStop)
{
    Progress progress;
    const QPointer<QWidget> over = QApplication::activeWindow();
    std::unique_ptr<QProgressDialog> dialog;
    InputBlocker* blocker = nullptr;
    QPointer<QWidget> closeAfter;
    const auto askToStop = [&](QWidget* window) {
        blocker->lift();
        const bool stop = askStop();
        blocker->restore();
        if (stop) {
            progress.cancel();
            closeAfter = window;
        }
    };
    const auto show = [&] {
        // A question open meanwhile keeps the keyboard: the dialog would take it on showing, and, blocked
        // by the question, do nothing with it. It shows once the question is answered.
        if (blocker->lifted())
            return;
        const Progress::Step step = progress.step();
        if (!dialog) {
            // Not modal: a modal dialog would keep the window system's close from the other windows,
            // which the blocker turns into the question instead.
            dialog = std::make_unique<QProgressDialog>(over);
            dialog->setObjectName(QStringLiteral("Progress"));
            dialog->setWindowTitle(what);
            dialog->setAutoReset(false);
            dialog->setAutoClose(false);
            dialog->setMinimumDuration(0);
            // Its Cancel button, and Escape.
            QObject::connect(dialog.get(), &QProgressDialog::canceled, dialog.get(), [&progress] { progress.cancel(); });
            QObject::connect(dialog.get(), &QDialog::rejected, dialog.get(), [&progress] { progress.cancel(); });
            blocker->letThrough(dialog.get(), askToStop);
            dialog->show();
            dialog->activateWindow();
        }
        dialog->setLabelText(step.text);
        // A total not yet known shows a busy bar.
        dialog->setMaximum(int(std::min<qsizetype>(step.total, INT_MAX)));
        dialog->setValue(int(std::min<qsizetype>(step.done, INT_MAX)));
    };
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &poll, show);
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &delay, [&] {
        show();
        poll.start();
    });
    runBlocked([&] { work(progress); },
               [&](InputBlocker& running) {
                   blocker = &running;
                   running.letThrough(nullptr, askToStop);
                   delay.start(s_progressDelay);
               });
    poll.stop();
    delay.stop();
    dialog.reset();
    if (closeAfter)
        QMetaObject::invokeMethod(closeAfter, &QWidget::close, Qt::QueuedConnection);
    return !progress.cancelled();
}

void watchSteps(std::function<void(const QString& text)> watch)
{
    s_stepWatch = std::move(watch);
}

bool askFromWork(const std::function<bool()>& ask)
{
    if (QThread::currentThread() == qApp->thread())
        return ask();
    bool answer = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            InputBlocker* const blocker = s_running;
            if (blocker)
                blocker->lift();
            const auto again = qScopeGuard([blocker] {
                if (blocker)
                    blocker->restore();
            });
            answer = ask();
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace mv::busy

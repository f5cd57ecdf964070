#pragma once

#include <QSemaphore>
#include <QString>

#include <atomic>

namespace testsupport {

// Holds a command's work at one of its steps, its progress shown at once, until the test has pressed
// Cancel in the progress dialog; the work then goes on to its next check and finds itself cancelled.
class CancelAtStep {
public:
    explicit CancelAtStep(QString step);
    ~CancelAtStep();
    CancelAtStep(const CancelAtStep&) = delete;
    CancelAtStep& operator=(const CancelAtStep&) = delete;

    // While the command runs: once the dialog shows the step, presses its Cancel and lets the work go on.
    void cancel();

    QString label;   // what the dialog said when Cancel was pressed

private:
    void letGo();

    QString m_step;
    QSemaphore m_go;
    std::atomic<bool> m_held = false;
    std::atomic<bool> m_letGo = false;
};

} // namespace testsupport

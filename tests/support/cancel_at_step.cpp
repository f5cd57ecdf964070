/*
 * Stops a command at a named step so that a test can press Cancel while it waits there. The step
 * watcher blocks on a semaphore, which cancel or the destructor releases once. Steps must be
 * reported from another thread than the one in cancel, or that wait could never see the step held.
 */
#include "tests/support/cancel_at_step.h"

#include "tests/support/progress_dialog.h"
#include "widgets/busy_work.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <chrono>
#include <utility>

namespace testsupport {

CancelAtStep::CancelAtStep(QString step) : m_step(std::move(step))
{
    mv::busy::setProgressDelay(std::chrono::milliseconds(0));
    mv::busy::watchSteps([this](const QString& text) {
        if (text == m_step && !m_held.exchange(true))
            m_go.acquire();
    });
}

CancelAtStep::~CancelAtStep()
{
    letGo();
    mv::busy::watchSteps({});
    mv::busy::setProgressDelay(std::chrono::milliseconds(500));
}

void CancelAtStep::cancel()
{
    // Releases on both ways out, so the work is not left blocked when the dialog never shows.
    const auto letGoAfter = qScopeGuard([this] { letGo(); });
    QProgressDialog* progress = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        progress = shownProgressDialog();
        return m_held && progress && progress->labelText() == m_step;
    });
    if (!shown)
        return;
    label = progress->labelText();
    if (auto* button = progress->findChild<QPushButton*>())
        QTest::mouseClick(button, Qt::LeftButton);
}

void CancelAtStep::letGo()
{
    if (!m_letGo.exchange(true))
        m_go.release();
}

} // namespace testsupport

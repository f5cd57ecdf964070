/*
 * Finds the visible progress dialog among the application's top-level widgets, at once or by
 * waiting for it.
 */
#include "tests/support/progress_dialog.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTest>

using namespace Qt::StringLiterals;

namespace testsupport {

QProgressDialog* shownProgressDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == u"Progress"_s && window->isVisible())
            return qobject_cast<QProgressDialog*>(window);
    }
    return nullptr;
}

QProgressDialog* waitForProgressDialog()
{
    QProgressDialog* progress = nullptr;
    // The condition stores what it finds; qWaitFor keeps events running and gives up after five
    // seconds.
    return QTest::qWaitFor([&] { return (progress = shownProgressDialog()) != nullptr; }) ? progress : nullptr;
}

} // namespace testsupport

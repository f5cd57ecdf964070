#include "tests/support/formula_dialogs.h"

#include <QApplication>
#include <QWidget>

namespace testsupport {

QList<QWidget*> formulaDialogs()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWidget*> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == u"Form3" || window->objectName() == u"Form4")
            dialogs << window;
    }
    return dialogs;
}

QWidget* openFormulaDialog()
{
    for (QWidget* dialog : formulaDialogs()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace testsupport

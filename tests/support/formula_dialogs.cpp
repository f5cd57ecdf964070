#include "tests/support/formula_dialogs.h"

#include "app/start_up.h"
#include "widgets/object_names.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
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

QWidget* showWindow(mv::Program& program, const QString& name)
{
    QWidget* window = nullptr;
    mv::FormulasWindow& formulasWindow = program.formulasWindow();
    if (name == u"MVCalculator") {
        window = &program.calculator();
    } else if (name == mv::objectNames::comparison::Window) {
        // The Warrior's ear slot, ranked once.
        program.compareWindow().compare(*mv::vocabulary::classByNumber(1), 0);
        window = &program.compareWindow();
        auto* table = window->findChild<QAbstractItemView*>(mv::objectNames::comparison::Table);
        if (!QTest::qWaitFor([table] { return table->model()->rowCount() > 0; }))
            return nullptr;
    } else if (name == u"Form2") {
        formulasWindow.showWindow();
        window = &formulasWindow;
    } else {
        if (name == u"Form3")
            formulasWindow.openSaveDialog();
        else
            formulasWindow.openLoadDialog();
        window = openFormulaDialog();
    }
    if (!window || window->objectName() != name || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

} // namespace testsupport

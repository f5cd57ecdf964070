/*
 * Finds the formulas window's file dialogs among the application's top-level widgets and brings a
 * window of the program into sight by name. showWindow opens what the name asks for, waits for
 * content that may arrive later, and returns the window only if its name matches and it is
 * exposed. A dialog it opens is picked up again through openFormulaDialog.
 */
#include "tests/support/formula_dialogs.h"

#include "app/start_up.h"
#include "widgets/object_names.h"

namespace calculatorName = mv::objectNames::calculator;
namespace formulasName = mv::objectNames::formulas;
namespace dialogName = mv::objectNames::formulaFile;
namespace characterName = mv::objectNames::character;

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testsupport {

QList<QWidget*> formulaDialogs()
{
    // Closed dialogs waiting for deleteLater would still be listed, so their deletion is carried
    // out first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWidget*> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == dialogName::SaveWindow || window->objectName() == dialogName::LoadWindow)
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
    if (name == calculatorName::Window) {
        window = &program.calculator();
    } else if (name == mv::objectNames::comparison::Window) {
        // The Warrior's ear slot, ranked once.
        program.compareWindow().compare(*mv::vocabulary::classByNumber(1), 0);
        window = &program.compareWindow();
        auto* table = window->findChild<QAbstractItemView*>(mv::objectNames::comparison::Table);
        // The rows may come after compare has returned, so an empty table is given time; without
        // rows by then the result is null.
        if (!QTest::qWaitFor([table] { return table->model()->rowCount() > 0; }))
            return nullptr;
    } else if (name == characterName::Window) {
        mv::CharacterWindow& character = program.showCharacter(program.calculator().selectedClass(), std::nullopt);
        const auto* places = character.findChild<QAbstractItemView*>(characterName::Places);
        if (!QTest::qWaitFor([&] { return !character.isUpdating() && places->model()->rowCount() > 0; }))
            return nullptr;
        window = &character;
    } else if (name == formulasName::Window) {
        formulasWindow.showWindow();
        window = &formulasWindow;
    } else {
        // Any other name falls to the load dialog; an unknown one is then turned into null by the
        // name check at the end.
        if (name == dialogName::SaveWindow)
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

#include "core/formula_set.h"
#include "formulas_window/form2.h"
#include "main_window/mv_calculator.h"
#include "widgets/qt_message_boxes.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString appFolder = QCoreApplication::applicationDirPath();
    mv::QtMessageBoxes boxes;
    mv::FormulaSet formulas;

    mv::MVCalculator calculator(appFolder, formulas, boxes);
    // Created hidden; creating it reads the standard formulas into the set.
    mv::Form2 formulasWindow(appFolder, formulas, boxes);
    QObject::connect(&calculator, &mv::MVCalculator::formulasRequested, &formulasWindow, &mv::Form2::showWindow);

    calculator.show();
    // Without the standard formulas the design-time contents stay in force; the user is told once
    // the window is up.
    formulasWindow.reportCreationLoad();
    return app.exec();
}

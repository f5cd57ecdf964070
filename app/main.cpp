#include "core/formula_set.h"
#include "main_window/mv_calculator.h"
#include "main_window/qt_message_boxes.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString appFolder = QCoreApplication::applicationDirPath();
    mv::QtMessageBoxes boxes;
    mv::FormulaSet formulas;

    mv::MVCalculator calculator(appFolder, formulas, boxes);

    // The formulas window is created here, hidden, before the standard formulas are read.

    // Without the standard formulas the design-time contents stay in force; the user is told once
    // the window is up.
    const mv::Status formulaFault = mv::loadFormulaFile(formulas, mv::standardFormulaPath(appFolder));
    calculator.show();
    if (formulaFault)
        boxes.notify(formulaFault->message(), QStringLiteral("Load Error"), mv::MessageBoxes::Icon::Stop);
    return app.exec();
}

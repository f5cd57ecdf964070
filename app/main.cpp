#include "core/app_folder_location.h"
#include "core/formula_set.h"
#include "formulas_window/form2.h"
#include "main_window/mv_calculator.h"
#include "widgets/qt_message_boxes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"mvcalc"_s);
    QApplication::setDesktopFileName(QStringLiteral(MVCALC_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/" MVCALC_APP_ID ".svg")));

    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption dataOption(
        u"data"_s, u"Use DIR as the data folder, instead of the program's folder or the user's data folder."_s,
        u"DIR"_s);
    options.addOption(dataOption);
    options.process(app);
    const mv::AppFolderLocation location =
        mv::locateAppFolder(options.value(dataOption), QCoreApplication::applicationDirPath());
    const QString& appFolder = location.folder;
    mv::QtMessageBoxes boxes;
    mv::FormulaSet formulas;

    mv::MVCalculator calculator(appFolder, formulas, boxes);
    // Created hidden; creating it reads the standard formulas into the set.
    mv::Form2 formulasWindow(appFolder, formulas, boxes);
    QObject::connect(&calculator, &mv::MVCalculator::formulasRequested, &formulasWindow, &mv::Form2::showWindow);

    calculator.show();
    // A folder that could not be made ready comes first: it explains the missing files told of next.
    if (!location.problems.isEmpty())
        boxes.notify(location.problems.join(u'\n'), u"Data Folder"_s, mv::MessageBoxes::Icon::Stop);
    // Without the standard formulas the design-time contents stay in force; the user is told once
    // the window is up.
    formulasWindow.reportCreationLoad();
    return app.exec();
}

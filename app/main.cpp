#include "app/start_up.h"
#include "core/app_folder_location.h"
#include "core/native_files.h"
#include "widgets/qt_message_boxes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>
#include <new>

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
    // By their bytes, not app.arguments(): a folder name that is not UTF-8 must still be found.
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(mv::nameFromNative(argv[index]));
    options.process(arguments);

    mv::QtMessageBoxes boxes;
    try {
        const mv::AppFolderLocation location =
            mv::locateAppFolder(options.value(dataOption), mv::runningProgramFolder());
        const std::unique_ptr<mv::Program> program = mv::startUp(location.folder, boxes, location.problems);
        return app.exec();
    } catch (const std::bad_alloc&) {
        // The failed request is gone with the unwinding, so there is memory again to say why the program ends.
        std::fputs("mvcalc: there is not enough memory to go on\n", stderr);
        boxes.notify(u"There is not enough memory to go on; the program ends."_s, u"Error"_s, mv::MessageBoxes::Icon::Stop);
        return 1;
    }
}

#include "app/start_up.h"
#include "core/app_folder_location.h"
#include "core/native_files.h"
#include "core/utf8_locale.h"
#include "widgets/message_titles.h"
#include "widgets/qt_message_boxes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QPixmap>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <new>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QStringList nativeArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(mv::nameFromNative(argv[index]));
    return arguments;
}

// --help and --version are answered before the window's application is made, so they need no display.
void answerInformationOptions(int argc, char* argv[], QCommandLineParser& options)
{
    // A Qt option such as -platform fails this parse; the window's application takes it out and parses again.
    if (!options.parse(nativeArguments(argc, argv)) || !(options.isSet(u"help"_s) || options.isSet(u"version"_s)))
        return;
    const QCoreApplication information(argc, argv);
    options.process(information);
}

} // namespace

int main(int argc, char* argv[])
{
    mv::preferUtf8Locale();
    QCoreApplication::setApplicationName(u"mvcalc"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(MVCALC_VERSION));

    QCommandLineParser options;
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption dataOption(
        u"data"_s, u"Use DIR as the data folder, instead of the program's folder or the user's data folder."_s,
        u"DIR"_s);
    options.addOption(dataOption);
    answerInformationOptions(argc, argv, options);

    // fontconfig reads its configuration, some milliseconds of XML, while the display is being connected,
    // instead of when the window measures its first text.
    std::jthread fontConfiguration([] { FcInit(); });
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral(MVCALC_APP_ID));
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/" MVCALC_APP_ID "-128.png"), "PNG")));
    // What the application left of the arguments, by their bytes: not app.arguments(), so that a folder
    // name that is not UTF-8 is still found.
    options.process(nativeArguments(argc, argv));
    // Where the display was quick to connect, the windows wait for the rest of that reading rather
    // than do it again.
    fontConfiguration.join();

    mv::QtMessageBoxes boxes;
    try {
        const mv::AppFolderLocation location =
            mv::locateAppFolder(options.value(dataOption), mv::runningProgramFolder());
        const std::unique_ptr<mv::Program> program = mv::startUp(location.folder, boxes, location.problems);
        return app.exec();
    } catch (const std::bad_alloc&) {
        // The failed request is gone with the unwinding, so there is memory again to say why the program ends.
        std::fputs("mvcalc: there is not enough memory to go on\n", stderr);
        boxes.notify(u"There is not enough memory to go on; the program ends."_s, mv::messageTitle::Error, mv::MessageBoxes::Icon::Stop);
        return 1;
    }
}

#include "app/start_up.h"
#include "widgets/qt_message_boxes.h"

#include <QApplication>

#include <cstdio>
#include <new>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    mv::QtMessageBoxes boxes;
    try {
        const std::unique_ptr<mv::Program> program = mv::startUp(QCoreApplication::applicationDirPath(), boxes);
        return app.exec();
    } catch (const std::bad_alloc&) {
        // The failed request is gone with the unwinding, so there is memory again to say why the program ends.
        std::fputs("mvcalc: there is not enough memory to go on\n", stderr);
        boxes.notify(u"There is not enough memory to go on; the program ends."_s, u"Error"_s, mv::MessageBoxes::Icon::Stop);
        return 1;
    }
}

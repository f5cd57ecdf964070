#include "app/start_up.h"
#include "widgets/qt_message_boxes.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    mv::QtMessageBoxes boxes;
    const std::unique_ptr<mv::Program> program = mv::startUp(QCoreApplication::applicationDirPath(), boxes);
    return app.exec();
}

#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

// mvcalc-bare-window: the smallest Qt Widgets program with a window, the floor for the calculator's start.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(u"Bare window"_s);
    window.resize(700, 437);
    window.show();
    return application.exec();
}

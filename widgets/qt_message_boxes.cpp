#include "widgets/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace mv {

namespace {

QMessageBox::Icon qtIcon(MessageBoxes::Icon icon)
{
    switch (icon) {
    case MessageBoxes::Icon::Stop: return QMessageBox::Critical;
    case MessageBoxes::Icon::Question: return QMessageBox::Question;
    case MessageBoxes::Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

int run(QMessageBox::Icon icon, const QString& text, const QString& title, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec();
}

} // namespace

bool QtMessageBoxes::askOkCancel(const QString& text, const QString& title)
{
    return run(QMessageBox::Question, text, title, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void QtMessageBoxes::notify(const QString& text, const QString& title, Icon icon)
{
    run(qtIcon(icon), text, title, QMessageBox::Ok);
}

} // namespace mv

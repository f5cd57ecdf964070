#include "widgets/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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
    // Texts name files and items: whatever tags they hold, they are shown as they are.
    box.setTextFormat(Qt::PlainText);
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

int QtMessageBoxes::choose(const QString& text, const QString& title, const QStringList& choices)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Cancel, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices) {
        // A choice is a name from a file: an "&" in it is a character, not a shortcut.
        buttons << box.addButton(QString(choice).replace(u'&', QLatin1String("&&")), QMessageBox::AcceptRole);
    }
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

} // namespace mv

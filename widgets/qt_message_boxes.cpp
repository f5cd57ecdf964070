#include "widgets/qt_message_boxes.h"

#include "widgets/shown_line.h"

#include <QApplication>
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

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(MessageBoxes::Icon icon, const QString& text, const QString& title,
                                            QMessageBox::StandardButtons buttons)
{
    auto box = std::make_unique<QMessageBox>(qtIcon(icon), title, text, buttons, QApplication::activeWindow());
    // Messages quote files, file names and what was typed: whatever looks like markup there is shown as it is.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

bool QtMessageBoxes::askOkCancel(const QString& text, const QString& title)
{
    return makeMessageBox(Icon::Question, text, title, QMessageBox::Ok | QMessageBox::Cancel)->exec() == QMessageBox::Ok;
}

void QtMessageBoxes::notify(const QString& text, const QString& title, Icon icon)
{
    makeMessageBox(icon, text, title, QMessageBox::Ok)->exec();
}

int QtMessageBoxes::choose(const QString& text, const QString& title, const QStringList& choices)
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(Icon::Question, text, title, QMessageBox::Cancel);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices) {
        // A choice is a name from a file: shown by its start, as the lists cut lines, and an "&" in it
        // is a character, not a shortcut.
        buttons << box->addButton(shown_line::cutToStart(choice).replace(u'&', QLatin1String("&&")),
                                  QMessageBox::AcceptRole);
    }
    box->setDefaultButton(QMessageBox::Cancel);
    box->exec();
    return int(buttons.indexOf(box->clickedButton()));
}

} // namespace mv

#include "widgets/qt_message_boxes.h"

#include "widgets/shown_line.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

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

// The property of a choice's button that holds the index of its choice.
constexpr const char* ChoiceProperty = "choice";

// A choice's button is no wider than this many average characters.
constexpr int ChoiceCharacters = 36;

// The choice's name, cut to its start as every name from a file, then in the middle to the room the
// button leaves beside the detail: two long names keep their different ends.
QString choiceText(const MessageBoxes::Choice& choice, const QFontMetrics& metrics)
{
    const QString detail = u" (%1)"_s.arg(choice.detail);
    const int room = metrics.averageCharWidth() * ChoiceCharacters - metrics.horizontalAdvance(detail);
    const QString name = metrics.elidedText(shown_line::cutToStart(choice.name), Qt::ElideMiddle, room);
    // A name from a file: an "&" in it is a character, not a shortcut.
    return QString(name).replace(u'&', u"&&"_s) + detail;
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

bool QtMessageBoxes::askOkCancelOver(const QString& text, const QString& title, const TableRows& table)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);

    auto* question = new QLabel(text);
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    layout->addWidget(question);

    const int columns = int(table.headers.size());
    auto* view = new QTableWidget(int(table.rows.size()), columns);
    view->setAccessibleName(text);
    view->setHorizontalHeaderLabels(table.headers);
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    QFont headingFont = view->font();
    headingFont.setBold(true);
    for (int row = 0; row < view->rowCount(); ++row) {
        const QStringList& cells = table.rows[row];
        for (int column = 0; column < cells.size() && column < columns; ++column)
            view->setItem(row, column, new QTableWidgetItem(shown_line::cutToStart(cells[column])));
        if (cells.size() == 1 && columns > 1) {
            view->setSpan(row, 0, 1, columns);
            view->item(row, 0)->setFont(headingFont);
        }
    }
    view->resizeColumnsToContents();
    view->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for the cells as they are, up to a width that leaves the screen its other windows.
    int width = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < columns; ++column)
        width += view->columnWidth(column);
    view->setMinimumWidth(std::min(width, 900));
    layout->addWidget(view);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    return dialog.exec() == QDialog::Accepted;
}

void QtMessageBoxes::notify(const QString& text, const QString& title, Icon icon)
{
    makeMessageBox(icon, text, title, QMessageBox::Ok)->exec();
}

std::unique_ptr<QMessageBox> makeChoiceBox(const QString& text, const QString& title,
                                           const QList<MessageBoxes::Choice>& choices, int defaultChoice)
{
    std::unique_ptr<QMessageBox> box = makeMessageBox(MessageBoxes::Icon::Question, text, title, {});
    const QFontMetrics metrics(box->font());
    QList<QWidget*> order;
    for (qsizetype index = 0; index < choices.size(); ++index) {
        QPushButton* button = box->addButton(choiceText(choices[index], metrics), QMessageBox::AcceptRole);
        button->setProperty(ChoiceProperty, int(index));
        order << button;
    }
    order << box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(qobject_cast<QPushButton*>(order.value(defaultChoice, order.last())));
    // Tab walks the choices and Cancel in turn, whatever order the platform lays the buttons in.
    for (qsizetype button = 1; button < order.size(); ++button)
        QWidget::setTabOrder(order[button - 1], order[button]);
    QWidget::setTabOrder(order.last(), order.first());
    return box;
}

int QtMessageBoxes::choose(const QString& text, const QString& title, const QList<Choice>& choices, int defaultChoice)
{
    const std::unique_ptr<QMessageBox> box = makeChoiceBox(text, title, choices, defaultChoice);
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    bool isChoice = false;
    const int index = clicked ? clicked->property(ChoiceProperty).toInt(&isChoice) : -1;
    return isChoice ? index : -1;
}

} // namespace mv

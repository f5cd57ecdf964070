#pragma once

#include "widgets/message_boxes.h"

#include <QMessageBox>

#include <memory>

namespace mv {

// A message box as the program shows it, over the active window; not shown yet.
std::unique_ptr<QMessageBox> makeMessageBox(MessageBoxes::Icon icon, const QString& text, const QString& title,
                                            QMessageBox::StandardButtons buttons);

// A box of choices as choose shows it, not shown yet: a button each, in order, then Cancel.
std::unique_ptr<QMessageBox> makeChoiceBox(const QString& text, const QString& title,
                                           const QList<MessageBoxes::Choice>& choices, int defaultChoice);

// The program's message boxes as modal QMessageBoxes over the active window.
class QtMessageBoxes : public MessageBoxes {
public:
    bool askOkCancel(const QString& text, const QString& title) override;
    // A dialog of its own: the text over a table that scrolls.
    bool askOkCancelOver(const QString& text, const QString& title, const TableRows& table) override;
    void notify(const QString& text, const QString& title, Icon icon) override;
    int choose(const QString& text, const QString& title, const QList<Choice>& choices, int defaultChoice) override;
};

} // namespace mv

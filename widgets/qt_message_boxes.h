#pragma once

#include "widgets/message_boxes.h"

#include <QMessageBox>

#include <memory>

namespace mv {

// A message box as the program shows it, over the active window; not shown yet.
std::unique_ptr<QMessageBox> makeMessageBox(MessageBoxes::Icon icon, const QString& text, const QString& title,
                                            QMessageBox::StandardButtons buttons);

// The program's message boxes as modal QMessageBoxes over the active window.
class QtMessageBoxes : public MessageBoxes {
public:
    bool askOkCancel(const QString& text, const QString& title) override;
    // A dialog of its own: the text over a table that scrolls.
    bool askOkCancelOver(const QString& text, const QString& title, const TableRows& table) override;
    void notify(const QString& text, const QString& title, Icon icon) override;
    int choose(const QString& text, const QString& title, const QStringList& choices) override;
};

} // namespace mv

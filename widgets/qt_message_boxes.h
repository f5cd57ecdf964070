#pragma once

#include "widgets/message_boxes.h"

namespace mv {

// The program's message boxes as modal QMessageBoxes over the active window.
class QtMessageBoxes : public MessageBoxes {
public:
    bool askOkCancel(const QString& text, const QString& title) override;
    void notify(const QString& text, const QString& title, Icon icon) override;
    int choose(const QString& text, const QString& title, const QStringList& choices) override;
};

} // namespace mv

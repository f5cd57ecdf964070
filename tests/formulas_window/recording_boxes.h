#pragma once

#include "main_window/message_boxes.h"

#include <QList>
#include <QString>

// Message boxes that answer by script and keep what they were asked to show.
class RecordingBoxes final : public mv::MessageBoxes {
public:
    struct Shown {
        QString text;
        QString title;
        Icon icon;
    };

    bool askOkCancel(const QString& text, const QString& title) override
    {
        shown.append({text, title, Icon::Question});
        return answerOk;
    }
    void notify(const QString& text, const QString& title, Icon icon) override { shown.append({text, title, icon}); }

    QList<Shown> shown;
    bool answerOk = true;
};

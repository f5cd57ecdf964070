#pragma once

#include <QString>
#include <QStringList>

namespace mv {

// The program's message boxes, so that tests can answer them.
class MessageBoxes {
public:
    enum class Icon { Stop, Question, Information };
    virtual ~MessageBoxes() = default;
    // OK and Cancel with the question icon; true only for OK.
    virtual bool askOkCancel(const QString& text, const QString& title) = 0;
    // One OK button with the given icon.
    virtual void notify(const QString& text, const QString& title, Icon icon) = 0;
    // One button a choice and Cancel, with the question icon: the index of the choice, -1 for Cancel.
    virtual int choose(const QString& text, const QString& title, const QStringList& choices) = 0;
};

} // namespace mv

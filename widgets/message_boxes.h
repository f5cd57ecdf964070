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
    // A choice's button: "<name> (<detail>)", the name cut to fit and the detail shown whole.
    struct Choice {
        QString name;
        QString detail;
    };
    // One button a choice and Cancel, with the question icon, the button of defaultChoice the default
    // (Cancel for -1): the index of the choice, -1 for Cancel.
    virtual int choose(const QString& text, const QString& title, const QList<Choice>& choices,
                       int defaultChoice) = 0;
};

} // namespace mv

#pragma once

#include "widgets/message_boxes.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// Message boxes that answer the questions from a queue and note every box shown, as
// "<title> | <icon> | <text>".
class ScriptedMessageBoxes : public mv::MessageBoxes {
public:
    QStringList shown;
    // Answers for the questions in turn; a question beyond them is answered with Cancel.
    QList<bool> answers;

    bool askOkCancel(const QString& text, const QString& title) override
    {
        note(text, title, Icon::Question);
        return !answers.isEmpty() && answers.takeFirst();
    }

    void notify(const QString& text, const QString& title, Icon icon) override { note(text, title, icon); }

    // The first and the last box shown, empty when none was: a fault that shows none fails the
    // comparison instead of the whole test program.
    QString firstShown() const { return shown.value(0); }
    QString lastShown() const { return shown.value(shown.size() - 1); }

    // Answers for the choices in turn, as indexes; a choice beyond them is answered with Cancel (-1).
    QList<int> choices;

    // The choices noted as "[<name> (<detail>)* | ...]", the default one marked by "*".
    int choose(const QString& text, const QString& title, const QList<Choice>& offered, int defaultChoice) override
    {
        QStringList buttons;
        for (qsizetype index = 0; index < offered.size(); ++index)
            buttons << u"%1 (%2)%3"_s.arg(offered[index].name, offered[index].detail,
                                          index == defaultChoice ? u"*"_s : QString());
        note(text + u" ["_s + buttons.join(u" | "_s) + u']', title, Icon::Question);
        return choices.isEmpty() ? -1 : choices.takeFirst();
    }

    static QString entry(const QString& title, Icon icon, const QString& text)
    {
        static const char* const IconNames[] = {"stop", "question", "information"};
        return u"%1 | %2 | %3"_s.arg(title, QLatin1String(IconNames[int(icon)]), text);
    }

private:
    void note(const QString& text, const QString& title, Icon icon) { shown << entry(title, icon, text); }
};

#pragma once

#include <QString>
#include <QList>
#include <QStringList>

namespace mv {

// Rows of cells to show under a question, such as what a command would change. A row of one cell is a
// heading over the rows after it.
struct TableRows {
    QStringList headers;
    QList<QStringList> rows;
};

// The program's message boxes, so that tests can answer them.
class MessageBoxes {
public:
    enum class Icon { Stop, Question, Information };
    virtual ~MessageBoxes() = default;
    // OK and Cancel with the question icon; true only for OK.
    virtual bool askOkCancel(const QString& text, const QString& title) = 0;
    // The same question over a table, which may be long. Unless shown as a table, the rows follow the
    // text, one a line, the cells parted by tabs.
    virtual bool askOkCancelOver(const QString& text, const QString& title, const TableRows& table)
    {
        QStringList lines{text};
        for (const QStringList& row : table.rows)
            lines << row.join(u'\t');
        return askOkCancel(lines.join(u'\n'), title);
    }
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

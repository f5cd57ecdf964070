#pragma once

#include "core/formula_line.h"

#include <QObject>
#include <QString>

class QAction;

namespace mv {

class FormulaSet;
class MessageBoxes;
struct TableRows;

// The formulas window's "Copy formula set as text" and "Paste formula set from text...": the set as one
// line on the clipboard, and a line from there taken into the set once the user has seen what changes.
class FormulaLineActions : public QObject {
    Q_OBJECT
public:
    // The actions belong to the window, whose shortcuts they are wherever its focus is.
    FormulaLineActions(QWidget* window, FormulaSet& formulas, MessageBoxes& boxes);

    QAction* copyAction() const { return m_copy; }
    QAction* pasteAction() const { return m_paste; }

public slots:
    void copyLine();
    void pasteLine();

private:
    QString setName() const;
    QString changesText(const FormulaLine& line) const;
    TableRows changes(const FormulaTexts& pasted) const;

    FormulaSet& m_formulas;
    MessageBoxes& m_boxes;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
};

} // namespace mv

#pragma once

#include "formulas_window/busy_formula_files.h"

#include <QLatin1StringView>
#include <QString>
#include <QWidget>

#include <array>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace mv {

class FormulaSet;
class MessageBoxes;

// What the save dialog and the load dialog share: a name box, the list of formula files to take a
// name from, the action button and Cancel. Closing the dialog destroys it.
class FormulaFileDialog : public QWidget {
    Q_OBJECT
public:
    enum class Control { Name, Action, List, Cancel };
    // What sets one dialog apart from the other.
    struct Look {
        QLatin1StringView objectName;
        const char* caption;
        const char* command;        // the formulas window's button, which titles the progress
        const char* action;
        int top;                    // the load dialog's controls stand lower
        QLatin1StringView errorTitle;
        const char* emptyNameText;
        std::array<Control, 4> focusOrder;
    };

protected:
    // A dialog of the owner window, which the window manager keeps it with.
    FormulaFileDialog(const Look& look, const QString& folder, FormulaSet& formulas, MessageBoxes& boxes,
                      QWidget* owner);
    // Writes or reads the formula file at the path.
    virtual FormulaFileOutcome act(const QString& path) = 0;
    QString command() const { return QString::fromLatin1(m_look.command); }
    MessageBoxes& boxes() const { return m_boxes; }
    // Enter presses the button that has the focus, else the action button; Escape presses Cancel.
    void keyPressEvent(QKeyEvent* event) override;
    FormulaSet& formulas() const { return m_formulas; }

private slots:
    void takeChosenName();
    void runAction();

private:
    void fillFileList();
    void setFocusOrder();

    const Look& m_look;
    QString m_folder;
    FormulaSet& m_formulas;
    MessageBoxes& m_boxes;

    QLineEdit* m_nameBox = nullptr;
    QLabel* m_suffixLabel = nullptr;
    QListWidget* m_fileList = nullptr;
    QPushButton* m_actionButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// The save dialog: writes the formula set to <formula folder>/<name>.for, or over the file that holds
// that name in other letter case.
class SaveFormulasDialog final : public FormulaFileDialog {
    Q_OBJECT
public:
    SaveFormulasDialog(const QString& folder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* owner);

protected:
    FormulaFileOutcome act(const QString& path) override;
};

// The load dialog: loads <formula folder>/<name>.for (letter case ignored when no file holds the name
// exactly) into the formula set, all or nothing.
class LoadFormulasDialog final : public FormulaFileDialog {
    Q_OBJECT
public:
    LoadFormulasDialog(const QString& folder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* owner);

protected:
    FormulaFileOutcome act(const QString& path) override;
};

} // namespace mv

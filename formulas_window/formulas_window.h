#pragma once

#include "core/file_error.h"
#include "core/formula_set.h"
#include "core/vocabulary.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace mv {

class FormulaFileDialog;
class FormulaLineActions;
class MessageBoxes;
struct TwipsRect;

// The formulas window: the formula set as a grid of edit fields, one row per class, with the buttons
// that bring back the standard formulas and open the save and load dialogs. It exists for the whole
// run: closing it through its frame only hides it (it is never deleted on close), so unsaved edits
// stay, and quitting the program closes it like any other window.
class FormulasWindow : public QWidget {
    Q_OBJECT
public:
    FormulasWindow(const QString& appFolder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* parent = nullptr);
    ~FormulasWindow() override;

    // A formula file that could not be loaded, as the window reports it.
    void reportLoadError(const FileError& error);

    // The controls (235 fields among them) are made when the window is first shown: the program's
    // start need not wait for a window that nobody may open.
    void setVisible(bool visible) override;

    // An entry of the window's menus that opens another window, after its own entries; the window does
    // not know the other window. The shortcut is shown beside it; whoever adds the entry makes it work.
    void addWindowEntry(const QString& text, const QKeySequence& shortcut, const std::function<void()>& open);

protected:
    // The background and the labels offer the set as a line of text, by the mouse or the keyboard.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A field's own menu keys open its menu with those entries too.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // "&Formulas": shows the window without blocking the others and brings it to the front.
    void showWindow();
    // Each closes the open dialog, if any, and opens a new one with an empty name box.
    void openLoadDialog();
    void openSaveDialog();
    void loadStandardFormulas();

private:
    void closeDialog();
    void buildControls();
    void buildGrid();
    void buildSharedRow();
    void buildRightColumn();
    void setFocusOrder();
    void connectFields();
    // A field of the grid or the shared row, named for screen readers after its labels.
    void addField(int index, const TwipsRect& place, const QString& accessibleName);
    QLabel* addLabel(const QString& name, const char* text, const TwipsRect& place, Qt::Alignment alignment);
    void openFieldMenu(QLineEdit* field, const QPoint& globalPos);
    // Adds the line entries to the menu and shows it; the menu goes when it closes.
    void openMenu(QMenu* menu, const QPoint& globalPos);
    void showEntry(int index, const QString& text);
    void markField(int index);
    template <typename Dialog>
    void openDialog();

    QString m_appFolder;
    FormulaSet& m_formulas;
    MessageBoxes& m_boxes;
    QPointer<FormulaFileDialog> m_dialog;
    FormulaLineActions* m_lineActions = nullptr;
    QList<QAction*> m_windowEntries;

    std::array<QLineEdit*, FormulaCount> m_fields{};
    std::array<QLabel*, ClassCount> m_classLabels{};
    QLabel* m_explanation = nullptr;
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_standardButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace mv

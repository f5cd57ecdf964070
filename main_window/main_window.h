#pragma once

#include "core/file_error.h"
#include "core/worn_set.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCloseEvent;
class QLabel;
class QListView;
class QPushButton;
class QStringListModel;

namespace mv {

class ChoiceFrames;
class FormulaSet;
class ItemEditor;
class ListArea;
class MessageBoxes;
class ReportRow;
class WornUndo;
struct CharacterClass;
struct LineMenuEntry;
struct WornRequest;

// The calculator's main window: the item editor, the choice of class and slot, the command buttons,
// the list area and the report row. Its commands read and write the controls and leave all rating,
// ranking and file work to the data layer.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the program information at once; the window opens when it is shown.
    MainWindow(const QString& appFolder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* parent = nullptr);

    // What "Print Items" prints: the report list's lines while it is shown, else the slot list's.
    QStringList printableLines() const;
    // The last wear or take-off, which every window that changes the worn set records and can undo.
    WornUndo& wornUndo() { return *m_wornUndo; }

    // An entry of every slot-list and report line menu that opens another window.
    void addLineMenuEntry(LineMenuEntry entry);

    // The class of the Class frame.
    const CharacterClass& selectedClass() const;
    // The slot with a file that the Item Slot frame chooses (Ear when none is), the frame left as it is.
    int chosenFileSlot() const;
    // The class's worn set changed in a slot: the lists built for the class show it.
    void showWornChange(const CharacterClass& characterClass, int slotNumber);
    // Lists the slot for the class as clicks on their options would, with that file line's item
    // current; first asks whether to discard the item in the editor when the user changed it.
    void showSlotLine(const CharacterClass& characterClass, int slotNumber, qsizetype fileLine);

signals:
    // "&Formulas": the formulas window shows itself.
    void formulasRequested();

public slots:
    // "Print Items": where the print job hooks in.
    void printItems();
    // Undoes the last wear or take-off, whichever window made it, and shows the lists' marks after it.
    void undoWornChange();

protected:
    // Closing the window asks the quit question, as "&Quit" does.
    void closeEvent(QCloseEvent* event) override;

private:
    void setUpWindow();
    void buildButtons();
    void buildHiddenControls();
    void setFocusOrder();

    void showInfo();
    void showHelp();
    void quit();
    void showFontName();
    void loadSlotItems();
    void loadRankedLine(int row);
    void calculateItem();
    void saveItem();
    void buildReport();
    void failReport(const QString& message);
    // Closing a window while a command runs: whether to stop it.
    bool askStopWork();
    void changeWorn(const WornRequest& request);
    // Writes a change of the worn set of path, under a progress titled what, and shows the lists' marks
    // as the file now is; a failure is reported, and nothing comes back, nor from a cancelled change.
    std::optional<WornChangeOutcome> writeWorn(const QString& what, const QString& path,
                                               const CharacterClass& characterClass, int slot,
                                               const std::function<Result<WornChangeOutcome>()>& write);
    // Ctrl+R: why the focused list's selected line rates as it does, else the editor's rating.
    void explainRating();

    QString m_appFolder;
    FormulaSet& m_formulas;
    MessageBoxes& m_boxes;

    ItemEditor* m_editor = nullptr;
    ChoiceFrames* m_choices = nullptr;
    ListArea* m_listArea = nullptr;
    ReportRow* m_reportRow = nullptr;
    WornUndo* m_wornUndo = nullptr;

    QPushButton* m_loadButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_calculateButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_infoButton = nullptr;
    QPushButton* m_formulasButton = nullptr;
    QPushButton* m_quitButton = nullptr;
    QPushButton* m_fontNameButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_reportButton = nullptr;

    // What the report handed over last: class token, class number, slot file name.
    QLabel* m_reportClassToken = nullptr;
    QLabel* m_reportClassNumber = nullptr;
    QLabel* m_reportLastFile = nullptr;
    // The files the report walked.
    QListView* m_reportFileList = nullptr;
    QStringListModel* m_reportFiles = nullptr;
};

} // namespace mv

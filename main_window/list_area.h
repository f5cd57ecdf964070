#pragma once

#include "main_window/caption_notes.h"
#include "main_window/report_list_model.h"
#include "main_window/slot_list_model.h"
#include "rating/rating_breakdown.h"
#include "rating/report.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QListView;
class QMenu;
class QModelIndex;
class QWidget;

namespace mv {

class ChoiceFrames;
class ExplanationBox;
class WornUndo;

// A change of the worn set asked for from a line's menu.
struct WornRequest {
    enum class Kind { Wear, TakeOff };
    Kind kind;
    CharacterClass characterClass;
    int slotNumber;
    QString item;
    // The slot's places as the line's list rated them, for the question which one a wear replaces.
    QList<WornPlace> shownPlaces;
};

// The line a menu was opened on, as a window that the menu opens needs it.
struct LineMenuContext {
    CharacterClass characterClass;   // the class the line's list was built for
    std::optional<Race> race;        // a report line's: the race the report was built for
    int slotNumber = -1;             // the slot whose own file the line is of; -1 for any other file and
                                     // on a report's header and empty lines
    qsizetype fileLine = -1;         // index into the file's lines; -1 on a header or an empty line
    QString item;                    // the line's record name; empty on a header or an empty line
    bool reportLine = false;
};

// An entry of the line menus that opens another window; the main window does not know the window.
struct LineMenuEntry {
    QString text;
    QKeySequence shortcut;           // shown beside the text; whoever registers it makes it work
    std::function<void(const LineMenuContext&)> open;
    bool onReportLines = true;       // greyed on report lines when false
};

// The list area of the main window: the caption label `Slot` over three lists in one place, the
// information list `List1` at the bottom, the slot list `List2` over it and the report list `List4`
// on top. A shown slot list or report list covers the information list, which is never hidden.
// A line of the slot list or the report list has a menu (right click, the menu key, Shift+F10) of one
// layout, each entry in its place and greyed where it does not apply: why the line rates as it does;
// wear or take off its item, undo the last change; the entries of other windows; then what only the
// slot's state offers.
class ListArea : public QObject {
    Q_OBJECT
public:
    // The class frame names the class a report line's "Wear" is for when it is another; the undo
    // names the last change.
    ListArea(QWidget* window, const ChoiceFrames& choices, const WornUndo& undo);

    // Free text in the information list, with the slot list and the report list hidden.
    void showInformation(const QString& caption, const QStringList& lines);
    // The errors of a command under "Error Message", each after an empty line.
    void showErrors(const QStringList& messages);
    // Replaces the information list's lines, leaving the caption and what is shown alone.
    void setInformationLines(const QStringList& lines);

    // Gives back the slot listed before, for the caller to let go of.
    [[nodiscard]] RankedSlot showSlot(const QString& caption, SlotListing listing);

    // Empties the report list; gives back the report it held, for the caller to let go of.
    [[nodiscard]] ReportListing clearReport();
    // Shows a report; gives back the report shown before, for the caller to let go of.
    [[nodiscard]] ReportListing showReport(const QString& caption, ReportListing listing, const QString& itemFolder);

    // What the lists built for a class are to show of what it now wears in a slot: the worn places
    // rated from their files. Reads a large file through, so a worker may make it while the lists
    // hold still.
    struct WornUpdate {
        std::optional<WornSlot> slotList;
        QList<std::pair<qsizetype, WornSlot>> reportSections;   // by the index of the section's file
    };
    WornUpdate wornUpdate(const CharacterClass& characterClass, int slotNumber, const QStringList& items) const;
    void showWorn(WornUpdate update);
    // Gives the focus to the line the last menu was opened on, so that its new state is read out.
    void focusMenuLine();

    // An entry in every slot-list and report line menu, in the section of the windows they open, after
    // the entries that change the worn set, in the order registered; enabled on header and empty
    // lines too.
    void addWindowEntry(LineMenuEntry entry);

    // The formulas now in force: a shown slot list or report made with others gets the caption's
    // note that it is stale, until it is made again or the formulas are as it was made with.
    void compareFormulas(const FormulaTexts& now);

    // The notes of the caption label on the list shown under it; a new caption clears them.
    CaptionNotes& captionNotes() { return *m_captionNotes; }

    // The report list's lines while it is shown, else the slot list's.
    QStringList printableLines() const;
    // The record of a row of the slot list.
    QString slotRecord(int row) const;
    // The class and the slot of the slot list while it is shown.
    std::optional<std::pair<CharacterClass, int>> shownSlot() const;
    // Makes the slot list's line of that file line current, in view and focused, without loading it.
    void makeLineCurrent(qsizetype fileLine);

    // Shows the tooltip of the focused list's selected line in the explanation box; false when no list
    // line has the focus.
    bool explainFocusedLine();
    void showExplanation(const QString& title, const QString& text);

signals:
    // The user selected a ranked line of the slot list, by a click or with the keyboard.
    void rankedLineSelected(int row);
    void wornChangeRequested(const WornRequest& request);
    // "Undo: ..." or Ctrl+Z in a list.
    void undoRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The information list lies under the list shown over it; null: it is shown itself.
    void coverInformation(QListView* cover);
    void showSelectedLine();
    void loadCurrentLine();
    // The caption label's text, which also names the list shown under it.
    void setCaption(QListView* list, const QString& caption);

    // The row the keyboard works on: the selected line, else the current one.
    QModelIndex keyboardLine(QListView* list) const;
    void openLineMenu(QListView* list, const QModelIndex& index, const QPoint& globalPos, bool byKeyboard);
    // The worn places beside a ranked line and the line of its file; null for any other line.
    const WornSlot* wornBeside(QListView* list, int row, qsizetype* fileLine) const;
    LineMenuContext menuContext(QListView* list, int row) const;
    void addWornEntries(const LineMenuContext& line, const WornSlot* worn);
    void addWindowEntries(const LineMenuContext& line);
    // What only the slot's state offers: a worn item that no line of the list shows taken off, the
    // caption's warnings.
    void addStateEntries(QListView* list, const LineMenuContext& line, const WornSlot* worn);
    QAction* addWornAction(const QString& text, WornRequest request, bool enabled = true);

    const ChoiceFrames& m_choices;
    const WornUndo& m_undo;

    QLabel* m_caption;
    CaptionNotes* m_captionNotes;
    QListView* m_informationView;
    QListView* m_slotView;
    QListView* m_reportView;
    TextLineModel* m_information;
    SlotListModel* m_slotList;
    ReportListModel* m_report;
    QString m_reportFolder;
    QMenu* m_lineMenu;
    // The line the menu was last opened on.
    QListView* m_menuList = nullptr;
    QPersistentModelIndex m_menuLine;
    QList<LineMenuEntry> m_windowEntries;
    // Made when first asked for: its button's icon costs the start a theme look-up.
    ExplanationBox* m_explanation = nullptr;
    // The row of the slot list a mouse press found already selected, else -1.
    int m_pressedSelectedRow = -1;
};

} // namespace mv

#pragma once

#include "core/formula_set.h"
#include "core/vocabulary.h"
#include "core/worn_set.h"
#include "rating/character_plan.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <thread>

class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTableView;
class QTimer;

namespace mv {

class ExplanationBox;
class MessageBoxes;
class WornUndo;
class PlacesModel;

// The plan of a character and what kept part of it from being read.
struct PlanOutcome {
    CharacterPlan plan;
    QStringList problems;
};

// The character window `CharacterWindow`: for a class, a race or all, with or without effect bonus,
// every place's worn item and best upgrade in a table, the totals, the sums of the stats worn and the
// next changes. A row's menu explains both items, wears the upgrade into that place, takes the item
// off, and shows the slot in the main window. It plans again by itself when the worn set, a slot file
// or a formula changes, off its thread, showing "Updating..." and the busy cursor over itself only.
class CharacterWindow : public QWidget {
    Q_OBJECT
public:
    // The last wear or take-off is one for all windows: this one records into undo and undoes from it.
    CharacterWindow(const QString& appFolder, FormulaSet& formulas, MessageBoxes& boxes, WornUndo& undo,
                    QWidget* parent = nullptr);
    ~CharacterWindow() override;

    // Plans the class, and the race (none for "All"), shows the window and brings it to the front.
    void showCharacter(const CharacterClass& characterClass, const std::optional<Race>& race);
    // While a plan is made.
    bool isUpdating() const { return m_planning; }

signals:
    // This window changed the class's worn set in the slot.
    void wornChanged(const CharacterClass& characterClass, int slotNumber);
    // "Show this slot": the main window is to list the slot for the class with that file line current.
    void slotRequested(const CharacterClass& characterClass, int slotNumber, qsizetype fileLine);
    // A new plan is shown.
    void planShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildActions();
    void watchFiles();

    void planSoon();
    void startPlan();
    void showPlan(PlanOutcome outcome);
    // The first plan shown: the window grows to show every row and column of it, within the screen.
    void fitFirstPlan();
    PlanRequest request() const;
    const CharacterClass& chosenClass() const;

    const PlannedPlace* currentPlace() const;
    // The row an entry acts on: as the row menu showed it while that menu is open or was just picked
    // from, else the current row.
    std::optional<PlannedPlace> placeActedOn() const;
    void updateActions();
    void openRowMenu(const QPoint& globalPos);
    void explainWorn();
    void explainUpgrade();
    void explain(const QString& title, const PlannedItem& item);
    void wearUpgrade();
    void takeOff();
    void undoWornChange();
    void showThisSlot();
    void copyPlan();
    // A wear or a take-off under a progress titled what.
    void changeWorn(const QString& what, int slotNumber, const QString& description, const WornChange& change);
    // Writes a change of the worn set of path, its progress titled what; a failure is reported, and
    // nothing comes back, nor from a cancelled change.
    std::optional<WornChangeOutcome> writeWorn(const QString& what, const QString& path,
                                               const std::function<Result<WornChangeOutcome>()>& write);
    void goToNextChange(QListWidgetItem* item);

    QString m_appFolder;
    FormulaSet& m_formulas;
    MessageBoxes& m_boxes;
    WornUndo& m_undo;

    QComboBox* m_classBox = nullptr;
    QComboBox* m_raceBox = nullptr;
    QCheckBox* m_effectTick = nullptr;
    QTableView* m_table = nullptr;
    PlacesModel* m_places = nullptr;
    QLabel* m_totals = nullptr;
    QLabel* m_updating = nullptr;
    QLabel* m_stats = nullptr;
    QLabel* m_problems = nullptr;
    QListWidget* m_nextChanges = nullptr;
    QMenu* m_rowMenu = nullptr;
    // The row as its open menu shows it: a new plan meanwhile moves no entry and changes no text.
    std::optional<PlannedPlace> m_menuPlace;
    ExplanationBox* m_explanation = nullptr;

    QAction* m_explainWorn = nullptr;
    QAction* m_explainUpgrade = nullptr;
    QAction* m_wear = nullptr;
    QAction* m_takeOff = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_showSlot = nullptr;
    QAction* m_copy = nullptr;

    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_planTimer = nullptr;
    bool m_planning = false;
    bool m_planAgain = false;
    bool m_fitted = false;
    // Last, so that it ends before anything the plan's end reaches is gone.
    std::jthread m_worker;
};

} // namespace mv

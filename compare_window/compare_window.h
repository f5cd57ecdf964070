#pragma once

#include "core/formula_set.h"
#include "core/vocabulary.h"
#include "rating/set_comparison.h"

#include <QFutureWatcher>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QLabel;
class QMenu;
class QTableView;
class QTimer;

namespace mv {

class ComparisonTableModel;
class MessageBoxes;
class ReferenceBox;

// The comparison window `CompareWindow`: one slot file ranked under a reference set A, chosen in
// `referenceSet`, and under the formulas window's set B, side by side in `comparisonTable`, with
// `comparisonSummary` saying in words what moved. It ranks again by itself, off its thread, after
// every edit of the set, a change of the reference or a save into the slot file.
class CompareWindow : public QWidget {
    Q_OBJECT
public:
    CompareWindow(const QString& appFolder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* parent = nullptr);
    ~CompareWindow() override;

    // Shows the window for the class and the slot (a slot with a file) and brings it to the front.
    void compare(const CharacterClass& characterClass, int slotNumber);

    // Puts the table on the clipboard as tab-separated text.
    void copyTable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a run needs to do besides ranking under B.
    enum Need : unsigned { RankUnderB = 0, RankUnderA = 1, ReadFile = 2 };
    struct Outcome;

    void buildControls();
    void openTableMenu(const QPoint& globalPos);
    void watchSlotFile();
    void slotFileChanged();
    void listReferenceChoices();
    void chooseReference(int choice);
    bool isLineChoice(int choice) const;
    // The set of a file or of the clipboard's formula line, or why it does not read.
    Result<FormulaTexts, QString> readReference(int choice) const;
    void formulaEdited(int index, const QString& text);
    void referenceLoaded();
    void requestRun(unsigned need);
    void startRun();
    void runFinished();
    void sortRows(int column, Qt::SortOrder order);
    void showOutcome(const Outcome& outcome);
    void setUpdating(bool updating);
    FormulaTexts referenceTexts() const;
    QString slotFile() const;

    QString m_appFolder;
    FormulaSet& m_formulas;
    MessageBoxes& m_boxes;

    ReferenceBox* m_reference = nullptr;
    QLabel* m_summary = nullptr;
    QTableView* m_table = nullptr;
    QMenu* m_tableMenu = nullptr;
    ComparisonTableModel* m_model = nullptr;
    QFileSystemWatcher* m_itemFolder = nullptr;
    QTimer* m_coalesce = nullptr;

    CharacterClass m_class{};
    int m_slot = 0;
    // The reference chosen from a file or a line; none while A is the set as loaded.
    std::optional<FormulaTexts> m_chosenReference;
    int m_referenceChoice = 0;

    // What the last run left: the file it read and A's ranking of it.
    std::shared_ptr<const TextLines> m_file;
    std::shared_ptr<const ComparisonRanking> m_rankingA;
    QString m_lastSummary;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    QFutureWatcher<std::shared_ptr<Outcome>>* m_run = nullptr;
    unsigned m_pendingNeed = 0;
    bool m_runPending = false;
};

} // namespace mv

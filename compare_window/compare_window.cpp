/*
 * Shows in a window how a slot's items rank under a reference set A, chosen in a box, and under
 * the current formulas, B. A changed file, an edited formula, another reference and a new sort
 * order lead to requestRun, which notes what has to be redone; a timer then lets startRun launch a
 * background run on copies of the window's state. The run hands back an Outcome, from which
 * runFinished keeps the file and A's ranking for reuse. The result is shown unless a newer request
 * is waiting.
 */
#include "compare_window/compare_window.h"

#include "compare_window/comparison_table_model.h"
#include "compare_window/reference_box.h"
#include "core/app_folder.h"
#include "core/formula_line.h"
#include "core/numbers.h"
#include "widgets/accessibility.h"
#include "widgets/controls.h"
#include "widgets/busy_work.h"
#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"
#include "widgets/object_names.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace mv {

// What a run made off the window's thread: the file it read, A's ranking of it and the comparison in
// the order of the chosen column, or why the file could not be read.
struct CompareWindow::Outcome {
    // Goes back into m_file, so that a later run can rank the same lines without reading the file
    // again.
    std::shared_ptr<const TextLines> file;
    std::shared_ptr<const ComparisonRanking> rankingA;
    std::shared_ptr<const SetComparison> comparison;
    // Table rows from top to bottom, each an index into the comparison.
    std::vector<qsizetype> rows;
    // Set when the read failed; the pointers above are then null and rows is empty.
    std::optional<FileError> error;
};

namespace {

namespace nameOf = objectNames::comparison;

// The comparison is of the slot list, which rates with the effect bonus.
constexpr bool WithEffectBonus = true;

// The comparison already stands in the order of B's rank, so that order needs no sorting: three
// records give 0, 1, 2. Any other column or direction is left to comparisonOrder.
std::vector<qsizetype> inOrderOf(const SetComparison& comparison, int column, Qt::SortOrder order)
{
    if (column == ComparisonTableModel::RankB && order == Qt::AscendingOrder) {
        std::vector<qsizetype> rows(size_t(comparison.count()));
        for (size_t index = 0; index < rows.size(); ++index)
            rows[index] = qsizetype(index);
        return rows;
    }
    return comparisonOrder(comparison, column, order);
}

} // namespace

// The window goes on listening to formulas and reading from it, so the formula set must outlive
// the window.
CompareWindow::CompareWindow(const QString& appFolder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent, Qt::Window), m_appFolder(appFolder), m_formulas(formulas), m_boxes(boxes)
{
    setObjectName(nameOf::Window);
    buildControls();
    resize(760, 520);

    // With an interval of 0 the timer fires once the waiting events are handled, so many entries
    // changed in one go start one run and not one each.
    m_coalesce = new QTimer(this);
    m_coalesce->setSingleShot(true);
    m_coalesce->setInterval(0);
    connect(m_coalesce, &QTimer::timeout, this, &CompareWindow::startRun);

    // Connected before any future is set, so that even a run that ends at once is noticed.
    m_run = new QFutureWatcher<std::shared_ptr<Outcome>>(this);
    connect(m_run, &QFutureWatcher<std::shared_ptr<Outcome>>::finished, this, &CompareWindow::runFinished);

    // A save replaces the slot file by a rename, which the folder sees; a write in place only the file.
    m_itemFolder = new QFileSystemWatcher(this);
    connect(m_itemFolder, &QFileSystemWatcher::directoryChanged, this, &CompareWindow::slotFileChanged);
    connect(m_itemFolder, &QFileSystemWatcher::fileChanged, this, &CompareWindow::slotFileChanged);

    connect(&m_formulas, &FormulaSet::entryChanged, this, &CompareWindow::formulaEdited);
    connect(&m_formulas, &FormulaSet::loadedChanged, this, &CompareWindow::referenceLoaded);
}

CompareWindow::~CompareWindow()
{
    // A run still going reads only its own copies; its result is not waited for.
    m_run->disconnect(this);
}

void CompareWindow::buildControls()
{
    m_reference = new ReferenceBox(this);
    m_reference->setObjectName(nameOf::ReferenceSet);
    access::keepName(m_reference, u"Reference set A"_s);
    auto* referenceLabel = new QLabel(u"Reference set A:"_s, this);
    referenceLabel->setBuddy(m_reference);
    // activated comes only from the user's choice. The setCurrentIndex calls in
    // listReferenceChoices and chooseReference therefore do not lead back into chooseReference.
    connect(m_reference, &QComboBox::activated, this, &CompareWindow::chooseReference);

    m_summary = new QLabel(this);
    m_summary->setObjectName(nameOf::Summary);
    // The summary also shows error messages; as plain text, a name with angle brackets in it is
    // not taken for markup.
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    access::nameValue(m_summary, u"Summary"_s);

    m_model = new ComparisonTableModel(this);
    connect(m_model, &ComparisonTableModel::sortRequested, this, &CompareWindow::sortRows);
    m_table = new QTableView(this);
    m_table->setObjectName(nameOf::Table);
    m_table->setAccessibleName(u"Comparison"_s);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    // Tab leaves the table for the next control, as in the other windows; the arrows move within it.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    // Rows of one text line, and number columns as wide as their header: measuring the cells of a
    // hundred thousand rows would take longer than ranking them.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = m_table->horizontalHeader();
    // Each column gets the width of its caption and four average characters more; the item column
    // then takes what is left of the window.
    for (int column = 0; column < ComparisonTableModel::ColumnCount; ++column) {
        const QString caption = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        header->resizeSection(column, fontMetrics().horizontalAdvance(caption) + 4 * fontMetrics().averageCharWidth());
    }
    header->setSectionResizeMode(ComparisonTableModel::Item, QHeaderView::Stretch);
    // Turning sorting on sorts at once by the header's indicator, so the indicator is set first. A
    // sort request that comes before there is a comparison is only noted by sortRows.
    m_table->horizontalHeader()->setSortIndicator(ComparisonTableModel::RankB, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    m_tableMenu = new QMenu(this);
    m_tableMenu->setObjectName(nameOf::TableMenu);
    QAction* copy = m_tableMenu->addAction(u"&Copy"_s, QKeySequence::Copy, this, &CompareWindow::copyTable);
    // In this context the shortcut works while the focus is in a widget that has the action, or in
    // a child of it. That is why the action is added to the table as well as to the menu.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    copy->setShortcutVisibleInContextMenu(true);
    m_table->addAction(copy);
    // The menu opens by mouse on the viewport and by the menu key or Shift+F10 at the current row.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);

    auto* referenceRow = new QHBoxLayout;
    referenceRow->addWidget(referenceLabel);
    referenceRow->addWidget(m_reference, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(referenceRow);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
}

bool CompareWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        // A right click makes the row under the mouse current before the menu opens; a click below
        // the last row leaves the current row alone.
        if (const QModelIndex row = m_table->indexAt(menu->pos()); row.isValid())
            m_table->setCurrentIndex(row);
        openTableMenu(menu->globalPos());
        return true;
    }
    if (watched != m_table)
        return QWidget::eventFilter(watched, event);
    // The keyboard's request can arrive as a key press or as a context menu event with the
    // keyboard as its reason; both are taken.
    const bool keyboardMenu = (event->type() == QEvent::KeyPress && opensContextMenu(*static_cast<QKeyEvent*>(event)))
                              || (event->type() == QEvent::ContextMenu
                                  && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard);
    if (keyboardMenu) {
        // Without a current cell the rectangle is invalid and the menu opens at the table's
        // centre. The rectangle is in the viewport's coordinates, so the viewport maps it.
        const QRect row = m_table->visualRect(m_table->currentIndex());
        openTableMenu(row.isValid() ? m_table->viewport()->mapToGlobal(row.bottomLeft())
                                    : m_table->mapToGlobal(m_table->rect().center()));
        return true;
    }
    // Reached by the keyboard, the table shows where it is with a selected row, not only a faint frame
    // around one cell.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason
        && !m_table->currentIndex().isValid() && m_model->rowCount() > 0)
        m_table->setCurrentIndex(m_model->index(0, ComparisonTableModel::Item));
    return QWidget::eventFilter(watched, event);
}

void CompareWindow::openTableMenu(const QPoint& globalPos)
{
    // popup returns while the menu is open, so its first entry can be made active right after;
    // exec would return only once it had closed.
    m_tableMenu->popup(globalPos);
    activateFirstEntry(m_tableMenu);
}

// The class and slot are set first, because the title, the watcher and the run all work from them.
// The slot number must be one the vocabulary knows, as the lookup is used unchecked.
void CompareWindow::compare(const CharacterClass& characterClass, int slotNumber)
{
    m_class = characterClass;
    m_slot = slotNumber;
    setWindowTitle(u"Compare Formula Sets: %1, %2"_s.arg(characterClass.name, vocabulary::slotByNumber(slotNumber)->caption));
    listReferenceChoices();
    watchSlotFile();
    m_file.reset();
    // Dropping the file is not enough: a run still going for the former slot puts its file back
    // into m_file when it ends. The ReadFile flag makes the next run read the new one, and it also
    // passes requestRun while the window is still hidden.
    requestRun(ReadFile);
    show();
    raise();
    activateWindow();
}

void CompareWindow::watchSlotFile()
{
    const QString folder = itemDataFolder(m_appFolder);
    if (!m_itemFolder->directories().contains(folder))
        m_itemFolder->addPath(folder);
    if (!m_itemFolder->files().isEmpty() && m_itemFolder->files() != QStringList{slotFile()})
        m_itemFolder->removePaths(m_itemFolder->files());
    // A file replaced by a rename is no longer watched; its successor is.
    if (!m_itemFolder->files().contains(slotFile()))
        m_itemFolder->addPath(slotFile());
}

// The folder reports changes to its other files too, so the run may find the slot file as it was.
void CompareWindow::slotFileChanged()
{
    watchSlotFile();
    requestRun(ReadFile);
}

void CompareWindow::listReferenceChoices()
{
    const QString chosen = m_reference->currentData().toString();
    // Asked before the box is cleared, since isLineChoice goes by the number of entries.
    const bool lineChosen = m_chosenReference && isLineChoice(m_referenceChoice);
    m_reference->clear();
    m_reference->addItem(u"As loaded"_s);
    const QDir folder(formulaFolder(m_appFolder));
    const QString standard = standardFormulaPath(m_appFolder);
    m_reference->addItem(u"Standard formulas (standard.for)"_s, standard);
    for (const QString& name : folder.entryList({u"*.for"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString path = folder.filePath(name);
        if (path != standard)
            m_reference->addItem(name, path);
    }
    m_reference->addItem(u"Line from the clipboard..."_s);
    // The clipboard line is the last entry, so in a box of 5 it gets index 4. An empty path means
    // "As loaded", index 0. A file that has gone is not found, gives -1 and falls back to 0. A
    // choice found again keeps the texts already read.
    const int again = lineChosen ? m_reference->count() - 1 : chosen.isEmpty() ? 0 : m_reference->findData(chosen);
    m_referenceChoice = again < 0 ? 0 : again;
    if (again <= 0)
        m_chosenReference.reset();
    m_reference->setCurrentIndex(m_referenceChoice);
}

bool CompareWindow::isLineChoice(int choice) const
{
    return choice == m_reference->count() - 1;
}

// Not meant for choice 0, which has no path. The clipboard is read at the moment of choosing, so
// what is copied later does not change A.
Result<FormulaTexts, QString> CompareWindow::readReference(int choice) const
{
    if (isLineChoice(choice)) {
        Result<FormulaLine, FormulaLineError> line = readFormulaLine(QApplication::clipboard()->text());
        if (!line)
            return line.error().message;
        return std::move(line).value().texts;
    }
    const QString path = m_reference->itemData(choice).toString();
    Result<FormulaTexts> read = busy::whileBusy([&] { return readFormulaFile(path, builtInFormulas()); });
    if (!read)
        return read.error().message();
    return std::move(read).value();
}

void CompareWindow::chooseReference(int choice)
{
    if (choice == 0) {
        m_chosenReference.reset();
    } else {
        // Read into a local first: if that fails, m_chosenReference and m_referenceChoice are
        // untouched and the box goes back to the former choice.
        Result<FormulaTexts, QString> read = readReference(choice);
        if (!read) {
            m_reference->setCurrentIndex(m_referenceChoice);
            // Stepping onto the clipboard's entry in the closed box takes a line that reads, and otherwise
            // goes back without a word: the user looked through the sets and asked for no clipboard.
            if (!(isLineChoice(choice) && m_reference->stepping()))
                m_boxes.notify(read.error(), messageTitle::LoadError, MessageBoxes::Icon::Stop);
            return;
        }
        m_chosenReference = std::move(read).value();
    }
    m_referenceChoice = choice;
    requestRun(RankUnderA);
}

// The first ClassCount * StatColumnCount entries are a table with one row per class, so the index
// divided by the column count is the row: with 10 columns, index 23 lies in row 2. Entries past
// the table count for any class.
void CompareWindow::formulaEdited(int index, const QString& text)
{
    // Another class's row changes nothing here.
    if (index < ClassCount * StatColumnCount && index / StatColumnCount != m_class.row())
        return;
    if (!numbers::readStrict(text)) {
        // Stops a run that has not started yet. m_pendingNeed keeps what was asked for, so the run
        // after the next valid number does that as well.
        m_coalesce->stop();
        m_summary->setText(u"%1 (waiting for a number)"_s.arg(m_lastSummary));
        return;
    }
    requestRun(RankUnderB);
}

void CompareWindow::referenceLoaded()
{
    // With a chosen reference, A does not depend on what was loaded.
    if (!m_chosenReference)
        requestRun(RankUnderA);
}

void CompareWindow::requestRun(unsigned need)
{
    // A hidden window lets ranking requests go. Nothing is lost by it, since compare() asks for
    // ReadFile when it shows the window again, and that ranks both sets anew.
    if (!isVisible() && !(need & ReadFile))
        return;
    m_pendingNeed |= need;
    if (m_run->isRunning())
        m_runPending = true;
    else
        m_coalesce->start();
}

void CompareWindow::startRun()
{
    unsigned need = m_pendingNeed;
    m_pendingNeed = 0;
    m_runPending = false;
    // True on the first run and after a failed read, which leaves both pointers null.
    if (!m_file)
        need |= ReadFile;
    if (!m_rankingA)
        need |= RankUnderA;

    const QString path = slotFile();
    const CharacterClass characterClass = m_class;
    const FormulaTexts textsA = referenceTexts();
    const FormulaTexts textsB = m_formulas.entries();
    const int column = m_sortColumn;
    const Qt::SortOrder order = m_sortOrder;
    std::shared_ptr<const TextLines> file = m_file;
    std::shared_ptr<const ComparisonRanking> rankingA = m_rankingA;
    setUpdating(true);
    // The lambda is mutable because it replaces its own copies of need, file and rankingA; the
    // window's members are set in runFinished, on the window's thread.
    m_run->setFuture(QtConcurrent::run([=]() mutable {
        auto outcome = std::make_shared<Outcome>();
        if (need & ReadFile) {
            Result<TextLines> read = readTextFile(path);
            if (!read) {
                outcome->error = read.error();
                return outcome;
            }
            file = std::make_shared<const TextLines>(std::move(read).value());
            // A's old ranking belongs to the old lines, so a new file makes it useless even if the
            // reference is the same.
            need |= RankUnderA;
        }
        if (need & RankUnderA)
            rankingA = std::make_shared<const ComparisonRanking>(
                rankForComparison(*file, characterClass, textsA, WithEffectBonus));
        // B is ranked in every run that has a file, so RankUnderB needs no test: an edit of a
        // formula reuses the file and A's ranking and costs one ranking, not two.
        const ComparisonRanking rankingB = rankForComparison(*file, characterClass, textsB, WithEffectBonus);
        outcome->file = file;
        outcome->rankingA = rankingA;
        outcome->comparison = std::make_shared<const SetComparison>(compareRankings(*file, *rankingA, rankingB));
        outcome->rows = inOrderOf(*outcome->comparison, column, order);
        return outcome;
    }));
}

void CompareWindow::runFinished()
{
    const std::shared_ptr<Outcome> outcome = m_run->result();
    m_file = outcome->file;
    m_rankingA = outcome->rankingA;
    // A newer edit came while this ran: its run shows instead.
    if (m_runPending) {
        // The needs gathered meanwhile are still in m_pendingNeed. The window stays in its
        // updating state, and the outdated comparison is not shown.
        startRun();
        return;
    }
    setUpdating(false);
    showOutcome(*outcome);
}

// The sorting is done in a run, off the window's thread, and not in the model. Without a
// comparison the choice is only noted, and the next run uses it.
void CompareWindow::sortRows(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    if (m_model->comparison())
        requestRun(RankUnderB);
}

void CompareWindow::showOutcome(const Outcome& outcome)
{
    if (outcome.error) {
        m_model->setRows(nullptr, {});
        m_lastSummary = outcome.error->message();
        m_summary->setText(m_lastSummary);
        return;
    }
    // The selection is remembered by file line, because a row number means another item once the
    // order changes. It has to be read before setRows replaces the rows.
    const QModelIndex current = m_table->currentIndex();
    const qsizetype selectedLine = current.isValid() ? m_model->fileLine(current.row()) : -1;
    const int column = current.isValid() ? current.column() : 0;
    m_model->setRows(outcome.comparison, outcome.rows);
    if (const int row = m_model->rowOfFileLine(selectedLine); row >= 0)
        m_table->setCurrentIndex(m_model->index(row, column));
    // Kept apart from the label, so that formulaEdited can add its waiting note to the plain
    // summary again and again without the notes piling up.
    m_lastSummary = comparisonSummaryText(*outcome.comparison);
    m_summary->setText(m_lastSummary);
}

// Ending the state only restores the cursor; the text "Updating..." stays until showOutcome
// replaces it.
void CompareWindow::setUpdating(bool updating)
{
    if (updating) {
        m_summary->setText(u"Updating..."_s);
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

FormulaTexts CompareWindow::referenceTexts() const
{
    return m_chosenReference ? *m_chosenReference : m_formulas.asLoaded();
}

QString CompareWindow::slotFile() const
{
    return slotFilePath(m_appFolder, m_slot);
}

void CompareWindow::copyTable()
{
    // Copies the table, whichever row is selected. Where the platform has a separate mouse
    // selection, as X11 does, the text goes there too.
    QApplication::clipboard()->setText(m_model->tabSeparated());
    if (QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(m_model->tabSeparated(), QClipboard::Selection);
}

} // namespace mv

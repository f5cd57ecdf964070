/*
 * Shows what a character of the chosen class and race wears, with the upgrade planned for each
 * place, and lets the user wear, take off, undo and explain items. A new choice, a changed formula
 * entry or a changed watched file ends in planSoon, whose timer calls startPlan; that reads and
 * plans on a worker thread, and showPlan takes the result on the window's thread. Commands act on
 * the plan shown, not on the boxes above it, which may already have moved on. Changes to the worn
 * file go through writeWorn and then ask for a new plan.
 */
#include "character_window/character_window.h"

#include "character_window/places_model.h"
#include "core/app_folder.h"
#include "core/file_lock.h"
#include "core/worn_undo.h"
#include "rating/rating_breakdown.h"
#include "widgets/accessibility.h"
#include "widgets/busy_work.h"
#include "widgets/controls.h"
#include "widgets/explanation_box.h"
#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"
#include "widgets/object_names.h"
#include "widgets/shown_line.h"
#include "widgets/tool_tip.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

namespace nameOf = objectNames::character;

// This sets only the height the table opens with; the model decides how many rows there are.
constexpr int PlaceRows = 18;
// Bursts of changes (a save renames a file into a folder, a formula file sets every entry) make one plan:
// the first change of a burst starts the wait, and those that follow within it join it.
constexpr int PlanDelayMs = 50;

// A name from a file as a menu shows it: an "&" is a character, not a shortcut.
QString menuText(const QString& text)
{
    // The cut comes first, so it cannot fall between the two signs of a doubled "&". "Sword &
    // Shield" becomes "Sword && Shield", and the explain commands turn it back for their title.
    return shown_line::cutToStart(text).replace(u'&', u"&&"_s);
}

bool opensMenu(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Menu || (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

QLabel* plainLabel(QLatin1StringView name, const QString& text, QWidget* parent)
{
    // Labels made here also show text from files, which plain format keeps from being read as
    // markup.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Reads the worn set and plans; on the worker, touching nothing of the window.
PlanOutcome planFromFiles(const QString& appFolder, const PlanRequest& request)
{
    PlanOutcome outcome;
    const QString path = wornSetPath(appFolder, request.characterClass);
    WornSet worn;
    if (Result<WornSet> read = readWornSet(path)) {
        worn = std::move(read).value();
        // All four values go into one arg call, which fills the markers in a single pass, so a
        // "%1" inside a file's text stays as it is.
        for (const UnreadWornLine& unread : worn.unread)
            outcome.problems << shown_line::cutToStart(u"%1, line %2: %3, kept as it is: %4"_s.arg(
                path, QString::number(unread.line), unread.reason, unread.text));
    } else {
        // The plan is still made, from an empty worn set, and the error is shown beside it.
        outcome.problems << read.error().message();
    }
    outcome.plan = planCharacter(appFolder, worn, request);
    for (const FileError& error : outcome.plan.unreadable)
        outcome.problems << error.message();
    return outcome;
}

QString totalsText(const CharacterPlan& plan)
{
    return u"Worn: %1    With upgrades: %2    Gain: +%3"_s.arg(QString::number(plan.worn),
                                                             QString::number(plan.withUpgrades),
                                                             QString::number(plan.gain()));
}

QString statsText(const CharacterPlan& plan)
{
    QStringList sums;
    // The sums carry no names: entry n belongs to entry n of ratedStats(), so the two must keep
    // the same order.
    for (size_t stat = 0; stat < plan.statSums.size(); ++stat)
        sums << u"%1 %2"_s.arg(vocabulary::ratedStats()[stat].key, QString::number(plan.statSums[stat]));
    sums << u"Wgt %1"_s.arg(QString::number(plan.weightShown()));
    return u"Worn stats: "_s + sums.join(u", "_s);
}

} // namespace

// The formula set, the boxes and the undo step are used by reference and must outlive the window.
CharacterWindow::CharacterWindow(const QString& appFolder, FormulaSet& formulas, MessageBoxes& boxes, WornUndo& undo,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), m_appFolder(appFolder), m_formulas(formulas), m_boxes(boxes), m_undo(undo)
{
    setObjectName(nameOf::Window);
    // The controls come first, because buildActions adds its actions to the table and reads the
    // current row. No plan can be asked for before the timer exists: planSoon looks at isVisible
    // first, and the window is still hidden.
    buildControls();
    buildActions();
    m_planTimer = new QTimer(this);
    m_planTimer->setSingleShot(true);
    m_planTimer->setInterval(PlanDelayMs);
    connect(m_planTimer, &QTimer::timeout, this, &CharacterWindow::startPlan);
    m_watcher = new QFileSystemWatcher(this);
    // A change in a folder can mean that a watched path came or went, so the watches are renewed
    // before the plan. For a changed file startPlan does it.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        watchFiles();
        planSoon();
    });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &CharacterWindow::planSoon);
    connect(&m_formulas, &FormulaSet::entryChanged, this, &CharacterWindow::planSoon);
}

// Destroying the jthread waits for a plan that is still running, since the worker looks at no stop
// request. The result it posts is then dropped along with the window.
CharacterWindow::~CharacterWindow() = default;

void CharacterWindow::buildControls()
{
    // Row numbers of the two boxes serve as indexes: class row 0 is classes()[0], race row 0 is
    // "All" and race row 1 is races()[0]. Sorting a box or inserting a row would break
    // chosenClass, request and showCharacter.
    m_classBox = new QComboBox(this);
    m_classBox->setObjectName(nameOf::Class);
    for (const CharacterClass& characterClass : vocabulary::classes())
        m_classBox->addItem(characterClass.name);
    access::keepName(m_classBox, u"Class"_s);
    m_raceBox = new QComboBox(this);
    m_raceBox->setObjectName(nameOf::Race);
    m_raceBox->addItem(u"All"_s);
    for (const Race& race : vocabulary::races())
        m_raceBox->addItem(race.name);
    access::keepName(m_raceBox, u"Race"_s);
    m_effectTick = new QCheckBox(u"&effect bonus"_s, this);
    m_effectTick->setObjectName(nameOf::Effect);
    m_effectTick->setChecked(true);
    auto* classLabel = plainLabel(nameOf::ClassCaption, u"&Class"_s, this);
    classLabel->setTextFormat(Qt::AutoText);
    classLabel->setBuddy(m_classBox);
    auto* raceLabel = plainLabel(nameOf::RaceCaption, u"&Race"_s, this);
    raceLabel->setTextFormat(Qt::AutoText);
    raceLabel->setBuddy(m_raceBox);
    for (QComboBox* box : {m_classBox, m_raceBox})
        connect(box, &QComboBox::currentIndexChanged, this, &CharacterWindow::planSoon);
    connect(m_effectTick, &QCheckBox::toggled, this, &CharacterWindow::planSoon);

    m_places = new PlacesModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(nameOf::Places);
    m_table->setModel(m_places);
    m_table->setItemDelegate(new PlainToolTipDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of walking through its cells, so the tab order set below
    // reaches the next changes.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAccessibleName(u"Places"_s);
    // Both need the filter: keys go to the table, mouse context menus to its viewport.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    // Connected after setModel, which gives the table a new selection model. updateActions needs
    // the actions, which exist by the time a plan first sets a row.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CharacterWindow::updateActions);

    m_totals = plainLabel(nameOf::Totals, QString(), this);
    access::nameValue(m_totals, u"Totals"_s);
    m_updating = plainLabel(nameOf::Updating, u"Updating..."_s, this);
    m_updating->hide();
    m_stats = plainLabel(nameOf::Stats, QString(), this);
    m_stats->setWordWrap(true);
    access::nameValue(m_stats, u"Stat sums"_s);
    m_problems = plainLabel(nameOf::Problems, QString(), this);
    m_problems->setWordWrap(true);
    access::nameValue(m_problems, u"What could not be read"_s);
    for (QLabel* label : {m_totals, m_stats})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Empty while there is nothing to say: it takes no focus, so that Tab never stops at nothing.
    m_problems->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_nextChanges = new QListWidget(this);
    m_nextChanges->setObjectName(nameOf::NextChanges);
    m_nextChanges->setAccessibleName(u"Next changes"_s);
    m_nextChanges->setItemDelegate(new PlainToolTipDelegate(m_nextChanges));
    auto* nextLabel = plainLabel(nameOf::NextChangesCaption, u"&Next changes"_s, this);
    nextLabel->setTextFormat(Qt::AutoText);
    nextLabel->setBuddy(m_nextChanges);
    connect(m_nextChanges, &QListWidget::itemActivated, this, &CharacterWindow::goToNextChange);

    auto* choices = new QHBoxLayout;
    choices->addWidget(classLabel);
    choices->addWidget(m_classBox);
    choices->addSpacing(fontMetrics().averageCharWidth() * 2);
    choices->addWidget(raceLabel);
    choices->addWidget(m_raceBox);
    choices->addSpacing(fontMetrics().averageCharWidth() * 2);
    choices->addWidget(m_effectTick);
    choices->addStretch();
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addWidget(m_totals);
    totalsRow->addWidget(m_updating);
    totalsRow->addStretch();
    auto* nextColumn = new QVBoxLayout;
    nextColumn->addWidget(nextLabel);
    nextColumn->addWidget(m_nextChanges, 1);
    auto* columns = new QHBoxLayout;
    columns->addWidget(m_table, 3);
    columns->addLayout(nextColumn, 1);
    // The totals and the stat sums sum up the whole character, under both columns: the sums of 16
    // stats need the whole width to read as one line.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(columns, 1);
    layout->addLayout(totalsRow);
    layout->addWidget(m_stats);
    layout->addWidget(m_problems);

    setTabOrder(m_classBox, m_raceBox);
    setTabOrder(m_raceBox, m_effectTick);
    setTabOrder(m_effectTick, m_table);
    setTabOrder(m_table, m_nextChanges);

    // It opens showing every place: the table as high as its 18 rows, then free to shrink.
    const int rows = m_table->horizontalHeader()->sizeHint().height()
                     + PlaceRows * m_table->verticalHeader()->defaultSectionSize() + 2 * m_table->frameWidth();
    // The minimum serves only the next line: sizeHint() takes it in and resize() keeps the result,
    // so that clearing the minimum afterwards leaves the size as it is.
    m_table->setMinimumSize(fontMetrics().averageCharWidth() * 100, rows);
    resize(sizeHint());
    m_table->setMinimumSize(0, 0);
}

void CharacterWindow::buildActions()
{
    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(nameOf::RowMenu);
    // A picked entry runs just after the menu hides: the entries follow the plan again only after it.
    connect(m_rowMenu, &QMenu::aboutToHide, this, [this] {
        // The picked action finds its place through m_menuPlace. Clearing that straight away would
        // come before the action runs and hand it the table's current row; the queued call comes
        // after it.
        QMetaObject::invokeMethod(this, [this] {
            m_menuPlace.reset();
            updateActions();
        }, Qt::QueuedConnection);
    });
    // Each action is added to the table with a context limited to it, so its keys work only while
    // the table or a child of it has the focus. The row menu shows the same action objects.
    const auto add = [this](QAction*& action, QKeySequence keys, void (CharacterWindow::*handler)()) {
        action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, handler);
        m_table->addAction(action);
    };
    add(m_explainWorn, QKeySequence(Qt::CTRL | Qt::Key_R), &CharacterWindow::explainWorn);
    add(m_explainUpgrade, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), &CharacterWindow::explainUpgrade);
    add(m_wear, QKeySequence(Qt::CTRL | Qt::Key_E), &CharacterWindow::wearUpgrade);
    add(m_takeOff, QKeySequence(Qt::Key_Delete), &CharacterWindow::takeOff);
    add(m_undoAction, QKeySequence::Undo, &CharacterWindow::undoWornChange);
    // The undo step belongs to the caller, so its entry follows the signal and not just this
    // window's own commands.
    connect(&m_undo, &WornUndo::changed, this, &CharacterWindow::updateActions);
    add(m_showSlot, QKeySequence(Qt::CTRL | Qt::Key_G), &CharacterWindow::showThisSlot);
    // Copying concerns the whole plan and not one row, so its shortcut works anywhere in the
    // window.
    m_copy = new QAction(u"&Copy"_s, this);
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WindowShortcut);
    connect(m_copy, &QAction::triggered, this, &CharacterWindow::copyPlan);
    addAction(m_copy);
    updateActions();
}

void CharacterWindow::showCharacter(const CharacterClass& characterClass, const std::optional<Race>& race)
{
    // Class numbers count from 1 and box rows from 0, so class 1 is row 0. Row 0 of the race box
    // is "All", so a race's number is its row.
    m_classBox->setCurrentIndex(characterClass.number - 1);
    m_raceBox->setCurrentIndex(race ? race->number : 0);
    show();
    raise();
    activateWindow();
    // A window already on show gets no show event, and unchanged choices send no signal, so the
    // plan is asked for here as well. If the wait is already running, this call does nothing.
    planSoon();
}

void CharacterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A hidden window starts no new wait for a plan, so on being shown it looks at the files
    // afresh.
    watchFiles();
    planSoon();
}

void CharacterWindow::watchFiles()
{
    // A save replaces its file by a rename, which the folder sees: the item folder and the worn folder
    // while they are there. A folder removed, made or put back by a rename only the data folder sees: the
    // watch of a folder follows it when it is renamed, and says nothing. A write in place (an editor's, a
    // shell's ">>") only the file's own watch sees: each slot file and the class's worn file that is there.
    QStringList wanted{m_appFolder};
    for (const QString& folder : {itemDataFolder(m_appFolder), QDir(m_appFolder).filePath(u"worn"_s)}) {
        if (QFileInfo(folder).isDir())
            wanted << folder;
    }
    // Only the chosen class's worn file is wanted, so after a change of class the old one's watch
    // is dropped below.
    QStringList files{wornSetPath(m_appFolder, chosenClass())};
    for (int slot = 0; slot < FileSlotCount; ++slot)
        files << slotFilePath(m_appFolder, slot);
    for (const QString& file : std::as_const(files)) {
        if (QFileInfo(file).isFile())
            wanted << file;
    }
    // Only the differences are applied: a path that is both wanted and watched keeps its watch
    // undisturbed.
    const QStringList watched = m_watcher->directories() + m_watcher->files();
    for (const QString& path : watched) {
        if (!wanted.contains(path))
            m_watcher->removePath(path);
    }
    // QFileSystemWatcher stops watching a file that is removed or renamed. A file replaced by a
    // rename is therefore missing from watched and is taken up again here.
    for (const QString& path : std::as_const(wanted)) {
        if (!watched.contains(path))
            m_watcher->addPath(path);
    }
}

// Needs a chosen row: -1 cast to size_t would point far past the list. buildControls fills the
// box, and nothing here empties it.
const CharacterClass& CharacterWindow::chosenClass() const
{
    return vocabulary::classes()[size_t(m_classBox->currentIndex())];
}

// Race row 0 gives no race, and row 3 gives races()[2]. The request comes back inside the plan,
// where the commands read which class, race and formulas the shown ratings stand for.
PlanRequest CharacterWindow::request() const
{
    std::optional<Race> race;
    if (m_raceBox->currentIndex() > 0)
        race = vocabulary::races()[size_t(m_raceBox->currentIndex() - 1)];
    return {chosenClass(), race, m_effectTick->isChecked(), m_formulas.entries()};
}

// With changes at 0, 20 and 40 ms the timer fires at about 50 ms, and one plan covers all three; a
// change at 60 ms starts a new wait.
void CharacterWindow::planSoon()
{
    // Not put off again by each change: a program that writes without pause would keep the plan from
    // ever being made.
    if (isVisible() && !m_planTimer->isActive())
        m_planTimer->start();
}

void CharacterWindow::startPlan()
{
    // One plan at a time; what changes meanwhile is planned after it.
    if (m_planning) {
        // One flag stands for however many changes come during a plan, and showPlan answers them
        // with a single further plan.
        m_planAgain = true;
        return;
    }
    m_planning = true;
    // The chosen class's worn file, and a file that a rename put in place of a watched one.
    watchFiles();
    m_updating->show();
    setCursor(Qt::BusyCursor);
    setWindowTitle(u"Whole Character: %1"_s.arg(chosenClass().name));
    // The last worker has already posted its result, for showPlan has cleared m_planning, so this
    // join waits only for its thread to end.
    if (m_worker.joinable())
        m_worker.join();
    // The request is put together here, on the window's thread, before the worker starts, because
    // it reads the boxes and the formula set. The worker uses this only to post the result.
    m_worker = std::jthread([this, request = request(), appFolder = m_appFolder] {
        // Behind a shared pointer the outcome costs the queued lambda one pointer to carry,
        // however large the plan is.
        auto outcome = std::make_shared<PlanOutcome>(planFromFiles(appFolder, request));
        QMetaObject::invokeMethod(this, [this, outcome] { showPlan(std::move(*outcome)); }, Qt::QueuedConnection);
    });
}

void CharacterWindow::showPlan(PlanOutcome outcome)
{
    m_planning = false;
    // The row number is carried over to the new plan, so the user stays at the same place. Before
    // the first plan there is no current row, and -1 becomes 0.
    const int row = std::max(0, m_table->currentIndex().row());
    m_places->setPlan(std::move(outcome.plan));
    const CharacterPlan& plan = m_places->plan();
    m_table->resizeColumnsToContents();
    m_table->setCurrentIndex(m_places->index(row, 0));
    m_totals->setText(totalsText(plan));
    m_stats->setText(statsText(plan));
    m_problems->setText(outcome.problems.join(u'\n'));
    m_nextChanges->clear();
    // plan.next holds indexes into plan.places, and each must lead to a place with an upgrade,
    // which is dereferenced unchecked. The index is stored in UserRole because a row of this list
    // is not a row of the table; goToNextChange reads it back.
    for (const qsizetype index : plan.next) {
        const PlannedPlace& place = plan.places[index];
        auto* item = new QListWidgetItem(shown_line::cutToStart(u"%1: %2 +%3"_s.arg(
                                             PlacesModel::placeName(place), place.upgrade->item,
                                             QString::number(place.gain()))),
                                         m_nextChanges);
        item->setData(Qt::UserRole, int(index));
        item->setData(Qt::ToolTipRole, m_places->description(int(index)));
        item->setData(Qt::AccessibleDescriptionRole, m_places->description(int(index)));
    }
    // The list is as wide as its longest change, up to a limit, so that the gain at a line's end shows.
    const int longest = m_nextChanges->sizeHintForColumn(0) + 2 * m_nextChanges->frameWidth()
                        + m_nextChanges->verticalScrollBar()->sizeHint().width();
    m_nextChanges->setMinimumWidth(std::min(longest, fontMetrics().averageCharWidth() * 60));
    updateActions();
    // The new texts take their room at once, not at the next turn of the event loop.
    layout()->activate();
    // Only the first plan fits the window to its content; later ones keep the size the user may
    // have chosen.
    if (!m_fitted)
        fitFirstPlan();
    // A plan overtaken by changes is still shown before the next one starts, so steady changes do
    // not leave the window without news. The label and the busy cursor stay until a plan ends with
    // nothing waiting.
    if (m_planAgain) {
        m_planAgain = false;
        startPlan();
    } else {
        m_updating->hide();
        unsetCursor();
    }
    // Sent for each plan shown, even when the next has just been started above, so it does not
    // mean that planning has come to rest.
    emit planShown();
}

void CharacterWindow::fitFirstPlan()
{
    m_fitted = true;
    const int frame = 2 * m_table->frameWidth();
    const QSize needed(m_table->horizontalHeader()->length() + frame,
                       m_table->horizontalHeader()->height() + m_table->verticalHeader()->length() + frame);
    // The window only grows: a table of 700 by 400 that needs 900 by 350 gives 200 by -50, which
    // becomes 200 by 0.
    QSize more = (needed - m_table->size()).expandedTo(QSize(0, 0));
    // Wide enough for the stat sums on one line too, where the screen has room.
    const int statsWidth = m_stats->fontMetrics().horizontalAdvance(m_stats->text());
    // The larger wish counts, not the sum: if the table asks for 200 more and a text of 1200 has a
    // label of 950, the width grows by 250.
    more.setWidth(std::max(more.width(), statsWidth - m_stats->contentsRect().width()));
    // Without a screen the limit is the wanted size itself, which limits nothing.
    const QSize room = screen() ? screen()->availableGeometry().size() : size() + more;
    resize((size() + more).boundedTo(room));
    layout()->activate();
}

// Null when no row is current. The pointer leads into the model's plan, which the next setPlan
// replaces, so use it at once and do not keep it.
const PlannedPlace* CharacterWindow::currentPlace() const
{
    const int row = m_table->currentIndex().row();
    return row >= 0 && row < m_places->rowCount() ? &m_places->place(row) : nullptr;
}

// The place an open row menu was made for goes before the current row, so a command hits the item
// its entry names even if a new plan has arrived meanwhile. The result is a copy and does not
// depend on the model's plan.
std::optional<PlannedPlace> CharacterWindow::placeActedOn() const
{
    if (m_menuPlace)
        return m_menuPlace;
    const PlannedPlace* place = currentPlace();
    return place ? std::optional(*place) : std::nullopt;
}

void CharacterWindow::updateActions()
{
    // While the menu is open its entries must go on naming the place they will act on. The queued
    // call after it hides clears m_menuPlace and comes back here.
    if (m_menuPlace)
        return;
    const PlannedPlace* place = currentPlace();
    // A place marked unreadable is treated as having no worn item, so neither explaining nor
    // taking off is offered for it.
    const bool worn = place && place->worn && !place->unreadable;
    const bool upgrade = place && place->upgrade;
    const QString wornName = worn ? menuText(place->worn->item) : QString();
    const QString upgradeName = upgrade ? menuText(place->upgrade->item) : QString();
    m_explainWorn->setText(worn ? u"Why is %1 rated so?"_s.arg(wornName) : u"Why is the worn item rated so?"_s);
    // An explanation needs the item's record. A worn name without a line can still be taken off,
    // but not explained.
    m_explainWorn->setEnabled(worn && place->worn->line);
    m_explainUpgrade->setText(upgrade ? u"Why is %1 rated so?"_s.arg(upgradeName) : u"Why is the upgrade rated so?"_s);
    m_explainUpgrade->setEnabled(upgrade);
    m_wear->setText(upgrade ? u"Wear %1"_s.arg(upgradeName) : u"Wear the upgrade"_s);
    m_wear->setEnabled(upgrade);
    m_takeOff->setText(worn ? u"Take %1 off"_s.arg(wornName) : u"Take the item off"_s);
    m_takeOff->setEnabled(worn);
    m_undoAction->setText(menuText(m_undo.entryText()));
    m_undoAction->setEnabled(m_undo.last().has_value());
    m_showSlot->setText(u"Show this slot"_s);
    m_showSlot->setEnabled(place != nullptr);
}

bool CharacterWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The row under the pointer becomes current first, because openRowMenu works from the current
    // row. A click beside the rows leaves it as it was, and the menu then belongs to that row.
    if (watched == m_table->viewport() && event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        const QModelIndex row = m_table->indexAt(menu->pos());
        if (row.isValid())
            m_table->setCurrentIndex(row);
        openRowMenu(menu->globalPos());
        return true;
    }
    // The keyboard can ask for the menu by a key press or by a context-menu event that gives the
    // keyboard as its reason; both are taken.
    const bool keyboardMenu = (event->type() == QEvent::KeyPress && opensMenu(*static_cast<QKeyEvent*>(event)))
                              || (event->type() == QEvent::ContextMenu
                                  && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard);
    if (watched == m_table && keyboardMenu) {
        // visualRect answers in the viewport's coordinates, so the viewport maps them. Without a
        // current row the rectangle is not valid, and the menu opens at the table's centre.
        const QRect row = m_table->visualRect(m_table->currentIndex());
        openRowMenu(row.isValid() ? m_table->viewport()->mapToGlobal(row.bottomLeft())
                                  : m_table->mapToGlobal(m_table->rect().center()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CharacterWindow::openRowMenu(const QPoint& globalPos)
{
    // The order matters: with an old place still set, updateActions would return early and keep
    // the old texts. Only once the texts follow the current row is that place held for the menu.
    m_menuPlace.reset();
    updateActions();
    m_menuPlace = placeActedOn();
    // This deletes the separators, which the menu owns, but merely removes the actions, which
    // belong to the window.
    m_rowMenu->clear();
    m_rowMenu->addAction(m_explainWorn);
    m_rowMenu->addAction(m_explainUpgrade);
    m_rowMenu->addSeparator();
    m_rowMenu->addAction(m_wear);
    m_rowMenu->addAction(m_takeOff);
    m_rowMenu->addAction(m_undoAction);
    m_rowMenu->addSeparator();
    m_rowMenu->addAction(m_showSlot);
    m_rowMenu->addAction(m_copy);
    // popup returns at once, so a new plan can arrive while the menu is open; m_menuPlace is held
    // for that case.
    m_rowMenu->popup(globalPos);
    activateFirstEntry(m_rowMenu);
}

void CharacterWindow::explain(const QString& title, const PlannedItem& item)
{
    // Explained under the request of the shown plan, not the present choices and formulas, or the
    // breakdown could disagree with the rating in the table.
    const PlanRequest& planned = m_places->plan().request;
    const RatingContext context{planned.formulas, planned.characterClass, planned.withEffectBonus};
    QStringList lines;
    if (!item.usable)
        lines << u"%1 is not usable by %2: its place counts 0."_s.arg(item.item, planned.characterClass.name) << QString();
    lines << breakdownLines(explainRecord(item.record, context));
    if (!item.findings.isEmpty()) {
        lines << QString() << u"Not read as written:"_s;
        for (const RecordFinding& finding : item.findings)
            lines << findingText(finding);
    }
    // Each line is cut by itself before they are joined, so an overlong one does not take those
    // after it along.
    for (QString& line : lines)
        line = shown_line::cutToStart(line);
    // Made on first use and kept as a child of the window; later explanations only replace its
    // text.
    if (!m_explanation)
        m_explanation = new ExplanationBox(this);
    m_explanation->showText(title, lines.join(u'\n'));
}

void CharacterWindow::explainWorn()
{
    // The title is the action's own text with the doubling from menuText undone, so "&&" is a
    // single "&" again.
    if (const std::optional<PlannedPlace> place = placeActedOn(); place && place->worn && place->worn->line && !place->unreadable)
        explain(m_explainWorn->text().replace(u"&&"_s, u"&"_s), *place->worn);
}

void CharacterWindow::explainUpgrade()
{
    if (const std::optional<PlannedPlace> place = placeActedOn(); place && place->upgrade)
        explain(m_explainUpgrade->text().replace(u"&&"_s, u"&"_s), *place->upgrade);
}

void CharacterWindow::wearUpgrade()
{
    const std::optional<PlannedPlace> place = placeActedOn();
    if (!place || !place->upgrade)
        return;
    // Into this place: instead of its entry, a missing or unusable one too; an empty place is the free one.
    const std::optional<QString> replaced = place->worn ? std::optional(place->worn->item) : std::nullopt;
    const int slot = place->slotNumber;
    const QString item = place->upgrade->item;
    // The lambda works on the set that changeWornSet hands it, not on the plan's, and what
    // wearItem returns is the refusal, if there is one.
    changeWorn(messageTitle::WearItem, slot, wearStepText(item), [slot, item, replaced](WornSet& worn) { return wearItem(worn, slot, item, replaced); });
}

void CharacterWindow::takeOff()
{
    const std::optional<PlannedPlace> place = placeActedOn();
    // The same conditions that enable the action. No line is asked for, since taking off needs
    // only the name.
    if (!place || !place->worn || place->unreadable)
        return;
    const int slot = place->slotNumber;
    const QString item = place->worn->item;
    changeWorn(messageTitle::TakeItemOff, slot, takeOffStepText(item), [slot, item](WornSet& worn) { return takeOffItem(worn, slot, item); });
}

void CharacterWindow::changeWorn(const QString& what, int slotNumber, const QString& description, const WornChange& change)
{
    // The class of the shown plan: the Class box may already stand on another one whose plan is
    // not ready, and the item would go into that class's file.
    const CharacterClass characterClass = m_places->plan().request.characterClass;
    const QString path = wornSetPath(m_appFolder, characterClass);
    const std::optional<WornChangeOutcome> changed = writeWorn(what, path, [&] { return changeWornSet(path, change); });
    // Cancelled, or failed with the message already shown by writeWorn; the undo step stays as it
    // was.
    if (!changed)
        return;
    if (const std::optional<QString>& refusal = changed->refusal) {
        m_boxes.notify(u"%1: %2; nothing is changed"_s.arg(path, *refusal), messageTitle::SaveError, MessageBoxes::Icon::Stop);
    } else {
        // Recorded before the signal goes out, so whoever receives wornChanged finds the undo step
        // in place.
        m_undo.record({path, characterClass, slotNumber, description, changed->before, changed->worn,
                       changed->bytesBefore, changed->bytesAfter});
        emit wornChanged(characterClass, slotNumber);
    }
    // A refusal asks for a plan too: it was decided on the set read for the change, which the
    // shown plan may no longer match.
    planSoon();
}

void CharacterWindow::undoWornChange()
{
    if (!m_undo.last())
        return;
    // A copy, because the class and slot are still needed for the signal after forget() has
    // dropped the stored step.
    const WornStep step = *m_undo.last();
    const std::optional<WornChangeOutcome> undone =
        writeWorn(m_undo.entryText(), step.path, [&step] { return WornUndo::undo(step); });
    // A file that could not be written keeps the step, to be undone once it can.
    if (!undone)
        return;
    // A refused step is forgotten like an undone one, so the same refusal is not offered again.
    m_undo.forget();
    if (undone->refusal)
        m_boxes.notify(*undone->refusal, messageTitle::SaveError, MessageBoxes::Icon::Stop);
    else
        emit wornChanged(step.characterClass, step.slotNumber);
    planSoon();
}

// Runs write behind a progress display and sorts the ways it can end. A returned outcome means
// that write went through, though it may hold a refusal, which the caller must check. Nothing
// returned means cancelled or failed, and the user has been told of a failure, so callers just
// stop.
std::optional<WornChangeOutcome> CharacterWindow::writeWorn(const QString& what, const QString& path,
                                                            const std::function<Result<WornChangeOutcome>()>& write)
{
    std::optional<Result<WornChangeOutcome>> changed;
    const bool finished = busy::runWithProgress(what, [&](busy::Progress& progress) {
        progress.setStep(u"Saving into %1"_s.arg(path));
        // Cancel during a wait for another program's lock gives it up: nothing is written.
        const LockWaitWatch watch(busy::lockWaitShownIn(progress));
        // Until this line has run, changed is empty; that is how a run cancelled before it wrote
        // is told from one that has a result.
        changed.emplace(write());
    }, [this] { return busy::askToStopCommand(m_boxes); });
    // Cancelled before it wrote: nothing changed and nothing is said. A change that wrote before
    // Cancel came is done.
    if (!changed || (!*changed && !finished))
        return std::nullopt;
    // A failure gets here only if the run was not cancelled, so this message does not appear for
    // the user's own Cancel.
    if (!*changed) {
        m_boxes.notify(changed->error().message(), messageTitle::SaveError, MessageBoxes::Icon::Stop);
        return std::nullopt;
    }
    return std::move(*changed).value();
}

void CharacterWindow::showThisSlot()
{
    const std::optional<PlannedPlace> place = placeActedOn();
    if (!place)
        return;
    // The worn item's line goes first, then the upgrade's, which must have one as it is
    // dereferenced unchecked. -1 goes out when there is neither.
    qsizetype line = -1;
    if (place->worn && place->worn->line)
        line = *place->worn->line;
    else if (place->upgrade)
        line = *place->upgrade->line;
    emit slotRequested(m_places->plan().request.characterClass, place->slotNumber, line);
}

void CharacterWindow::copyPlan()
{
    // Before the first plan there are no rows, and the clipboard keeps what it holds.
    if (m_places->rowCount() == 0)
        return;
    // A tab or a line break inside a name would split its cell: a spreadsheet gets it as a blank.
    const auto line = [](QStringList cells) {
        for (QString& cell : cells)
            cell.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        return cells.join(u'\t');
    };
    QStringList lines{line(planTextHeader())};
    // Header and rows go through the same lambda, so a line has just as many cells as its list has
    // entries.
    for (const QStringList& row : planTextRows(m_places->plan()))
        lines << line(row);
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

// The stored index is also the table's row. Making it current brings the actions up to date
// through currentRowChanged, and with the focus on the table its shortcuts work at once, such as
// Ctrl+E to wear the upgrade.
void CharacterWindow::goToNextChange(QListWidgetItem* item)
{
    m_table->setCurrentIndex(m_places->index(item->data(Qt::UserRole).toInt(), PlacesModel::UpgradeColumn));
    m_table->setFocus();
}

} // namespace mv

/*
 * Runs three stacked lists under one caption label: plain information at the bottom, a ranked slot
 * list over it and a report over that. Showing a list sets the caption first, which drops the old
 * notes, then fills the model, then hides or shows the views; whether a view is hidden later tells
 * other methods which list the caption speaks for. Mouse, key and menu events of the two upper
 * lists pass through one event filter. Loading a line, changing the worn set and undoing leave as
 * signals, and the owner answers a worn change by calling wornUpdate and then showWorn.
 */
#include "main_window/list_area.h"

#include "core/record_view.h"
#include "core/text_file.h"
#include "core/worn_undo.h"
#include "main_window/choice_frames.h"
#include "widgets/explanation_box.h"
#include "main_window/line_explanation.h"
#include "widgets/accessibility.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"
#include "widgets/shown_line.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyle>

#include <utility>

using namespace Qt::StringLiterals;

namespace mv {

namespace nameOf = objectNames::calculator;

namespace {

// The three lists share this corner and height, so that each covers the one below. The caption
// ends at 3420 + 225 = 3645, which leaves 15 above the lists.
constexpr int ListTop = 3660;
constexpr int ListLeft = 1740;
constexpr int ListHeight = 2205;

const QString ExplainTitle = u"Why this rating?"_s;
const QString CaptionTitle = u"Why is the caption marked?"_s;

// Lines are shown whole: the list scrolls sideways as far as its longest line reaches.
QListView* makeList(QWidget* window, QLatin1StringView name, int width, LineListModel* model, const QString& accessibleName)
{
    auto* list = makeControl<QListView>(window, name, {ListLeft, ListTop, width, ListHeight});
    list->setModel(model);
    // The view does not take ownership of a delegate, so the list is made its parent. It gives
    // each row the width of the longest line, which is what lets uniform item sizes below hold:
    // the view may measure one row and use that size for the rest.
    list->setItemDelegate(new WholeLineDelegate(list));
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A line's marks are as high as its text, so a marked line is no taller than the others; their
    // places are as wide on every line.
    const int height = list->fontMetrics().height();
    // With a text height of 16, for example, the icon area is 16 high and MarkPlaces times 16
    // wide.
    list->setIconSize(QSize(line_explanation::MarkPlaces * height, height));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAccessibleName(accessibleName);
    return list;
}

// A name from a file as a menu shows it: by its start, as the lists cut lines, and an "&" is a
// character, not a shortcut.
QString menuText(QStringView name)
{
    // The name is cut before its "&" are doubled, so the cut cannot split a pair. "Bow & Arrow"
    // becomes "Bow && Arrow", which the menu draws with a single "&".
    return shown_line::cutToStart(name).replace(u'&', u"&&"_s);
}

// Space or Enter on a line of the slot list loads it, as a click does.
bool loadsLine(const QKeyEvent& key)
{
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so both
    // are asked for.
    return key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The number must be a valid index into the slots: the -1 that stands for "no slot" elsewhere
// would turn into a huge size_t here.
const Slot& slotNumbered(int number) { return vocabulary::itemSlots()[size_t(number)]; }

// What the caption label warns of for a slot whose worn items are in no line of its file.
QStringList missingWarnings(const WornSlot& worn)
{
    QStringList warnings;
    const Slot& slot = slotNumbered(worn.slotNumber);
    for (const WornPlace& place : worn.places) {
        // One warning for each missing place, so two missing items give two lines. The three texts
        // go into a single arg call, which fills the markers in one pass: a "%2" inside an item's
        // name stays as it is, where chained calls would replace it.
        if (place.isMissing())
            warnings << u"%1 is worn in %2, but no line of itemdata/%3 has that name."_s.arg(
                shown_line::cutToStart(place.item), slot.caption, slot.fileName);
    }
    return warnings;
}

} // namespace

// The models and the menu are made first because the views are built on them. The window is parent
// to this object and to the controls, and showExplanation later takes it back from parent().
ListArea::ListArea(QWidget* window, const ChoiceFrames& choices, const WornUndo& undo)
    : QObject(window),
      m_choices(choices),
      m_undo(undo),
      m_information(new TextLineModel(this)),
      m_slotList(new SlotListModel(this)),
      m_report(new ReportListModel(this)),
      m_lineMenu(new QMenu(window))
{
    m_caption = makeControl<QLabel>(window, nameOf::ListCaption, {1770, 3420, 6555, 225});
    m_captionNotes = new CaptionNotes(m_caption);
    m_lineMenu->setObjectName(nameOf::LineMenu);
    // Created bottom to top: a later sibling lies over an earlier one. Each list is named by the
    // caption it is shown under.
    m_informationView = makeList(window, nameOf::Information, 8655, m_information, u"Information"_s);
    m_slotView = makeList(window, nameOf::SlotList, 8625, m_slotList, u"Slot list"_s);
    m_reportView = makeList(window, nameOf::Report, 8655, m_report, u"Report"_s);
    m_reportView->setSelectionMode(QAbstractItemView::NoSelection);
    m_slotView->hide();
    m_reportView->hide();
    // The information list holds plain lines without marks, so the icon size that makeList set for
    // the marks is taken back.
    m_informationView->setIconSize(QSize());
    for (QListView* list : {m_slotView, m_reportView})
        access::forgetEntryWhenHidden(list);

    // Selection rather than the current line: tabbing into the list makes its first line current
    // without selecting it, and that must not overwrite the editor.
    connect(m_slotView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListArea::showSelectedLine);
    // A click on the line that is already selected selects nothing new, yet loads the line again.
    for (QListView* list : {m_slotView, m_reportView}) {
        // Both the viewport and the list are watched: mouse presses arrive at the viewport, key
        // presses at the list that has the focus.
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        auto* undoKey = new QShortcut(QKeySequence::Undo, list);
        // The shortcut acts only while its own list has the focus. That keeps the two lists' equal
        // shortcuts from being ambiguous and leaves Ctrl+Z in a text field to that field.
        undoKey->setContext(Qt::WidgetShortcut);
        connect(undoKey, &QShortcut::activated, this, [this] {
            if (m_undo.last())
                emit undoRequested();
        });
    }
    connect(m_slotView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // With row 4 selected, a press on it stores 4 and the click emits here, as the selection
        // does not change. A press on row 5 stores -1, so the click is passed over and the
        // selection change alone emits: one load either way.
        if (index.row() == m_pressedSelectedRow)
            emit rankedLineSelected(index.row());
    });
}

// The filter sees an event before the view does. Returning true ends the event here, anything else
// goes on to the view.
bool ListArea::eventFilter(QObject* watched, QEvent* event)
{
    // The press is looked at while the selection is still the one from before it; once the view
    // has handled it, the pressed row would be selected in either case. The event is not consumed,
    // so the view still selects. A press beside the lines has an invalid index and stores -1.
    if (watched == m_slotView->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex pressed = m_slotView->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        m_pressedSelectedRow = m_slotView->selectionModel()->isSelected(pressed) ? pressed.row() : -1;
    }
    if (watched == m_slotView && event->type() == QEvent::KeyPress && loadsLine(*static_cast<QKeyEvent*>(event))) {
        loadCurrentLine();
        // Consumed, so that the view does not also act on the key and select or activate the line
        // by itself.
        return true;
    }
    for (QListView* list : {m_slotView, m_reportView}) {
        if (watched == list->viewport() && event->type() == QEvent::ContextMenu) {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            const QModelIndex index = menu->reason() == QContextMenuEvent::Mouse ? list->indexAt(menu->pos())
                                                                                 : keyboardLine(list);
            openLineMenu(list, index, menu->globalPos(), menu->reason() != QContextMenuEvent::Mouse);
            return true;
        }
        // The keyboard can ask for the menu in two ways, by a key press that opensContextMenu
        // accepts or by a context menu event with the keyboard as its reason. Both open it at the
        // line the keyboard works on, not at the mouse.
        const bool keyboardMenu =
            (event->type() == QEvent::KeyPress && opensContextMenu(*static_cast<QKeyEvent*>(event)))
            || (event->type() == QEvent::ContextMenu
                && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard);
        if (watched == list && keyboardMenu) {
            const QModelIndex index = keyboardLine(list);
            const QRect line = list->visualRect(index);
            // The menu opens just under the line, at its left end, or in the middle of the list
            // when there is no line.
            openLineMenu(list, index,
                         index.isValid() ? list->viewport()->mapToGlobal(line.bottomLeft())
                                         : list->mapToGlobal(list->rect().center()),
                         true);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ListArea::setCaption(QListView* list, const QString& caption)
{
    m_caption->setText(caption);
    list->setAccessibleName(caption);
    // The notes belong to the list shown before. Callers must therefore set the caption first and
    // add their notes afterwards, or these would be lost.
    m_captionNotes->clear();
}

void ListArea::coverInformation(QListView* cover)
{
    // Covered, the information list is out of the Tab chain: the focus never goes where nobody sees.
    m_informationView->setFocusPolicy(cover ? Qt::NoFocus : Qt::StrongFocus);
    if (!cover)
        return;
    // Nor does the keyboard stay there, nor a current line that a screen reader would call focused.
    if (m_informationView->hasFocus())
        cover->setFocus();
    m_informationView->selectionModel()->clear();
}

void ListArea::showInformation(const QString& caption, const QStringList& lines)
{
    // The two lists are only hidden and keep their content: printableLines still gives the slot
    // list's lines while information is shown.
    m_slotView->hide();
    m_reportView->hide();
    coverInformation(nullptr);
    setCaption(m_informationView, caption);
    m_information->setLines(lines);
}

void ListArea::showErrors(const QStringList& messages)
{
    // Two messages A and B give four lines: empty, A, empty, B.
    QStringList lines;
    for (const QString& message : messages)
        lines << QString() << message;
    showInformation(u"Error Message"_s, lines);
}

void ListArea::setInformationLines(const QStringList& lines)
{
    m_information->setLines(lines);
}

RankedSlot ListArea::showSlot(const QString& caption, SlotListing listing)
{
    setCaption(m_slotView, caption);
    m_captionNotes->setNotes(CaptionNotes::Topic::UnlistedLines, listing.unlistedNotes);
    m_captionNotes->setNotes(CaptionNotes::Topic::MissingWornItems, missingWarnings(listing.worn));
    // The listing is moved away here, so its notes and worn places have to be read above this
    // line.
    RankedSlot previous = m_slotList->setListing(std::move(listing));
    // The best lines stand at the top, whatever part of the last slot was in view.
    m_slotView->scrollToTop();
    m_slotView->show();
    m_reportView->hide();
    coverInformation(m_slotView);
    return previous;
}

ReportListing ListArea::clearReport()
{
    return m_report->setListing({});
}

ReportListing ListArea::showReport(const QString& caption, ReportListing listing, const QString& itemFolder)
{
    setCaption(m_reportView, caption);
    // Kept for wornUpdate, which reads a section's file from this folder again.
    m_reportFolder = itemFolder;
    ReportListing previous = m_report->setListing(std::move(listing));
    // A new report is seen from its top, whatever part of the last one was in view.
    m_reportView->scrollToTop();
    m_slotView->hide();
    m_reportView->show();
    coverInformation(m_reportView);
    return previous;
}

// Works out the new worn places without touching a model or a view; showWorn puts them in. A list
// built for another class, or a slot list of another slot, gets no entry and so stays as it is.
ListArea::WornUpdate ListArea::wornUpdate(const CharacterClass& characterClass, int slotNumber,
                                          const QStringList& items) const
{
    WornUpdate update;
    const RatingContext& slotContext = m_slotList->context();
    if (slotContext.characterClass.number == characterClass.number && m_slotList->worn().slotNumber == slotNumber) {
        // Rated with the formulas and the effect bonus the list was made with, not those now in
        // force, so that the worn items compare with the lines beside them. The report's sections
        // are treated alike.
        update.slotList = rateWornSlot(slotNumber, items, m_slotList->file(), characterClass, slotContext.formulas,
                                       slotContext.withEffectBonus);
    }
    const RatingContext& reportContext = m_report->context();
    if (reportContext.characterClass.number != characterClass.number)
        return update;
    const QStringList& files = m_report->report().files;
    // The index is kept with the result because worn runs parallel to files and showWorn names the
    // section by it. Sections of other files, or without worn places, are passed over.
    for (qsizetype file = 0; file < files.size(); ++file) {
        if (!m_report->report().worn[file] || files[file] != slotNumbered(slotNumber).fileName)
            continue;
        // The report keeps no file's lines: the one file is read again for its worn items' records.
        const Result<TextLines> lines = readTextFile(QDir(m_reportFolder).filePath(files[file]));
        // A file that cannot be read adds nothing, and its section goes on showing the worn places
        // it had.
        if (lines)
            update.reportSections.append({file, rateWornSlot(slotNumber, items, lines.value(), characterClass,
                                                             reportContext.formulas, reportContext.withEffectBonus)});
    }
    return update;
}

void ListArea::showWorn(WornUpdate update)
{
    if (update.slotList) {
        // The caption label is shared, so the slot's warnings go there only while the slot list is
        // the one shown. They are made before the worn places are moved into the model.
        if (!m_slotView->isHidden())
            m_captionNotes->setNotes(CaptionNotes::Topic::MissingWornItems, missingWarnings(*update.slotList));
        m_slotList->setWorn(std::move(*update.slotList));
    }
    for (auto& [file, worn] : update.reportSections)
        m_report->setWorn(file, std::move(worn));
}

void ListArea::compareFormulas(const FormulaTexts& now)
{
    QString remedy;
    bool stale = false;
    // isHidden asks whether the list itself was hidden; isVisible would also be false while the
    // whole window is not shown.
    if (!m_slotView->isHidden()) {
        remedy = u"Load Slot items"_s;
        stale = m_slotList->context().formulas != now;
    } else if (!m_reportView->isHidden()) {
        remedy = u"Best Items for this Char"_s;
        stale = m_report->context().formulas != now;
    } else {
        // Only the information list is shown, and its text is not made from formulas.
        return;
    }
    m_captionNotes->setNotes(
        CaptionNotes::Topic::StaleList,
        stale ? QStringList{u"The formulas changed after this list was made; %1 rates it again"_s.arg(remedy)}
              : QStringList());
}

void ListArea::focusMenuLine()
{
    // The persistent index follows its row when the model changes and turns invalid when the row
    // is gone or the model is reset; then the focus stays where it is.
    if (!m_menuList || m_menuList->isHidden() || !m_menuLine.isValid())
        return;
    m_menuList->setFocus();
    // The current line only: a selection would load the line into the editor over what it holds.
    m_menuList->selectionModel()->setCurrentIndex(m_menuLine, QItemSelectionModel::NoUpdate);
}

QStringList ListArea::printableLines() const
{
    return m_reportView->isHidden() ? m_slotList->lines() : m_report->lines();
}

QString ListArea::slotRecord(int row) const
{
    return m_slotList->record(row);
}

std::optional<std::pair<CharacterClass, int>> ListArea::shownSlot() const
{
    if (m_slotView->isHidden())
        return std::nullopt;
    // Both come from the listing itself, so they tell what the list was built for even if another
    // class or slot has been chosen since.
    return std::pair(m_slotList->context().characterClass, m_slotList->worn().slotNumber);
}

void ListArea::makeLineCurrent(qsizetype fileLine)
{
    for (int row = 0; row < m_slotList->rowCount(); ++row) {
        if (m_slotList->fileLine(row) != fileLine)
            continue;
        const QModelIndex line = m_slotList->index(row);
        // NoUpdate leaves the selection alone, as a selection would emit rankedLineSelected and
        // load the line. The current line is set before the focus, since a list without one makes
        // its first line current on getting the focus. If no row is of that file line, nothing
        // changes.
        m_slotView->selectionModel()->setCurrentIndex(line, QItemSelectionModel::NoUpdate);
        m_slotView->scrollTo(line);
        m_slotView->setFocus();
        return;
    }
}

void ListArea::loadCurrentLine()
{
    const QModelIndex current = m_slotView->currentIndex();
    if (!current.isValid())
        return;
    // A line not yet selected is loaded by its selection.
    if (m_slotView->selectionModel()->isSelected(current))
        emit rankedLineSelected(current.row());
    else
        m_slotView->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

void ListArea::showSelectedLine()
{
    const QModelIndexList selected = m_slotView->selectionModel()->selectedIndexes();
    // A selection that was merely cleared also arrives here, and it loads nothing.
    if (!selected.isEmpty())
        emit rankedLineSelected(selected.first().row());
}

QModelIndex ListArea::keyboardLine(QListView* list) const
{
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    // The report list allows no selection, so there it is the current line that counts.
    return selected.isEmpty() ? list->currentIndex() : selected.first();
}

bool ListArea::explainFocusedLine()
{
    for (QListView* list : {m_slotView, m_reportView}) {
        if (!list->isVisible() || !list->hasFocus())
            continue;
        const QModelIndex index = keyboardLine(list);
        const QString tip = index.data(Qt::ToolTipRole).toString();
        if (!tip.isEmpty())
            showExplanation(ExplainTitle, tip);
        // True as soon as one of the lists has the focus, even when its line has no tooltip and no
        // box opens.
        return true;
    }
    return false;
}

void ListArea::showExplanation(const QString& title, const QString& text)
{
    if (!m_explanation)
        m_explanation = new ExplanationBox(qobject_cast<QWidget*>(parent()));
    m_explanation->showText(title, text);
}

// Writes fileLine only for a ranked line and leaves it alone otherwise, so callers set it to -1
// beforehand. The worn places are not the caller's own; the menu entries keep copies, not this
// pointer.
const WornSlot* ListArea::wornBeside(QListView* list, int row, qsizetype* fileLine) const
{
    if (row < 0)
        return nullptr;
    if (list == m_slotView) {
        *fileLine = m_slotList->fileLine(row);
        return &m_slotList->worn();
    }
    if (!m_report->ranked(row))
        return nullptr;
    *fileLine = m_report->report().lines[row].ranked->line;
    return m_report->wornBeside(row);
}

LineMenuContext ListArea::menuContext(QListView* list, int row) const
{
    LineMenuContext line;
    line.reportLine = list == m_reportView;
    // The class is the one the list was built for, which need not be the one now chosen in the
    // class frame.
    line.characterClass = (line.reportLine ? m_report->context() : m_slotList->context()).characterClass;
    if (line.reportLine)
        line.race = m_report->report().race;
    if (const WornSlot* worn = wornBeside(list, row, &line.fileLine))
        line.slotNumber = worn->slotNumber;
    if (row >= 0 && list == m_slotView) {
        line.item = m_slotList->itemName(row);
    } else if (row >= 0 && m_report->ranked(row)) {
        line.fileLine = m_report->report().lines[row].ranked->line;
        line.item = recordName(m_report->record(row)).toString();
    }
    return line;
}

void ListArea::openLineMenu(QListView* list, const QModelIndex& index, const QPoint& globalPos, bool byKeyboard)
{
    // The one menu is built anew on each opening. The list and the line are remembered for
    // focusMenuLine, which is of use after the menu has closed.
    m_lineMenu->clear();
    m_menuList = list;
    m_menuLine = index;
    const int row = index.isValid() ? index.row() : -1;
    const LineMenuContext line = menuContext(list, row);
    qsizetype fileLine = -1;
    const WornSlot* worn = wornBeside(list, row, &fileLine);
    const bool hasItem = !line.item.isEmpty();

    // Read now and copied into the entry, so the explanation is of the line as it was when the
    // menu opened.
    const QString tip = hasItem ? index.data(Qt::ToolTipRole).toString() : QString();
    QAction* explain = m_lineMenu->addAction(ExplainTitle, this, [this, tip] { showExplanation(ExplainTitle, tip); });
    explain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    explain->setEnabled(hasItem);
    m_lineMenu->addSeparator();
    addWornEntries(line, worn);
    m_lineMenu->addSeparator();
    addWindowEntries(line);
    addStateEntries(list, line, worn);
    // The sections are parted by one separator, and none ends the menu.
    if (!m_lineMenu->actions().isEmpty() && m_lineMenu->actions().last()->isSeparator())
        m_lineMenu->removeAction(m_lineMenu->actions().last());
    // popup returns at once, before an entry is chosen, so the entries hold copies of what they
    // need instead of references to the locals here.
    m_lineMenu->popup(globalPos);
    if (byKeyboard)
        activateFirstEntry(m_lineMenu);
}

void ListArea::addWornEntries(const LineMenuContext& line, const WornSlot* worn)
{
    // Beside worn places exactly one of the two entries is enabled: "Take this item off" on a line
    // that is worn, "Wear" on one that is not. Without them, as on a header, both are greyed and
    // the slot of -1 is never sent.
    const bool isWorn = worn && worn->isWornLine(line.fileLine);
    const CharacterClass& characterClass = line.characterClass;
    // A report can outlive a change of the chosen class. The entry then names the class it would
    // dress, so that the wrong character is not changed unawares.
    const QString wearText = line.reportLine && characterClass.number != m_choices.selectedClass().number
                                 ? u"Wear this item for %1"_s.arg(characterClass.name)
                                 : u"Wear this item"_s;
    const int slot = worn ? worn->slotNumber : -1;
    const QList<WornPlace> places = worn ? worn->places : QList<WornPlace>();
    addWornAction(wearText, {WornRequest::Kind::Wear, characterClass, slot, line.item, places}, worn && !isWorn);
    addWornAction(u"Take this item off"_s, {WornRequest::Kind::TakeOff, characterClass, slot, line.item, places},
                  isWorn);
    QAction* undo = m_lineMenu->addAction(menuText(m_undo.entryText()), this, &ListArea::undoRequested);
    // Shown beside the entry; while a list has the focus, the shortcut made in the constructor
    // answers the keys.
    undo->setShortcut(QKeySequence::Undo);
    undo->setEnabled(m_undo.last().has_value());
}

void ListArea::addWindowEntry(LineMenuEntry entry)
{
    m_windowEntries.append(std::move(entry));
}

void ListArea::addWindowEntries(const LineMenuContext& line)
{
    for (const LineMenuEntry& entry : std::as_const(m_windowEntries)) {
        // The function and the line are copied into the action, so it does not depend on the list
        // of entries staying unchanged.
        QAction* action = m_lineMenu->addAction(entry.text, this, [open = entry.open, line] { open(line); });
        action->setShortcut(entry.shortcut);
        action->setEnabled(!line.reportLine || entry.onReportLines);
    }
}

void ListArea::addStateEntries(QListView* list, const LineMenuContext& line, const WornSlot* worn)
{
    // Without window entries the menu already ends in a separator, and a second is not added. If
    // no state entry follows either, openLineMenu removes the last one. The "why" entry is always
    // there by now, so last() has an action to give.
    if (!m_lineMenu->actions().last()->isSeparator())
        m_lineMenu->addSeparator();
    // A worn item that no line of the list shows can still be taken off: one missing from the file,
    // and one the class may not use.
    if (worn) {
        const CharacterClass& characterClass = line.characterClass;
        for (const WornPlace& place : worn->places) {
            // The request carries the item's name unaltered; menuText is for the label alone, as a
            // cut name or a doubled "&" would not match the item. The shown places stay empty
            // because they only matter for what a wear replaces.
            const WornRequest takeOff{WornRequest::Kind::TakeOff, characterClass, worn->slotNumber, place.item, {}};
            if (place.isMissing()) {
                addWornAction(u"Take %1 off (missing from %2)"_s.arg(menuText(place.item),
                                                                     slotNumbered(worn->slotNumber).fileName),
                              takeOff);
            } else if (!place.isEmpty() && !place.usable) {
                // A place gets one entry at the most: missing is asked first, then an item that is
                // there but not usable. An empty or usable place gets none.
                addWornAction(u"Take %1 off (not usable by %2)"_s.arg(menuText(place.item), characterClass.name),
                              takeOff);
            }
        }
    }
    // Offered on header and empty lines too, since the warnings concern the whole slot. Their text
    // is copied as it stands when the menu opens.
    if (const QString warnings = m_captionNotes->text(); list == m_slotView && !warnings.isEmpty()) {
        m_lineMenu->addAction(CaptionTitle, this, [this, warnings] { showExplanation(CaptionTitle, warnings); });
    }
}

QAction* ListArea::addWornAction(const QString& text, WornRequest request, bool enabled)
{
    // The request is held by value until the entry is chosen; a greyed entry cannot be chosen and
    // emits nothing.
    QAction* action = m_lineMenu->addAction(text, this, [this, request] { emit wornChangeRequested(request); });
    action->setEnabled(enabled);
    return action;
}

} // namespace mv

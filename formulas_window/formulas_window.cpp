/*
 * Builds and runs the editing window over a shared FormulaSet, which holds the texts while the
 * fields only mirror them. Typing goes from a field into the set, and a change of the set comes
 * back through entryChanged to showEntry, which refreshes the field and its amber mark. One entry
 * index ties together a field, its place in m_fields and its text in the set. The controls come
 * into being on the first show, so code that touches them must run after buildControls. The mouse
 * and keyboard routes to a context menu all end in openMenu, and at most one file dialog is held
 * at a time.
 */
#include "formulas_window/formulas_window.h"

#include "core/app_folder.h"
#include "core/numbers.h"
#include "formulas_window/busy_formula_files.h"
#include "formulas_window/formula_file_dialog.h"
#include "formulas_window/formula_line_actions.h"
#include "widgets/accessibility.h"
#include "widgets/controls.h"
#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"
#include "widgets/object_names.h"
#include "widgets/shown_line.h"
#include "widgets/window_look.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace mv {

namespace nameOf = objectNames::formulas;

namespace {


// Places are in twips and step evenly: the field in column 2 of row 3 has its left edge at 1890 +
// 2 * 390 = 2670 and its top at 360 + 3 * 360 = 1440.
constexpr int GridLeft = 1890;
constexpr int GridTop = 360;
constexpr int ColumnStep = 390;
constexpr int RowStep = 360;
constexpr int FieldWidth = 375;
constexpr int FieldHeight = 285;

// Left edge and width of the caption above each stat column.
struct ColumnLabel {
    int x;
    int width;
};
// Written out because the last captions leave the even step: the final field starts at 1890 + 15 *
// 390 = 7740, while its caption starts at 7710 and is 60 twips wider, which keeps it centred over
// the field. An entry left out would compile as a caption of zero width.
constexpr std::array<ColumnLabel, StatColumnCount> ColumnLabels{{
    {1890, 375}, {2280, 375}, {2670, 375}, {3060, 375}, {3450, 375}, {3840, 375}, {4230, 375}, {4620, 375},
    {5010, 375}, {5400, 375}, {5790, 375}, {6180, 375}, {6570, 375}, {6960, 345}, {7320, 375}, {7710, 435},
}};

// The shared entries below the grid, each named after the label over it (formula::sharedEntryName).
struct SharedField {
    // The entry's index in the formula set, and so also its index in m_fields; the order of the
    // table does not matter.
    int index;
    int x;
    int y;
};
constexpr SharedField SharedFields[] = {
    {formula::effectEntry(1), 300, 6030},
    {formula::effectEntry(2), 690, 6030},
    {formula::effectEntry(3), 1080, 6030},
    {formula::MagicAmount, 1710, 6030},
    {formula::LoreAmount, 2340, 6030},
    {formula::NoDropAmount, 3060, 6030},
    {formula::NoRentAmount, 3780, 6030},
    {formula::PenaltyPerPound, 5010, 6030},
    {formula::WeaponRatio, 6510, 6000},
    {formula::WeaponOneHanded, 7320, 6000},
    {formula::WeaponTwoHanded, 7740, 6000},
};

// The horizontal alignment is centred or left, and wraps lets a long text break into lines. Labels
// marked weapons are hidden together with the weapon fields they describe.
struct SharedLabel {
    const char* text;
    ControlPlace place;
    bool centred;
    bool wraps;
    bool weapons;
};
// The position in this table numbers each label's object name, so a label inserted in the middle
// renames those after it. One label carries the digits for all three effect fields, spaced out to
// stand above them.
constexpr SharedLabel SharedLabels[] = {
    {"Effect", {360, 5580, 1065, 255}, true, false, false},
    {"1       2       3", {420, 5820, 945, 225}, false, false, false},
    {"Magic", {1560, 5760, 585, 255}, true, false, false},
    {"Lore", {2160, 5760, 675, 255}, true, false, false},
    {"No Drop", {2760, 5760, 915, 255}, true, false, false},
    {"No Rent", {3570, 5760, 825, 255}, true, false, false},
    {"Penalty for each pound over limit", {4650, 5580, 1155, 405}, false, true, false},
    {"Weapons", {6600, 5550, 1065, 255}, true, false, true},
    {"Dam/Dly Ratio", {6090, 5760, 1245, 255}, true, false, true},
    {"  1h     2h", {7320, 5760, 855, 255}, false, false, true},
};

const char* const Explanation =
    "Each number will be multiplied with the stat on the item. Weight works different. The number is the "
    "weight amount when penalties will be added. Formulas for Weapons,  Effect, Magic, Lore, No drop and No "
    "Rent are the same for each class. Different Formulas can be saved to reflect different settings for "
    "various levels and play styles.";

} // namespace

FormulasWindow::FormulasWindow(const QString& appFolder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_appFolder(appFolder)
    , m_formulas(formulas)
    , m_boxes(boxes)
{
    // CustomizeWindowHint drops the default title bar buttons, so the window has just those listed
    // above: minimise and close, but no maximise, in keeping with its fixed size.
    setObjectName(nameOf::Window);
    setWindowTitle(u"Morvandel Item Calculator - Calculation Formulas"_s);
    look::setWindowLook(this, look::GridFontPoints);
    access::markWindow(this);
    const QRect client = pixelRect({1500, 1875, 10515, 6540});
    setFixedSize(client.size());
    move(client.topLeft());
    // Made here and not in buildControls, so the copy and paste actions exist before any control
    // does.
    m_lineActions = new FormulaLineActions(this, m_formulas, m_boxes);
}

void FormulasWindow::setVisible(bool visible)
{
    // Both show() and hide() come through here. The close button doubles as the sign that the
    // controls exist, so they are built once, and hiding a window that was never shown builds
    // nothing.
    if (visible && !m_closeButton)
        buildControls();
    // Comes after the building because a child added to a window that is already visible stays
    // hidden until it is shown itself.
    QWidget::setVisible(visible);
}

void FormulasWindow::buildControls()
{
    // The order matters: filling, connecting and the focus order go through m_fields by index and
    // need every field to exist, and the focus order needs the buttons too. Filling reads the set
    // as it is now, so changes made before the first show are not lost although nothing was
    // connected yet.
    buildGrid();
    buildSharedRow();
    buildRightColumn();
    for (int index = 0; index < FormulaCount; ++index)
        showEntry(index, m_formulas.entry(index));
    connectFields();
    setFocusOrder();
}

FormulasWindow::~FormulasWindow()
{
    // The dialog was handed this window, so it goes while the window's own members still exist and
    // not later, in the base class's destructor.
    closeDialog();
}

void FormulasWindow::addField(int index, const ControlPlace& place, const QString& accessibleName)
{
    m_fields[index] = makeControl<QLineEdit>(this, indexedName(nameOf::Fields, index), place);
    m_fields[index]->setAccessibleName(accessibleName);
    // With this policy a right click on the field emits the signal connected below instead of
    // opening the line edit's own menu. Keys that ask for a menu are caught by the event filter.
    m_fields[index]->setContextMenuPolicy(Qt::CustomContextMenu);
    m_fields[index]->installEventFilter(this);
    connect(m_fields[index], &QWidget::customContextMenuRequested, this, [this, index](const QPoint& pos) {
        openFieldMenu(m_fields[index], m_fields[index]->mapToGlobal(pos));
    });
    look::fitNarrowBox(m_fields[index]);
    allowAnyLength(m_fields[index]);
    // Weapon fields are made and then hidden, not left out: the loops over FormulaCount use each
    // pointer without a null check.
    if (formula::isWeaponEntry(index))
        access::hideForGood(m_fields[index]);
}

QLabel* FormulasWindow::addLabel(const QString& name, const char* text, const ControlPlace& place, Qt::Alignment alignment)
{
    auto* label = makeControl<QLabel>(this, name, place, QString::fromLatin1(text));
    // Callers pass just the horizontal part; the text always starts at the top of its place.
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

void FormulasWindow::buildGrid()
{
    QFont rowFont = font();
    rowFont.setPointSizeF(9.75);
    for (const CharacterClass& characterClass : vocabulary::classes()) {
        // The row places the class on screen, while the entry index below is worked out from the
        // class's number; keep the two apart.
        const int row = characterClass.row();
        // The caption starts 30 twips below the top of its row's fields (390 against 360), which
        // brings its text nearer to the level of theirs.
        m_classLabels[row] = makeControl<QLabel>(this, indexedName(nameOf::ClassCaptions, row),
                                                 {210, 390 + RowStep * row, 1635, 255}, characterClass.name);
        m_classLabels[row]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_classLabels[row]->setFont(rowFont);
        for (int column = 0; column < StatColumnCount; ++column) {
            addField(formula::classEntry(characterClass.number, column),
                     {GridLeft + ColumnStep * column, GridTop + RowStep * row, FieldWidth, FieldHeight},
                     characterClass.name + u' ' + vocabulary::statCaption(column));
        }
    }
    for (int column = 0; column < StatColumnCount; ++column) {
        auto* label = makeControl<QLabel>(this, indexedName(nameOf::StatCaptions, column),
                                          {ColumnLabels[column].x, 120, ColumnLabels[column].width, 255},
                                          vocabulary::statCaption(column));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
}

void FormulasWindow::buildSharedRow()
{
    for (const SharedField& shared : SharedFields)
        addField(shared.index, {shared.x, shared.y, FieldWidth, FieldHeight}, formula::sharedEntryName(shared.index));
    int number = 0;
    for (const SharedLabel& shared : SharedLabels) {
        QLabel* label = addLabel(indexedName(nameOf::SharedCaptions, number++), shared.text, shared.place,
                                 shared.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        label->setWordWrap(shared.wraps);
        if (shared.weapons)
            access::hideForGood(label);
    }
}

void FormulasWindow::buildRightColumn()
{
    using Window = FormulasWindow;
    // Each row gives the object name, text, place, the member that holds the button and the slot
    // it calls. Close calls hide, so the window and its fields are kept for the next show.
    static constexpr ButtonRow<Window> Rows[] = {
        {nameOf::LoadFormulas, "Load Formulas", {8430, 120, 1875, 435}, &Window::m_loadButton, &Window::openLoadDialog},
        {nameOf::SaveFormulas, "Save Formulas", {8430, 630, 1875, 435}, &Window::m_saveButton, &Window::openSaveDialog},
        {nameOf::StandardFormulas, "Standard Formulas", {8430, 1350, 1875, 435}, &Window::m_standardButton, &Window::loadStandardFormulas},
        {nameOf::Close, "Close Formula Window", {8460, 5910, 1875, 435}, &Window::m_closeButton, &Window::hide},
    };
    makeButtons(this, Rows);

    m_explanation = addLabel(nameOf::Explanation, Explanation, {8430, 1980, 1845, 2775}, Qt::AlignLeft);
    m_explanation->setWordWrap(true);
    look::paintBackground(m_explanation, look::White);
}

void FormulasWindow::connectFields()
{
    for (int index = 0; index < FormulaCount; ++index) {
        // textEdited and not textChanged: it is emitted for the user's edits but not for setText.
        // Otherwise showing a long entry by its start would write that start back into the set and
        // lose the rest.
        connect(m_fields[index], &QLineEdit::textEdited, this,
                [this, index](const QString& text) { m_formulas.setEntry(index, text); });
    }
    connect(&m_formulas, &FormulaSet::entryChanged, this, &FormulasWindow::showEntry);
}

void FormulasWindow::setFocusOrder()
{
    QList<QWidget*> order{m_closeButton};
    for (int index = 0; index < FormulaCount; ++index) {
        // Hidden weapon fields are left out of the chain. The fields follow in the order of their
        // entry indexes, between the close button and the other three buttons.
        if (!formula::isWeaponEntry(index))
            order << m_fields[index];
    }
    order << m_loadButton << m_saveButton << m_standardButton;
    // Each call places one widget after another, so the pairs must be linked from first to last: a
    // to b, then b to c.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_closeButton->setFocus();
}

void FormulasWindow::showEntry(int index, const QString& text)
{
    QLineEdit* field = m_fields[index];
    // An entry longer than the lists show is shown by its start, as they show a line: laying out
    // megabytes freezes the window. It cannot be typed into, which would cut it to that start.
    const bool cut = text.size() > shown_line::Limit;
    const QString shown = cut ? shown_line::cutToStart(text) : text;
    // Typing has already set the field; only a change from elsewhere (a load) is shown.
    if (field->text() != shown) {
        // setText drops the field's undo history and moves the cursor to the end, which would
        // disturb someone typing; hence the comparison before it.
        field->setText(shown);
        // Narrow fields show a text's start, where its sign stands.
        field->setCursorPosition(0);
    }
    // Set on each call, so a field that was locked for a long entry can be typed into again once a
    // shorter one arrives.
    field->setReadOnly(cut);
    // Runs even when the field's text was left alone, since typing a single character can turn a
    // number into something else or back.
    markField(index);
}

void FormulasWindow::markField(int index)
{
    // A field whose text is no number is shown in amber, so a typing slip is seen before it is rated.
    QLineEdit* field = m_fields[index];
    // The entry, not the field: a long one shows only its start.
    // A screen reader hears it too.
    if (numbers::readStrict(m_formulas.entry(index))) {
        // An empty palette removes the field's own colours, so it takes those of its surroundings
        // again.
        field->setPalette(QPalette());
        field->setAccessibleDescription(QString());
    } else {
        look::fixColours(field, QPalette::Base, look::Amber);
        field->setAccessibleDescription(u"not a number"_s);
    }
}

void FormulasWindow::showWindow()
{
    show();
    raise();
    activateWindow();
}

void FormulasWindow::loadStandardFormulas()
{
    const QString path = standardFormulaPath(m_appFolder);
    const FormulaFileOutcome outcome = unlessOutOfMemory(path, u"load the formulas"_s, [&] {
        return loadFormulasWithProgress(m_formulas, path, u"Standard Formulas"_s, m_boxes);
    });
    // Success needs no refresh here, because the fields follow the set through entryChanged.
    if (outcome.failure)
        reportLoadError(*outcome.failure);
}

void FormulasWindow::contextMenuEvent(QContextMenuEvent* event)
{
    openMenu(new QMenu(this), event->globalPos());
}

void FormulasWindow::keyPressEvent(QKeyEvent* event)
{
    if (!opensContextMenu(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Without a focused child the menu opens at the middle of the window itself.
    const QWidget* focused = focusWidget() ? focusWidget() : this;
    openMenu(new QMenu(this), focused->mapToGlobal(focused->rect().center()));
}

bool FormulasWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && event->type() == QEvent::KeyPress && opensContextMenu(*static_cast<QKeyEvent*>(event))) {
        openFieldMenu(field, field->mapToGlobal(field->rect().bottomLeft()));
        // Consumes the key, so that neither the field nor the window's keyPressEvent opens a
        // second menu for it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FormulasWindow::openFieldMenu(QLineEdit* field, const QPoint& globalPos)
{
    // Qt leaves this new menu of editing commands to the caller to delete; openMenu sees to that.
    QMenu* menu = field->createStandardContextMenu();
    menu->addSeparator();
    openMenu(menu, globalPos);
}

void FormulasWindow::addWindowEntry(const QString& text, const QKeySequence& shortcut,
                                    const std::function<void()>& open)
{
    // The window owns the action but does not get it through addAction, so the shortcut set here
    // does not work in the window by itself.
    auto* entry = new QAction(text, this);
    entry->setShortcut(shortcut);
    entry->setShortcutVisibleInContextMenu(true);
    connect(entry, &QAction::triggered, this, open);
    m_windowEntries.append(entry);
}

void FormulasWindow::openMenu(QMenu* menu, const QPoint& globalPos)
{
    menu->setObjectName(nameOf::Menu);
    menu->addAction(m_lineActions->copyAction());
    menu->addAction(m_lineActions->pasteAction());
    if (!m_windowEntries.isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_windowEntries);
    }
    // popup returns at once, so the menu must delete itself. deleteLater waits until the menu has
    // finished with the click that closed it. The actions added above are not owned by the menu
    // and outlive it.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(globalPos);
}

void FormulasWindow::reportLoadError(const FileError& error)
{
    m_boxes.notify(error.message(), messageTitle::LoadError, MessageBoxes::Icon::Stop);
}

template <typename Dialog>
void FormulasWindow::openDialog()
{
    // The old dialog goes first, since m_dialog can hold one and would otherwise lose track of it.
    closeDialog();
    m_dialog = new Dialog(formulaFolder(m_appFolder), m_formulas, m_boxes, this);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void FormulasWindow::openLoadDialog()
{
    openDialog<LoadFormulasDialog>();
}

void FormulasWindow::openSaveDialog()
{
    openDialog<SaveFormulasDialog>();
}

void FormulasWindow::closeDialog()
{
    // m_dialog is a QPointer: it turns null by itself when the dialog is destroyed, here or
    // elsewhere, and deleting null does nothing, so repeated calls are harmless.
    delete m_dialog;
}

} // namespace mv

/*
 * Shows the formula set as a window of text fields, one for each entry, and keeps fields and set
 * in step both ways. Typing goes from a field into the set; a change made elsewhere, such as a
 * load, comes back through the set's entryChanged signal to showEntry. The constructor builds the
 * fields, fills and connects them, and only then loads the standard file. Closing merely hides the
 * window, so its fields and connections last until it is destroyed. The load and save dialogs are
 * separate windows, one at a time.
 */
#include "formulas_window/form2.h"

#include "core/numbers.h"
#include "formulas_window/formula_file_dialog.h"
#include "formulas_window/twips.h"
#include "formulas_window/window_look.h"
#include "main_window/message_boxes.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mv {

namespace {

// A field whose text is no number is shown in amber, so a typing slip is seen before it is rated.
const QColor NotANumber{255, 191, 0};

// Places and sizes in this file are in twips and are turned into pixels when the widgets are made.
// A step less the field's size is the gap: 390 - 375 leaves 15 between columns, 360 - 285 leaves
// 75 between rows.
constexpr int GridLeft = 1890;
constexpr int GridTop = 360;
constexpr int ColumnStep = 390;
constexpr int RowStep = 360;
constexpr int FieldWidth = 375;
constexpr int FieldHeight = 285;

// The weapon entries are kept and saved, but their fields and labels stay hidden.
bool isWeaponEntry(int index)
{
    // These three lie in the middle of the shared entries 224..234, so loops over all entries have
    // to ask here rather than stop early.
    return index >= 227 && index <= 229;
}

// Left edge and width of the caption above each stat column.
struct ColumnLabel {
    int x;
    int width;
};
// Written out rather than computed, because the last captions leave the grid's step: column 7
// stands at 1890 + 7 * 390 = 4620 like its fields, but column 15 at 7710, where its fields start
// at 7740, to fit a wider caption.
constexpr std::array<ColumnLabel, StatColumnCount> ColumnLabels{{
    {1890, 375}, {2280, 375}, {2670, 375}, {3060, 375}, {3450, 375}, {3840, 375}, {4230, 375}, {4620, 375},
    {5010, 375}, {5400, 375}, {5790, 375}, {6180, 375}, {6570, 375}, {6960, 345}, {7320, 375}, {7710, 435},
}};

QString statCaption(int column)
{
    // Searched by column, since a field's position in the table is its box: column 7 is found at
    // box 8, "Wgt". A column no field has gives an empty caption.
    for (const Field& field : vocabulary::fields()) {
        if (field.statColumn == column)
            return field.caption;
    }
    return {};
}

// The shared entries below the grid.
struct SharedField {
    int index;
    int x;
    int y;
};
// The first value is the entry's index in the formula set. Together with the 14 * 16 = 224 fields
// of the grid, these eleven make up the window's fields.
constexpr SharedField SharedFields[] = {
    {224, 300, 6030},  {225, 690, 6030},  {226, 1080, 6030}, {230, 1710, 6030},
    {231, 2340, 6030}, {232, 3060, 6030}, {233, 3780, 6030}, {234, 5010, 6030},
    {227, 6510, 6000}, {228, 7320, 6000}, {229, 7740, 6000},
};

struct SharedLabel {
    const char* text;
    int x;
    int y;
    int width;
    int height;
    bool centred;
    bool weapons;
};
// The position in this list becomes the number in the label's object name, so "Weapons" is
// Label3(7); a label put in between would rename those after it.
constexpr SharedLabel SharedLabels[] = {
    {"Effect", 360, 5580, 1065, 255, true, false},
    {"1       2       3", 420, 5820, 945, 225, false, false},
    {"Magic", 1560, 5760, 585, 255, true, false},
    {"Lore", 2160, 5760, 675, 255, true, false},
    {"No Drop", 2760, 5760, 915, 255, true, false},
    {"No Rent", 3570, 5760, 825, 255, true, false},
    {"Penalty for each pound over limit", 4650, 5580, 1155, 405, false, false},
    {"Weapons", 6600, 5550, 1065, 255, true, true},
    {"Dam/Dly Ratio", 6090, 5760, 1245, 255, true, true},
    {"  1h     2h", 7320, 5760, 855, 255, false, true},
};

struct Button {
    const char* name;
    const char* caption;
    int x;
    int y;
};
constexpr int ButtonWidth = 1875;
constexpr int ButtonHeight = 435;
// buildRightColumn takes these by position and ties each to its own action, so the order must stay
// as it is.
constexpr Button Buttons[] = {
    {"Command1", "Load Formulas", 8430, 120},
    {"Command2", "Save Formulas", 8430, 630},
    {"Command3", "Standard Formulas", 8430, 1350},
    {"Command4", "Close Formula Window", 8460, 5910},
};

const char* const Explanation =
    "Each number will be multiplied with the stat on the item. Weight works different. The number is the "
    "weight amount when penalties will be added. Formulas for Weapons,  Effect, Magic, Lore, No drop and No "
    "Rent are the same for each class. Different Formulas can be saved to reflect different settings for "
    "various levels and play styles.";

QString indexed(const char* array, int index)
{
    // Gives names in the form "Text1(5)".
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

} // namespace

Form2::Form2(const QString& appFolder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_appFolder(appFolder)
    , m_formulas(formulas)
    , m_boxes(boxes)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Morvandel Item Calculator - Calculation Formulas"));
    look::setBackColour(this, look::BackColour);
    setFixedSize(QSize(twipsToPixels(10515), twipsToPixels(6540)));
    move(QPoint(twipsToPixels(1500), twipsToPixels(1875)));

    buildGrid();
    buildSharedRow();
    buildRightColumn();
    // The set may hold texts already, and entryChanged tells only of later changes, so the fields
    // are filled by hand once. From here on each index below FormulaCount needs its field, as
    // Text1 is used without a check.
    for (int index = 0; index < FormulaCount; ++index)
        showEntry(index, m_formulas.entry(index));
    connectFields();
    setFocusOrder();

    // Comes after connectFields, so that what the load changes reaches the fields through the
    // signal. A failure is kept rather than shown, for reportCreationLoad to tell when the owner
    // of the window calls it.
    m_creationLoad = loadFormulaFile(m_formulas, standardFormulaPath(m_appFolder));
}

Form2::~Form2()
{
    // The dialog is not made as a child of this window, so Qt would not delete it along with the
    // window.
    closeDialog();
}

void Form2::reportCreationLoad()
{
    if (m_creationLoad)
        reportLoadError(*m_creationLoad);
}

QLineEdit* Form2::addField(int index, const QRect& place)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(indexed("Text1", index));
    field->setGeometry(place);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Filed under the entry's index, not in the order of creation; the shared fields are made in
    // another order than their numbers.
    Text1[index] = field;
    return field;
}

QLabel* Form2::addLabel(const QString& name, const QString& text, const QRect& place, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(place);
    // Callers choose only the horizontal side, and the text starts at the top.
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

void Form2::buildGrid()
{
    QFont rowFont = font();
    rowFont.setPointSizeF(9.75);
    for (int row = 0; row < ClassCount; ++row) {
        Label1[row] = addLabel(indexed("Label1", row), vocabulary::classes()[row].name,
                               pixelRect({210, 390 + RowStep * row, 1635, 255}), Qt::AlignLeft);
        Label1[row]->setFont(rowFont);
        for (int column = 0; column < StatColumnCount; ++column) {
            // Class numbers start at 1 while rows start at 0, hence row + 1. The last row begins
            // at 360 + 13 * 360 = 5040, which keeps it clear of the labels below.
            addField(formula::classEntry(row + 1, column),
                     pixelRect({GridLeft + ColumnStep * column, GridTop + RowStep * row, FieldWidth, FieldHeight}));
        }
    }
    for (int column = 0; column < StatColumnCount; ++column) {
        const ColumnLabel& label = ColumnLabels[column];
        addLabel(indexed("Label2", column), statCaption(column), pixelRect({label.x, 120, label.width, 255}),
                 Qt::AlignHCenter);
    }
}

void Form2::buildSharedRow()
{
    for (const SharedField& shared : SharedFields) {
        QLineEdit* field = addField(shared.index, pixelRect({shared.x, shared.y, FieldWidth, FieldHeight}));
        // The weapon fields are made even though hidden, because the loops over all entries reach
        // into them too.
        field->setVisible(!isWeaponEntry(shared.index));
    }
    int number = 0;
    for (const SharedLabel& shared : SharedLabels) {
        QLabel* label = addLabel(indexed("Label3", number++), QString::fromLatin1(shared.text),
                                 pixelRect({shared.x, shared.y, shared.width, shared.height}),
                                 shared.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        label->setWordWrap(true);
        label->setVisible(!shared.weapons);
    }
}

void Form2::buildRightColumn()
{
    auto addButton = [this](const Button& button) {
        auto* pushButton = new QPushButton(QString::fromLatin1(button.caption), this);
        pushButton->setObjectName(QLatin1String(button.name));
        pushButton->setGeometry(pixelRect({button.x, button.y, ButtonWidth, ButtonHeight}));
        return pushButton;
    };
    Command1 = addButton(Buttons[0]);
    Command2 = addButton(Buttons[1]);
    Command3 = addButton(Buttons[2]);
    Command4 = addButton(Buttons[3]);
    connect(Command1, &QPushButton::clicked, this, &Form2::openLoadDialog);
    connect(Command2, &QPushButton::clicked, this, &Form2::openSaveDialog);
    connect(Command3, &QPushButton::clicked, this, &Form2::loadStandardFormulas);
    connect(Command4, &QPushButton::clicked, this, &QWidget::hide);

    Label4 = addLabel(QStringLiteral("Label4"), QString::fromLatin1(Explanation), pixelRect({8430, 1980, 1845, 2775}),
                      Qt::AlignLeft);
    Label4->setWordWrap(true);
    look::setBackColour(Label4, look::White);
}

void Form2::connectFields()
{
    for (int index = 0; index < FormulaCount; ++index) {
        // textEdited comes only from the user's typing, not from setText, so a text shown by
        // showEntry is not sent back to the set. The text is stored as typed, even when it is no
        // number.
        connect(Text1[index], &QLineEdit::textEdited, this,
                [this, index](const QString& text) { m_formulas.setEntry(index, text); });
        // textChanged comes for typing and for setText alike, so the colour follows either.
        connect(Text1[index], &QLineEdit::textChanged, this, [this, index] { markField(index); });
    }
    connect(&m_formulas, &FormulaSet::entryChanged, this, &Form2::showEntry);
}

void Form2::setFocusOrder()
{
    // The close button comes first and has the focus at the start; the fields follow in entry
    // order, without the hidden ones, and then the other buttons.
    QList<QWidget*> order{Command4};
    for (int index = 0; index < FormulaCount; ++index) {
        if (!isWeaponEntry(index))
            order << Text1[index];
    }
    order << Command1 << Command2 << Command3;
    // Each call places one widget after another, so the pairs must be joined from front to back to
    // form a single chain.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    Command4->setFocus();
}

void Form2::showEntry(int index, const QString& text)
{
    // Typing has already set the field; only a change from elsewhere (a load) is shown.
    if (Text1[index]->text() != text)
        Text1[index]->setText(text);
    // Needed even when the text was equal: setText is then skipped, no textChanged comes, and a
    // field not yet connected would stay unmarked.
    markField(index);
}

void Form2::markField(int index)
{
    QLineEdit* field = Text1[index];
    // Starts from an empty palette each time, so a field that holds a number again loses the amber
    // and returns to the colour it inherits.
    QPalette palette;
    if (!numbers::readStrict(field->text()))
        palette.setColor(QPalette::Base, NotANumber);
    field->setPalette(palette);
}

void Form2::showWindow()
{
    show();
    // show alone does nothing for a window that is visible but lies behind others.
    raise();
    activateWindow();
}

void Form2::closeEvent(QCloseEvent* event)
{
    // The event is refused so that the window is hidden instead of closed, just as the Close
    // button does it; showWindow can bring it back with its fields as they were.
    event->ignore();
    hide();
}

void Form2::loadStandardFormulas()
{
    if (const Status failure = loadFormulaFile(m_formulas, standardFormulaPath(m_appFolder)))
        reportLoadError(*failure);
}

void Form2::reportLoadError(const FileError& error)
{
    m_boxes.notify(error.message(), QStringLiteral("Load Error"), MessageBoxes::Icon::Stop);
}

template <typename Dialog>
void Form2::openDialog()
{
    // The earlier dialog goes first, whichever kind it is, so a load and a save dialog are not
    // open together.
    closeDialog();
    m_dialog = new Dialog(formulaFolder(m_appFolder), m_formulas, m_boxes);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void Form2::openLoadDialog()
{
    openDialog<Form4>();
}

void Form2::openSaveDialog()
{
    openDialog<Form3>();
}

void Form2::closeDialog()
{
    delete m_dialog;
}

} // namespace mv

#include "formulas_window/formula_file_dialog.h"

#include "core/app_folder.h"
#include "core/formula_set.h"
#include "core/native_files.h"
#include "formulas_window/busy_formula_files.h"
#include "widgets/accessibility.h"
#include "widgets/controls.h"
#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"
#include "widgets/object_names.h"
#include "widgets/window_look.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace mv {

// The dialog's names, apart from the formulas window's nameOf that the layer's other files use.
namespace dialogNameOf = objectNames::formulaFile;

namespace {

using Control = FormulaFileDialog::Control;

const FormulaFileDialog::Look SaveLook{
    dialogNameOf::SaveWindow, "Save", "Save Formulas", "Save", 0, messageTitle::SaveError,
    "Please choose a Formula filename",
    {Control::Name, Control::Action, Control::List, Control::Cancel},
};
const FormulaFileDialog::Look LoadLook{
    dialogNameOf::LoadWindow, "Load Formula", "Load Formulas", "Load", 60, messageTitle::LoadError,
    "Please use valid Formula filename",
    {Control::Cancel, Control::List, Control::Action, Control::Name},
};

} // namespace

FormulaFileDialog::FormulaFileDialog(const Look& look, const QString& folder, FormulaSet& formulas,
                                     MessageBoxes& boxes, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_look(look)
    , m_folder(folder)
    , m_formulas(formulas)
    , m_boxes(boxes)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(look.objectName);
    setWindowTitle(QString::fromLatin1(look.caption));
    look::setWindowLook(this, look::WindowFontPoints);
    access::markDialog(this);
    const QRect client = pixelRect({4125, 3750, 4065, 1860});
    setFixedSize(client.size());
    move(client.topLeft());

    const int top = look.top;
    m_nameBox = makeControl<QLineEdit>(this, dialogNameOf::Name, {90, 90 + top, 2055, 315});
    m_nameBox->setAccessibleName(u"Formula file name"_s);
    m_suffixLabel = makeControl<QLabel>(this, dialogNameOf::Suffix, {2160, 120 + top, 495, 285},
                                        FormulaFileSuffix.toString());
    m_suffixLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont labelFont = font();
    labelFont.setPointSize(12);
    m_suffixLabel->setFont(labelFont);
    m_fileList = makeControl<QListWidget>(this, dialogNameOf::Files, {90, 480 + top, 2055, 1230});
    m_fileList->setAccessibleName(u"Formula files"_s);
    m_actionButton = makeControl<QPushButton>(this, dialogNameOf::Action, {2790, 120 + top, 1155, 315},
                                              QString::fromLatin1(look.action));
    m_cancelButton = makeControl<QPushButton>(this, dialogNameOf::Cancel, {2790, 480 + top, 1155, 315}, u"Cancel"_s);

    fillFileList();
    setFocusOrder();
    // The selection, not the current row: tabbing into the list makes a row current without choosing it,
    // and must not overwrite a typed name.
    connect(m_fileList, &QListWidget::itemSelectionChanged, this, &FormulaFileDialog::takeChosenName);
    connect(m_actionButton, &QPushButton::clicked, this, &FormulaFileDialog::runAction);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void FormulaFileDialog::fillFileList()
{
    // A missing folder lists nothing; a save into it then reports why it cannot be written.
    // By the names' own bytes, so that a name that is not UTF-8 is listed and opens again.
    m_fileList->addItems(visibleFileNamesEndingIn(m_folder, FormulaFileSuffix));
}

void FormulaFileDialog::setFocusOrder()
{
    // In the order of the Control values.
    const std::array<QWidget*, 4> controls{m_nameBox, m_actionButton, m_fileList, m_cancelButton};
    const auto& order = m_look.focusOrder;
    // The Control values serve as indexes into the array above, so that array and the enumeration
    // must change together. Pairs are joined from the front, which makes one chain.
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(controls[std::size_t(order[i - 1])], controls[std::size_t(order[i])]);
    controls[std::size_t(order.front())]->setFocus();
}

void FormulaFileDialog::keyPressEvent(QKeyEvent* event)
{
    // The name box, the list and the buttons leave these keys to the dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a focused button presses that button, so on Cancel it cancels. From the name
        // box or the list, or with no focus at all, it runs the action.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            m_actionButton->click();
        return;
    case Qt::Key_Escape:
        // Goes through the button, so Escape and Cancel cannot come to differ.
        m_cancelButton->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void FormulaFileDialog::takeChosenName()
{
    const QList<QListWidgetItem*> chosen = m_fileList->selectedItems();
    // Clearing the selection also raises the signal; the name in the box then stays.
    if (chosen.isEmpty())
        return;
    const QString entry = chosen.front()->text();
    // The box holds the name without the suffix, which runAction adds again. Letter case is
    // ignored because the list does so too: "UPPER.FOR" gives "UPPER".
    m_nameBox->setText(entry.left(entry.indexOf(FormulaFileSuffix, 0, Qt::CaseInsensitive)));
}

void FormulaFileDialog::runAction()
{
    const QString name = m_nameBox->text();
    const QString title = m_look.errorTitle;
    if (name.trimmed().isEmpty()) {
        m_boxes.notify(QString::fromLatin1(m_look.emptyNameText), title, MessageBoxes::Icon::Stop);
        return;
    }
    if (leavesFormulaFolder(name)) {
        m_boxes.notify(LeavesFormulaFolderText.toString(), title, MessageBoxes::Icon::Stop);
        return;
    }
    // The list ignores letter case: "UPPER.FOR" is listed, and is the file a load or a save of "upper" means.
    const QString path = pathIgnoringCase(m_folder, name + FormulaFileSuffix.toString());
    const QString doing = QString::fromLatin1(m_look.action).toLower() + u" the formulas"_s;
    const FormulaFileOutcome outcome = unlessOutOfMemory(path, doing, [&] { return act(path); });
    // Cancelled: the dialog stays as it was, its name kept, to be tried again or closed.
    if (outcome.cancelled)
        return;
    if (outcome.failure) {
        m_boxes.notify(outcome.failure->message(), title, MessageBoxes::Icon::Stop);
        return;
    }
    close();
}

SaveFormulasDialog::SaveFormulasDialog(const QString& folder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* owner)
    : FormulaFileDialog(SaveLook, folder, formulas, boxes, owner)
{
}

FormulaFileOutcome SaveFormulasDialog::act(const QString& path)
{
    return saveFormulasWithProgress(formulas(), path, command(), boxes());
}

LoadFormulasDialog::LoadFormulasDialog(const QString& folder, FormulaSet& formulas, MessageBoxes& boxes, QWidget* owner)
    : FormulaFileDialog(LoadLook, folder, formulas, boxes, owner)
{
}

FormulaFileOutcome LoadFormulasDialog::act(const QString& path)
{
    return loadFormulasWithProgress(formulas(), path, command(), boxes());
}

} // namespace mv

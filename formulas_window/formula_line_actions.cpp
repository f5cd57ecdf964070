/*
 * Carries the formula set over the clipboard as one line of text. Copying writes the current
 * entries with a name taken from the loaded file. Pasting reads a line, lists the entries that
 * differ, asks over that table and only then sets the entries, so until the user agrees the set is
 * untouched.
 */
#include "formulas_window/formula_line_actions.h"

#include "core/app_folder.h"
#include "core/formula_names.h"
#include "core/formula_set.h"
#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"
#include "widgets/object_names.h"
#include "widgets/shown_line.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

namespace nameOf = objectNames::formulas;

QAction* makeAction(QWidget* window, QLatin1StringView name, const QString& text, QKeyCombination keys)
{
    auto* action = new QAction(text, window);
    action->setObjectName(name);
    action->setShortcut(QKeySequence(keys));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    // A shortcut works only once its action is added to a widget; with WindowShortcut it then
    // fires wherever in that window the focus is.
    window->addAction(action);
    return action;
}

} // namespace

// The window is the parent of this object and of both actions, so they are destroyed with it;
// formulas and boxes are only referenced and must outlive them.
FormulaLineActions::FormulaLineActions(QWidget* window, FormulaSet& formulas, MessageBoxes& boxes)
    : QObject(window)
    , m_formulas(formulas)
    , m_boxes(boxes)
{
    m_copy = makeAction(window, nameOf::CopyLine, u"Copy formula set as text"_s, Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    m_paste = makeAction(window, nameOf::PasteLine, u"Paste formula set from text..."_s, Qt::CTRL | Qt::SHIFT | Qt::Key_V);
    connect(m_copy, &QAction::triggered, this, &FormulaLineActions::copyLine);
    connect(m_paste, &QAction::triggered, this, &FormulaLineActions::pasteLine);
}

// A copied line carries the name of the formula file last loaded or saved; the standard file's, none.
QString FormulaLineActions::setName() const
{
    const QString& path = m_formulas.loadedFile();
    const QString fileName = QFileInfo(path).fileName();
    const QString standard = QFileInfo(standardFormulaPath({})).fileName();
    // The empty path is tested first, since chopped may not cut more than the name holds. It cuts
    // by length, whatever the letter case: "UPPER.FOR" gives "UPPER".
    return path.isEmpty() || fileName.compare(standard, Qt::CaseInsensitive) == 0
               ? QString()
               : fileName.chopped(FormulaFileSuffix.size());
}

void FormulaLineActions::copyLine()
{
    const Result<QString, FormulaLineError> line = writeFormulaLine(m_formulas.entries(), setName());
    if (!line) {
        m_boxes.notify(line.error().message, messageTitle::CopyError, MessageBoxes::Icon::Stop);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(line.value());
    // X11 keeps a second clipboard, pasted with the middle button; platforms without one skip
    // this.
    if (clipboard->supportsSelection())
        clipboard->setText(line.value(), QClipboard::Selection);
}

void FormulaLineActions::pasteLine()
{
    const Result<FormulaLine, FormulaLineError> read = readFormulaLine(QGuiApplication::clipboard()->text());
    if (!read) {
        m_boxes.notify(read.error().message, messageTitle::PasteError, MessageBoxes::Icon::Stop);
        return;
    }
    const FormulaLine& line = read.value();
    const TableRows table = changes(line.texts);
    if (table.rows.isEmpty()) {
        m_boxes.notify(u"The line holds the set as it is; nothing changes."_s, messageTitle::PasteFormulaSet, MessageBoxes::Icon::Information);
        return;
    }
    if (m_boxes.askOkCancelOver(changesText(line), messageTitle::PasteFormulaSet, table))
        m_formulas.setEntries(line.texts);
}

QString FormulaLineActions::changesText(const FormulaLine& line) const
{
    // Counted apart from the table, whose heading is a row too: 2 edits and 3 entries going back
    // to built-in make 6 rows but "5 entries".
    int count = 0;
    for (int index = 0; index < FormulaCount; ++index)
        count += line.texts[size_t(index)] != m_formulas.entry(index) ? 1 : 0;
    const QString entries = count == 1 ? u"1 entry"_s : u"%1 entries"_s.arg(count);
    if (line.name.isEmpty())
        return u"The line changes %1 of the formula set:"_s.arg(entries);
    // Both values go into one arg call, so a "%2" inside the pasted name stays plain text.
    return u"The line holds the formula set \"%1\". It changes %2:"_s.arg(shown_line::cutToStart(line.name), entries);
}

// Each entry that changes, by its caption, with its text now and the line's; those the line sets back to
// the built-in text come last, under a heading of their own, so that a player sees which edits go.
TableRows FormulaLineActions::changes(const FormulaTexts& pasted) const
{
    TableRows table{{u"Entry"_s, u"Old text"_s, u"New text"_s}, {}};
    QList<QStringList> backToBuiltIn;
    for (int index = 0; index < FormulaCount; ++index) {
        const QString& now = m_formulas.entry(index);
        const QString& next = pasted[size_t(index)];
        if (now == next)
            continue;
        const QStringList row{formula_names::caption(index), now, next};
        if (next == builtInFormulas()[size_t(index)])
            backToBuiltIn << row;
        else
            table.rows << row;
    }
    if (!backToBuiltIn.isEmpty()) {
        // The heading is a row of one cell, added only when entries follow it, so equal sets give
        // no rows at all, which is how pasteLine knows that nothing changes.
        table.rows << QStringList{u"back to the built-in value: %1 entries"_s.arg(backToBuiltIn.size())};
        table.rows << backToBuiltIn;
    }
    return table;
}

} // namespace mv

/*
 * Drives the copy and paste entries of the formulas window through their shortcuts and context
 * menus, then checks the clipboard, the fields, the formula set and the message boxes. The init()
 * slot opens a new fixture and puts a known text on the clipboard; press() then sends a shortcut
 * to a control, and the fixture's scripted boxes record what the program said and answer what it
 * asked. An answer has to stand in boxes.answers before the key press, because the question comes
 * up while the key is handled. The menu tests open a context menu and read it with openMenu().
 */
#include "core/formula_set.h"
#include "formulas_window/formulas_window.h"
#include "tests/support/formulas_window_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"
#include "widgets/qt_message_boxes.h"
#include "widgets/shown_line.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace formulasName = mv::objectNames::formulas;
using namespace mv;

namespace {

// menusOfferBoth() compares these with the texts of the menu entries, so they must match the
// window's wording letter for letter.
const QString Copy = u"Copy formula set as text"_s;
const QString Paste = u"Paste formula set from text..."_s;

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

void setClipboard(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

// Replaces the field's text the way the user does, so that the edit signals fire.
void type(QLineEdit* field, const QString& text)
{
    // The selection makes the first typed character replace the old text. An empty text would type
    // nothing and leave the field as it was, so callers pass at least one character.
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

// The formulas window's "Copy formula set as text" and "Paste formula set from text...".
class FormulaLineMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<FormulasWindowFixture>();
        m_fixture->open();
        // A known text from the start lets copyRefusesWhatALineCannotCarry() see that a refused
        // copy leaves the clipboard alone.
        setClipboard(u"before"_s);
    }
    void cleanup() { m_fixture.reset(); }

    void copiesTheSetWithItsFileName();
    void copyRefusesWhatALineCannotCarry();
    void pasteShowsWhatChanges_data();
    void pasteShowsWhatChanges();
    void pasteOfTheSameSetChangesNothing();
    void pasteRefusesBadLine();
    void pasteCountsAsAnEdit();
    void previewShowsLongTextsByTheirStart();
    void menusOfferBoth_data();
    void menusOfferBoth();

private:
    QLineEdit* field(int index) const { return m_fixture->field(index); }
    // Ctrl+Shift and the key, with the focus on the control, as the user presses it in the window.
    void press(QWidget* on, Qt::Key key)
    {
        // Keyboard focus needs an active window, so the key is sent only after the window system
        // has activated this one.
        m_fixture->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_fixture->window));
        on->setFocus();
        QTest::keyClick(on, key, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // The entries of the formulas window's open menu, "-" for a separator, with their shortcuts.
    QStringList openMenu() const;
    std::unique_ptr<FormulasWindowFixture> m_fixture;
};

void FormulaLineMenuTest::copiesTheSetWithItsFileName()
{
    press(field(0), Qt::Key_C);
    // The line carries the entries that differ from the built-in values, so an untouched set gives
    // a line without entries.
    QCOMPARE(clipboardText(), u"(mvcalc-formulas 1: )"_s);

    type(field(0), u"+25"_s);
    type(field(formula::NoRentAmount), u"-40 %"_s);
    press(field(5), Qt::Key_C);
    // A blank and a percent sign inside an entry are written as %20 and %25, so "-40 %" becomes
    // "-40%20%25".
    QCOMPARE(clipboardText(), u"(mvcalc-formulas 1: WAR.STR=+25; NoRent=-40%20%25; )"_s);

    // The file last saved or loaded names the line; the standard file names none.
    m_fixture->save(u"Raid night"_s);
    press(m_fixture->window, Qt::Key_C);
    QCOMPARE(clipboardText(), u"(mvcalc-formulas 1 \"Raid night\": WAR.STR=+25; NoRent=-40%20%25; )"_s);
    QTest::mouseClick(m_fixture->button(m_fixture->window, formulasName::StandardFormulas), Qt::LeftButton);
    press(m_fixture->window, Qt::Key_C);
    // In this fixture the standard formulas equal the built-in values, so the entries leave the
    // line together with the name.
    QCOMPARE(clipboardText(), u"(mvcalc-formulas 1: )"_s);
    m_fixture->load(u"Raid night"_s);
    press(field(0), Qt::Key_C);
    QCOMPARE(clipboardText(), u"(mvcalc-formulas 1 \"Raid night\": WAR.STR=+25; NoRent=-40%20%25; )"_s);
    QCOMPARE(m_fixture->boxes.shown, QStringList());
}

void FormulaLineMenuTest::copyRefusesWhatALineCannotCarry()
{
    // The entry goes straight into the set, without typing. Its 1,001 characters are one more than
    // a line takes, and the whole copy is refused, not just this entry.
    m_fixture->set().setEntry(formula::classEntry(2, 7), QString(1001, u'5'));
    press(field(0), Qt::Key_C);
    QCOMPARE(m_fixture->boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(
                 u"Copy Error"_s, MessageBoxes::Icon::Stop,
                 u"The entry MNK.Wgt (Monk Wgt) is longer than 1,000 characters, more than a line holds."_s)});
    QCOMPARE(clipboardText(), u"before"_s);
}

void FormulaLineMenuTest::pasteShowsWhatChanges_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// The user's own edits the line leaves out go back to the built-in value, listed apart.
void FormulaLineMenuTest::pasteShowsWhatChanges()
{
    QFETCH(bool, ok);
    type(field(formula::classEntry(2, 7)), u"9"_s);
    type(field(formula::classEntry(3, 0)), u"+30"_s);
    const QStringList before = m_fixture->fieldTexts();
    // The words before the line and the line break inside it must not disturb the reading, and %3D
    // has to arrive as an equals sign. Monk Wgt, typed as 9 above, is left out on purpose.
    setClipboard(u"try mine:\n(mvcalc-formulas 1 \"<b>Raid</b>\": WAR.STR=+25;\n PAL.STR=+31; Effect2=+60; DamageDelay=%3D; )"_s);
    // The answer to the question: true presses OK, false Cancel.
    m_fixture->boxes.answers = {ok};
    press(field(0), Qt::Key_V);

    // The five entries are the four the line names and Monk Wgt, which falls back from 9 to 1.
    // Each row gives label, old text and new text, parted by tabs. The tags in the set's name must
    // come through as plain characters.
    QCOMPARE(m_fixture->boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(u"Paste Formula Set"_s, MessageBoxes::Icon::Question,
                                                     u"The line holds the formula set \"<b>Raid</b>\". It changes 5 entries:\n"
                                                     "Warrior STR\t+20\t+25\n"
                                                     "Paladin STR\t+30\t+31\n"
                                                     "Effect 2\t+50\t+60\n"
                                                     "Weapons: Dam/Dly ratio (hidden)\t+10\t=\n"
                                                     "back to the built-in value: 1 entries\n"
                                                     "Monk Wgt\t9\t1"_s)});
    // After Cancel the expected texts stay those from before the paste, so the same two
    // comparisons serve both rows.
    QStringList after = before;
    if (ok) {
        after[0] = u"+25"_s;
        after[formula::classEntry(2, 7)] = u"1"_s;
        after[formula::classEntry(3, 0)] = u"+31"_s;
        after[formula::effectEntry(2)] = u"+60"_s;
        after[formula::WeaponRatio] = u"="_s;
    }
    QCOMPARE(m_fixture->fieldTexts(), after);
    // The fields could be right while the set is not, so the set is compared as well.
    QCOMPARE(QStringList(m_fixture->set().entries().begin(), m_fixture->set().entries().end()), after);
}

// An entry of many megabytes (a loaded file's) would keep the preview measuring it for seconds: its
// cells show the start, as the fields do, and so does a long set name in the question.
void FormulaLineMenuTest::previewShowsLongTextsByTheirStart()
{
    const QString longText = QString(u'7').repeated(shown_line::Limit * 10);
    setClipboard(u"(mvcalc-formulas 1 \"%1\": WAR.STR=+1; )"_s.arg(QString(u'n').repeated(shown_line::Limit * 2)));
    type(field(0), u"+5"_s);
    m_fixture->boxes.answers = {false};
    press(field(0), Qt::Key_V);
    QCOMPARE(m_fixture->boxes.shown.size(), 1);
    // One changed entry gives the singular "1 entry", and the name, twice as long as the limit, is
    // expected as cutToStart() shortens it.
    QVERIFY(m_fixture->boxes.shown[0].contains(u"The line holds the formula set \"%1\". It changes 1 entry:"_s.arg(
        shown_line::cutToStart(QString(u'n').repeated(shown_line::Limit * 2)))));

    QStringList shown;
    // askOkCancelOver() below blocks in a real modal dialog. The timer fires inside that dialog's
    // event loop, which is the only chance to read the table and close it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Column 1 holds the old text and column 2 the new one. Without a table the list stays
        // empty and the comparison at the end fails.
        if (const auto* view = dialog->findChild<QTableWidget*>())
            shown << view->item(0, 1)->text() << view->item(0, 2)->text();
        dialog->reject();
    });
    QtMessageBoxes().askOkCancelOver(u"A question"_s, u"Paste Formula Set"_s,
                                     TableRows{{u"Entry"_s, u"Old text"_s, u"New text"_s}, {{u"Warrior STR"_s, longText, u"+1"_s}}});
    QCOMPARE(shown, (QStringList{shown_line::cutToStart(longText), u"+1"_s}));
}

void FormulaLineMenuTest::pasteOfTheSameSetChangesNothing()
{
    type(field(0), u"+25"_s);
    // The set already holds +25, so only the name "x" is new. A name alone is no change, and a
    // notice comes instead of a question.
    setClipboard(u"(mvcalc-formulas 1 \"x\": WAR.STR=+25; )"_s);
    press(field(0), Qt::Key_V);
    QCOMPARE(m_fixture->boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(u"Paste Formula Set"_s, MessageBoxes::Icon::Information,
                                                     u"The line holds the set as it is; nothing changes."_s)});
}

void FormulaLineMenuTest::pasteRefusesBadLine()
{
    const QStringList before = m_fixture->fieldTexts();
    // Positions count from 1: the head up to its blank takes 20 characters and the first entry
    // with semicolon and blank 13, so the unknown key starts at 34. The first entry is valid, yet
    // it must not be taken either.
    setClipboard(u"(mvcalc-formulas 1: WAR.STR=+25; <i>WAR.STX</i>=1; )"_s);
    // A yes stands ready, so if a question came after all, the paste would go through and show in
    // the fields.
    m_fixture->boxes.answers = {true};
    press(m_fixture->window, Qt::Key_V);
    QCOMPARE(m_fixture->boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(u"Paste Error"_s, MessageBoxes::Icon::Stop,
                                                     u"an unknown key at character 34: <i>WAR.STX</i>=1"_s)});
    QCOMPARE(m_fixture->fieldTexts(), before);
}

// A pasted set is an edit: what ratings read and the change signal follow it, and a copy afterwards
// keeps the name of the file last loaded or saved.
void FormulaLineMenuTest::pasteCountsAsAnEdit()
{
    m_fixture->save(u"solo"_s);
    // Set up after the save, so that only signals from the paste are counted.
    QSignalSpy changed(&m_fixture->set(), &FormulaSet::entryChanged);
    setClipboard(u"(mvcalc-formulas 1 \"Raid\": MAG.INT=+25; )"_s);
    m_fixture->boxes.answers = {true};
    press(field(0), Qt::Key_V);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toInt(), formula::classEntry(11, 4));
    QCOMPARE(m_fixture->set().entry(formula::classEntry(11, 4)), u"+25"_s);
    press(field(0), Qt::Key_C);
    QCOMPARE(clipboardText(), u"(mvcalc-formulas 1 \"solo\": MAG.INT=+25; )"_s);
}

QStringList FormulaLineMenuTest::openMenu() const
{
    QStringList entries;
    // More than one menu may bear this name, so only those on screen are read. Each is hidden
    // again after reading, so no popup outlives the test row.
    for (QMenu* menu : m_fixture->window->findChildren<QMenu*>(formulasName::Menu)) {
        if (!menu->isVisible())
            continue;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                entries << u"-"_s;
            else
                entries << action->text() + (action->shortcut().isEmpty() ? QString() : u" | "_s + action->shortcut().toString());
        }
        menu->hide();
    }
    return entries;
}

void FormulaLineMenuTest::menusOfferBoth_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("how");

    // Qt Test stores a plain string literal as a QString, so "mouse" fits the QString column.
    QTest::newRow("field, mouse") << mv::indexedName(formulasName::Fields, 5) << "mouse";
    QTest::newRow("field, menu key") << mv::indexedName(formulasName::Fields, 5) << "menu key";
    QTest::newRow("field, Shift+F10") << mv::indexedName(formulasName::Fields, 230) << "Shift+F10";
    QTest::newRow("class label, mouse") << mv::indexedName(formulasName::ClassCaptions, 3) << "mouse";
    QTest::newRow("background, mouse") << QString(formulasName::Window) << "mouse";
    QTest::newRow("button, menu key") << QString(formulasName::Close) << "menu key";
}

void FormulaLineMenuTest::menusOfferBoth()
{
    QFETCH(QString, where);
    QFETCH(QString, how);
    // findChild() searches only below the window, so the window itself has to be picked
    // separately.
    QWidget* on = where == formulasName::Window ? m_fixture->window : m_fixture->window->findChild<QWidget*>(where);
    QVERIFY(on);
    if (how == u"mouse"_s) {
        // The event takes the same point twice, in the widget's and in screen coordinates. The
        // menu has to stay open after sendEvent() returns, because openMenu() looks for it only
        // then.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), on->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(on, &event);
    } else {
        on->setFocus();
        if (how == u"menu key"_s)
            QTest::keyClick(on, Qt::Key_Menu);
        else
            QTest::keyClick(on, Qt::Key_F10, Qt::ShiftModifier);
    }
    const QStringList entries = openMenu();
    // Then the entry that opens the comparison window.
    const QStringList ours{Copy + u" | Ctrl+Shift+C"_s, Paste + u" | Ctrl+Shift+V"_s, u"-"_s,
                           u"Compare the edits with another formula set... | Ctrl+Shift+D"_s};
    if (!qobject_cast<QLineEdit*>(on)) {
        QCOMPARE(entries, ours);
        return;
    }
    // A field's own entries first, then a separator and ours.
    QStringList own;
    // The last five entries are the separator and the four in "ours"; what stands before them
    // belongs to the field. A text like "&Undo", a tab and "Ctrl+Z" is cut at the tab and loses
    // its ampersand, which leaves "Undo".
    for (const QString& entry : entries.first(entries.size() - ours.size() - 1))
        own << entry.section(u'\t', 0, 0).remove(u'&');
    for (const QString& standard : {u"Undo"_s, u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Select All"_s})
        QVERIFY2(own.contains(standard), qPrintable(entries.join(u", "_s)));
    QCOMPARE(entries.mid(entries.size() - ours.size() - 1), QStringList{u"-"_s} + ours);
}

// The class is declared in a .cpp file, so its generated meta-object code is included below.
QTEST_MAIN(FormulaLineMenuTest)
#include "tst_formula_line_menu.moc"

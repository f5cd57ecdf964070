/*
 * Drives the window that ranks one slot's items under two formula sets, a reference A and the
 * current formulas B, through the whole program built by a fixture. A test opens the window by
 * menu, shortcut or the formulas window, then changes a formula, the reference or the slot file,
 * and reads back the table, summary and message boxes as text. Ranking finishes some time after
 * its cause, so results are mostly polled through rows(), which stands for "not ready" while a run
 * is under way. The expected tables share one set of numbers, in which raising STR from +20 to +80
 * swaps the first two items.
 */
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"

#include "compare_window/compare_window.h"
#include "formulas_window/formulas_window.h"
#include "core/formula_set.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QKeySequence>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <cstdio>
#include <stop_token>
#include <thread>

namespace {

namespace nameOf = mv::objectNames::comparison;
namespace calculatorNames = mv::objectNames::calculator;

// The Warrior's ear items under the built-in set: Ear of the Bear 139, Amber Earring 43, Heavy Hoop 14
// (overweight). With STR at +80 the Amber Earring rates 163 and the Heavy Hoop 74.
const QStringList BuiltInRows{u"1\t0\tEar of the Bear\t139\t139\t0"_s, u"2\t0\tAmber Earring\t43\t43\t0"_s,
                              u"3\t0\tHeavy Hoop\t14\t14\t0"_s};
// Move is the rank under A minus the rank under B: the Amber Earring goes from 2 to 1, so +1, and
// the Ear of the Bear from 1 to 2, so -1. STR adds 40 to the Amber Earring at +20 and 160 at +80,
// hence 43 + 120 = 163, which passes 139.
const QStringList StrongStrRows{u"1\t+1\tAmber Earring\t43\t163\t+120"_s, u"2\t-1\tEar of the Bear\t139\t139\t0"_s,
                                u"3\t0\tHeavy Hoop\t14\t74\t+60"_s};
// A reference set with STR at +80.
const QStringList StrongReferenceRows{u"1\t+1\tEar of the Bear\t139\t139\t0"_s, u"2\t-1\tAmber Earring\t163\t43\t-120"_s,
                                      u"3\t0\tHeavy Hoop\t74\t14\t-60"_s};
// The entry number that setEntry() takes; the same number starts the STR line "0===+20" in
// standard.for.
constexpr int WarriorStr = 0;

} // namespace

// Every test gets its own program and an empty clipboard. The compare window is not held here but
// looked up by object name each time, so the helpers below work however a test opened it.
class CompareWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and before each row of a data-driven one. The clipboard
    // outlives the fixture, so it is emptied here: byKeyboardAlone() takes an empty clipboard to
    // mean that nothing was copied.
    void init()
    {
        m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData());
        QApplication::clipboard()->clear();
    }
    // Ends the old program before init() builds the next. Without this the assignment in init()
    // would construct the new fixture while the old one still lived, and window(), which searches
    // the whole application, could meet the wrong one's window.
    void cleanup() { m_calculator.reset(); }

    // Qt Test runs the private slots as tests. A slot ending in _data is not a test itself but
    // fills the rows for the test of the same name, which then runs once for each row.
    void opensFromTheLineMenu();
    void opensByShortcutForTheChosenClassAndSlot();
    void opensFromTheFormulasWindow();
    void ranksAgainAfterAnEdit();
    void waitsForANumber();
    void keepsTheSelectedItem();
    void referenceFromAFile();
    void referenceFromALine();
    void referenceThatDoesNotRead_data();
    void referenceThatDoesNotRead();
    void clipboardEntryByKeysAndWheel_data();
    void clipboardEntryByKeysAndWheel();
    void ranksAgainAfterASave();
    void ranksWhileWrittenWithoutPause_data();
    void ranksWhileWrittenWithoutPause();
    void copiesTheTable();
    void byKeyboardAlone_data();
    void byKeyboardAlone();

private:
    // Gives null until a compare window exists. The cast goes by the object name alone, so that
    // name must stay with this one class.
    mv::CompareWindow* window() const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == nameOf::Window)
                return static_cast<mv::CompareWindow*>(top);
        }
        return nullptr;
    }
    // This and summary() use window() unchecked, so call them only once the window is known to
    // exist.
    QAbstractItemView* table() const { return window()->findChild<QAbstractItemView*>(nameOf::Table); }
    QString summary() const { return window()->findChild<QLabel*>(nameOf::Summary)->text(); }
    // The table's rows, tab-separated, once no run is under way.
    QStringList rows() const
    {
        // A missing window and a run under way both give a row that matches no expected table, so
        // QTRY_COMPARE(rows(), ...) keeps polling instead of crashing or accepting the rows of the
        // previous run.
        if (!window() || summary() == u"Updating..."_s)
            return {u"updating"_s};
        return tableText();
    }
    // Reads the table as it stands, even during a run; rows() is the choice when the result has to
    // be final.
    QStringList tableText() const
    {
        const QAbstractItemModel* model = table()->model();
        QStringList lines;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            lines << cells.join(u'\t');
        }
        return lines;
    }
    // Opens the window as a user would, for the class and slot chosen at the start, Warrior and
    // Ear. A failed check in here leaves only this helper, not the test that called it; the
    // callers therefore go straight on to check window() or rows(), which fail when no window came
    // up.
    void openFromLineMenu()
    {
        m_calculator->click(calculatorNames::LoadSlotItems);
        auto* list = m_calculator->control<QAbstractItemView>(calculatorNames::SlotList);
        list->setFocus();
        // The Menu key needs a current line to open the line menu on, so the items are loaded and
        // the first one is made current beforehand.
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Menu);
        auto* menu = m_calculator->window().findChild<QMenu*>(calculatorNames::LineMenu);
        QVERIFY(menu && menu->isVisible());
        for (QAction* action : menu->actions()) {
            if (action->text() == u"Compare with another formula set..."_s) {
                QCOMPARE(action->shortcut(), QKeySequence(u"Ctrl+Shift+D"_s));
                // Closed before the action runs, so that no popup is left open over the compare
                // window; byKeyboardAlone() would send its keys to such a popup.
                menu->hide();
                action->trigger();
                return;
            }
        }
        QFAIL("no entry to compare");
    }

    std::unique_ptr<CalculatorFixture> m_calculator;
};

void CompareWindowTest::opensFromTheLineMenu()
{
    openFromLineMenu();
    QVERIFY(window() && window()->isVisible());
    QCOMPARE(window()->windowTitle(), u"Compare Formula Sets: Warrior, Ear"_s);
    QTRY_COMPARE(rows(), BuiltInRows);
    // A and B are the same set at this point, so no rank can differ.
    QCOMPARE(summary(), u"0 of 3 lines moved; the best item is still Ear of the Bear."_s);
    // A screen reader hears the summary's name and, as its description, what it says.
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(window()->findChild<QLabel*>(nameOf::Summary));
    QCOMPARE(told->text(QAccessible::Name), u"Summary"_s);
    QCOMPARE(told->text(QAccessible::Description), summary());
    QCOMPARE(window()->findChild<QComboBox*>(nameOf::ReferenceSet)->currentText(), u"As loaded"_s);
    // A screen reader hears each row's ranks and ratings in words, as its tooltip gives them.
    const QModelIndex first = table()->model()->index(0, 0);
    QCOMPARE(first.data(Qt::AccessibleDescriptionRole), first.data(Qt::ToolTipRole));
    QCOMPARE(first.data(Qt::ToolTipRole).toString(),
             u"Ear of the Bear\nRank under A #1, under B #1, move 0\nRating under A 139, under B 139, difference 0"_s);
}

void CompareWindowTest::opensByShortcutForTheChosenClassAndSlot()
{
    // The class is changed from the Warrior so that the title proves the window follows the choice
    // in the main window and does not just show its defaults.
    m_calculator->click(mv::indexedName(calculatorNames::ClassOptions, 2));
    // Qt acts on a window's shortcuts only while that window is active.
    m_calculator->window().activateWindow();
    QTest::keyClick(&m_calculator->window(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(window() && window()->isVisible());
    QCOMPARE(window()->windowTitle(), u"Compare Formula Sets: Monk, Ear"_s);
}

// From the formulas window: the edits, for the class and slot chosen in the main window.
void CompareWindowTest::opensFromTheFormulasWindow()
{
    m_calculator->click(mv::indexedName(calculatorNames::ClassOptions, 3));
    m_calculator->click(mv::indexedName(calculatorNames::SlotOptions, 4));
    mv::FormulasWindow& formulas = m_calculator->program().formulasWindow();
    formulas.showWindow();
    // The event carries the same point twice, in the window's own coordinates and in the screen's,
    // as a real right click would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), formulas.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&formulas, &event);
    QMenu* menu = nullptr;
    // The formulas window may own several menus; the one just opened is told apart by being
    // visible.
    for (QMenu* each : formulas.findChildren<QMenu*>()) {
        if (each->isVisible())
            menu = each;
    }
    QVERIFY(menu);
    const QList<QAction*> entries = menu->actions();
    QCOMPARE(entries.last()->text(), u"Compare the edits with another formula set..."_s);
    menu->hide();
    entries.last()->trigger();
    QVERIFY(window() && window()->isVisible());
    QCOMPARE(window()->windowTitle(), u"Compare Formula Sets: Paladin, Ring"_s);
}

void CompareWindowTest::ranksAgainAfterAnEdit()
{
    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    // The entry is set in the program's formulas with no call to the window, so the new ranking
    // shows that the window follows changes by itself. Only B moves; A stays as loaded.
    m_calculator->program().formulas().setEntry(WarriorStr, u"+80"_s);
    QTRY_COMPARE(rows(), StrongStrRows);
    QCOMPARE(summary(), u"2 of 3 lines moved; largest climb: Amber Earring +1; largest fall: Ear of the Bear -1; "
                        "the best item is now Amber Earring, was Ear of the Bear."_s);
    // Another class's row changes nothing here.
    m_calculator->program().formulas().setEntry(mv::formula::classEntry(5, 0), u"+99"_s);
    // Compared at once instead of polled: a summary reading "Updating..." would turn rows() into
    // "updating" and fail here, so this also catches a needless run.
    QCOMPARE(rows(), StrongStrRows);
}

void CompareWindowTest::waitsForANumber()
{
    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    // Half-typed text is not a number. The last good result has to stay, with only the note added
    // to the summary, until "+80" completes the entry.
    m_calculator->program().formulas().setEntry(WarriorStr, u"+8x"_s);
    QCOMPARE(summary(), u"0 of 3 lines moved; the best item is still Ear of the Bear. (waiting for a number)"_s);
    // Gives a run that starts late the time to spoil the table before it is compared again.
    QTest::qWait(50);
    QCOMPARE(rows(), BuiltInRows);
    m_calculator->program().formulas().setEntry(WarriorStr, u"+80"_s);
    QTRY_COMPARE(rows(), StrongStrRows);
}

void CompareWindowTest::keepsTheSelectedItem()
{
    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    // Row 1, column 2 is the Amber Earring's name. After the edit it ranks first, so the current
    // index has to move to row 0 with its item; the column has to stay as well, or the text read
    // below would not be the name.
    table()->setCurrentIndex(table()->model()->index(1, 2));
    m_calculator->program().formulas().setEntry(WarriorStr, u"+80"_s);
    QTRY_COMPARE(rows(), StrongStrRows);
    QCOMPARE(table()->currentIndex().row(), 0);
    QCOMPARE(table()->currentIndex().data().toString(), u"Amber Earring"_s);
}

void CompareWindowTest::referenceFromAFile()
{
    QByteArray strong = m_calculator->fileBytes(u"formula/standard.for"_s);
    strong.replace("0===+20\r\n", "0===+80\r\n");
    // Written before the window opens, so the file is already there when the box lists the formula
    // folder.
    m_calculator->writeFile(u"formula/strong.for"_s, strong);
    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    auto* reference = window()->findChild<QComboBox*>(nameOf::ReferenceSet);
    const int choice = reference->findText(u"strong.for"_s);
    // findText() gives -1 for no match, which ends the test here when strong.for is not listed.
    QVERIFY(choice > 0);
    reference->setCurrentIndex(choice);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it to stand for that choice.
    emit reference->activated(choice);
    QTRY_COMPARE(rows(), StrongReferenceRows);
    // The tooltip also names the stat behind the change: STR gives 160 under A and 40 under B, and
    // that -120 is the whole difference between 163 and 43.
    QCOMPARE(table()->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
             u"Amber Earring\nRank under A #1, under B #2, move -1\nRating under A 163, under B 43, difference -120\n"
             "STR: A +160, B +40, difference -120"_s);
}

void CompareWindowTest::referenceFromALine()
{
    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    // The formula line sits inside other words, as in a pasted chat message, and has to be found
    // there.
    QApplication::clipboard()->setText(u"our raid weights: (mvcalc-formulas 1 \"Raid\": WAR.STR=+80; )"_s);
    auto* reference = window()->findChild<QComboBox*>(nameOf::ReferenceSet);
    // The clipboard's entry is the last one in the box, after the files.
    reference->setCurrentIndex(reference->count() - 1);
    emit reference->activated(reference->count() - 1);
    QCOMPARE(reference->currentText(), u"Line from the clipboard..."_s);
    // The first row is enough to show that A was replaced: the Ear of the Bear can climb by 1 only
    // if A puts the Amber Earring, at 163, above its 139.
    QTRY_COMPARE(rows().value(0), u"1\t+1\tEar of the Bear\t139\t139\t0"_s);
}

// A file or line that does not read leaves A as it was.
void CompareWindowTest::referenceThatDoesNotRead_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("file") << u"broken.for"_s << u"@/formula/broken.for: the file holds 1 line; a formula file needs 235"_s;
    QTest::newRow("line") << u"Line from the clipboard..."_s << u"no \"(mvcalc-formulas\" in the text at character 1: WAR.STR=+80"_s;
}
void CompareWindowTest::referenceThatDoesNotRead()
{
    QFETCH(QString, entry);
    QFETCH(QString, message);
    m_calculator->writeFile(u"formula/broken.for"_s, "0===+1\r\n");
    QApplication::clipboard()->setText(u"WAR.STR=+80"_s);
    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    auto* reference = window()->findChild<QComboBox*>(nameOf::ReferenceSet);
    const int choice = reference->findText(entry);
    reference->setCurrentIndex(choice);
    emit reference->activated(choice);
    // The message starts with a path in the fixture's own folder, which differs from run to run,
    // so the rows write "@" for it and it is filled in here.
    QCOMPARE(m_calculator->boxes.lastShown(),
             u"Load Error | stop | "_s + QString(message).replace(u"@"_s, m_calculator->path(QString())));
    QCOMPARE(reference->currentText(), u"As loaded"_s);
    QCOMPARE(rows(), BuiltInRows);
}

// Stepping through the closed box is looking: onto the clipboard's entry it takes a line that reads, and
// otherwise goes back without a word. Chosen in the open list, the entry says why it does not read.
void CompareWindowTest::clipboardEntryByKeysAndWheel_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("keys");   // "Wheel" turns the wheel a step down
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("table");

    // The first text holds a readable line and the second has the same weight without the opening
    // "(mvcalc-formulas", so the two differ only in whether they read.
    const QString line = u"our raid weights: (mvcalc-formulas 1 \"Raid\": WAR.STR=+80; )"_s;
    const QString noLine = u"WAR.STR=+80"_s;
    const QString standard = u"Standard formulas (standard.for)"_s;
    const QString entry = u"Line from the clipboard..."_s;
    const QString loadError = u"Load Error | stop | no \"(mvcalc-formulas\" in the text at character 1: WAR.STR=+80"_s;
    // The box holds "As loaded", standard.for and the clipboard's entry, in that order. The first
    // Down reaches standard.for; the second reaches the clipboard's entry, finds no line and falls
    // back to standard.for, not to the start.
    QTest::newRow("down past the last file, no line") << noLine << QStringList{u"Down"_s, u"Down"_s} << standard
                                                      << QString() << BuiltInRows;
    QTest::newRow("end, an empty clipboard") << QString() << QStringList{u"End"_s} << u"As loaded"_s << QString()
                                             << BuiltInRows;
    QTest::newRow("the wheel, no line") << noLine << QStringList{u"Down"_s, u"Wheel"_s} << standard << QString()
                                        << BuiltInRows;
    QTest::newRow("down onto a line") << line << QStringList{u"Down"_s, u"Down"_s} << entry << QString()
                                      << StrongReferenceRows;
    // Alt+Down opens the list, End goes to the last entry and Return chooses it, which makes this
    // an outright choice: the same text that is passed over silently above now brings up the error
    // box.
    QTest::newRow("chosen in the open list, no line") << noLine << QStringList{u"Alt+Down"_s, u"End"_s, u"Return"_s}
                                                      << u"As loaded"_s << loadError << BuiltInRows;
    QTest::newRow("chosen in the open list, a line") << line << QStringList{u"Alt+Down"_s, u"End"_s, u"Return"_s}
                                                     << entry << QString() << StrongReferenceRows;
}
void CompareWindowTest::clipboardEntryByKeysAndWheel()
{
    QFETCH(QString, clipboard);
    QFETCH(QStringList, keys);
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    QFETCH(QStringList, table);

    QApplication::clipboard()->setText(clipboard);
    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    // Without an active window QApplication::focusWidget() is null, and the check of the focus
    // below would fail for the wrong reason.
    QVERIFY(QTest::qWaitForWindowActive(window()));
    auto* reference = window()->findChild<QComboBox*>(nameOf::ReferenceSet);
    QCOMPARE(QApplication::focusWidget(), reference);
    for (const QString& key : keys) {
        // The open list takes the keys; the closed box, the keys and the wheel.
        QWidget* target = reference->view()->isVisible() ? reference->view() : static_cast<QWidget*>(reference);
        if (key == u"Wheel"_s) {
            const QPointF at = QPointF(reference->rect().center());
            // Qt counts a wheel in eighths of a degree, and 120 is one usual notch; the minus sign
            // turns it towards the user, which steps down the box.
            QWheelEvent wheel(at, reference->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(reference, &wheel);
            continue;
        }
        // Reads one key with its modifiers from the text: "Alt+Down" gives the Down key and the
        // Alt modifier.
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }
    QTRY_VERIFY(!reference->view()->isVisible());
    QCOMPARE(reference->currentText(), chosen);
    // An empty string here means that no message box came up.
    QCOMPARE(m_calculator->boxes.lastShown(), shown);
    QTRY_COMPARE(rows(), table);
}

void CompareWindowTest::ranksAgainAfterASave()
{
    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    // The item is appended on disk, as another program's save would do it. STR counts +20 under
    // both sets, so the Zinc Stud rates 9 x 20 = 180, passes 139 and takes the first place with no
    // move.
    m_calculator->writeFile(u"itemdata/ear.txt"_s,
                            m_calculator->fileBytes(u"itemdata/ear.txt"_s) + "Zinc Stud; STR=9; Classes=All; \r\n");
    QTRY_COMPARE(rows().value(0), u"1\t0\tZinc Stud\t180\t180\t0"_s);
}

void CompareWindowTest::ranksWhileWrittenWithoutPause_data()
{
    QTest::addColumn<bool>("inPlace");   // written in place, else saved by a rename
    QTest::newRow("saved by a rename") << false;
    QTest::newRow("written in place") << true;
}

// Another program writes the slot file again and again, with no pause between its writes: the window
// ranks it again meanwhile, not only once the writes stop.
void CompareWindowTest::ranksWhileWrittenWithoutPause()
{
    QFETCH(bool, inPlace);
    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    const QString ear = m_calculator->path(u"itemdata/ear.txt"_s);
    const QString written = inPlace ? ear : ear + u".new"_s;
    const QByteArray bytes = m_calculator->fileBytes(u"itemdata/ear.txt"_s) + "Zinc Stud; STR=9; Classes=All; \r\n";
    // The thread uses the test's local values by reference. They are declared before it, so they
    // outlive it even when the test returns early, because a jthread stops and joins when it is
    // destroyed.
    std::jthread writer([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            // Opening for writing empties the file first. When written in place, the slot file is
            // therefore empty or partly written for a moment in each round, and the window has to
            // cope with reading it then.
            QFile file(written);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            file.close();
            // Over the file, as a save's rename goes (QFile's keeps a file that is there).
            if (!inPlace)
                std::rename(QFile::encodeName(written).constData(), QFile::encodeName(ear).constData());
            QThread::usleep(500);
        }
    });
    // Reads tableText() and not rows(), because with writes following so closely the summary may
    // say "Updating..." at each look although new rows are already there. qWaitFor() keeps the
    // event loop going, which the window needs to notice the writes; it gives up after ten
    // seconds.
    const bool seen = QTest::qWaitFor([this] { return tableText().value(0) == u"1\t0\tZinc Stud\t180\t180\t0"_s; }, 10000);
    writer.request_stop();
    // The writer is ended before the check, which leaves the test on failure, so that nothing
    // writes to the slot file while the fixture is taken down.
    writer.join();
    QVERIFY2(seen, qPrintable(tableText().value(0)));
}

void CompareWindowTest::copiesTheTable()
{
    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    // The copy is the whole table, not the current row: a heading line, then the rows with tabs
    // between cells, each line ended by a newline.
    QCOMPARE(QApplication::clipboard()->text(),
             u"Rank\tMove\tItem\tRating A\tRating B\tDifference\n"_s + BuiltInRows.join(u'\n') + u'\n');
}

// Every step of the window by keys, from the focus where the window opens: the keys go to the open
// menu, or else to what has the focus.
void CompareWindowTest::byKeyboardAlone_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("menuEntry");
    QTest::addColumn<bool>("copied");

    const QString box = nameOf::ReferenceSet;
    const QString list = nameOf::Table;
    // Row -1 means that the table has no current row; it gets one, row 0, only when the focus
    // first enters it. The empty menu entry stands for no open menu.
    QTest::newRow("opens on the reference") << QStringList{} << box << -1 << QString() << false;
    QTest::newRow("tab reaches the table") << QStringList{u"Tab"_s} << list << 0 << QString() << false;
    // Leaving the table keeps its current row, so 0 is expected although the focus is back on the
    // box.
    QTest::newRow("and back to the reference") << QStringList{u"Tab"_s, u"Tab"_s} << box << 0 << QString() << false;
    QTest::newRow("shift+tab goes back") << QStringList{u"Tab"_s, u"Shift+Tab"_s} << box << 0 << QString() << false;
    QTest::newRow("down moves") << QStringList{u"Tab"_s, u"Down"_s} << list << 1 << QString() << false;
    QTest::newRow("up moves back") << QStringList{u"Tab"_s, u"Down"_s, u"Down"_s, u"Up"_s} << list << 1 << QString()
                                   << false;
    QTest::newRow("ctrl+end goes to the last") << QStringList{u"Tab"_s, u"Ctrl+End"_s} << list << 2 << QString() << false;
    QTest::newRow("ctrl+c copies") << QStringList{u"Tab"_s, u"Ctrl+C"_s} << list << 0 << QString() << true;
    // The menu has to open with its first entry already active, or Return in the "its entry
    // copies" row would have nothing to trigger.
    QTest::newRow("menu key opens the menu") << QStringList{u"Tab"_s, u"Down"_s, u"Menu"_s} << list << 1
                                             << u"&Copy"_s << false;
    QTest::newRow("shift+f10 opens the menu") << QStringList{u"Tab"_s, u"Shift+F10"_s} << list << 0 << u"&Copy"_s
                                              << false;
    QTest::newRow("its entry copies") << QStringList{u"Tab"_s, u"Menu"_s, u"Return"_s} << list << 0 << QString()
                                      << true;
    QTest::newRow("escape leaves the menu") << QStringList{u"Tab"_s, u"Menu"_s, u"Escape"_s} << list << 0
                                            << QString() << false;
}

void CompareWindowTest::byKeyboardAlone()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, focused);
    QFETCH(int, currentRow);
    QFETCH(QString, menuEntry);
    QFETCH(bool, copied);

    openFromLineMenu();
    QTRY_COMPARE(rows(), BuiltInRows);
    QVERIFY(QTest::qWaitForWindowActive(window()));
    for (const QString& key : keys) {
        const QKeyCombination combination = QKeySequence(key)[0];
        // Looked up again for each key, since a key may move the focus or open or close the menu.
        QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                            : QApplication::focusWidget();
        QVERIFY2(target, qPrintable(key));
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu && menu->activeAction() ? menu->activeAction()->text() : QString(), menuEntry);
    if (menu) {
        QCOMPARE(menu->objectName(), nameOf::TableMenu);
        QCOMPARE(menu->activeAction()->shortcut(), QKeySequence(QKeySequence::Copy));
        // Closed before the focus is compared, so that what is checked is the widget the menu was
        // opened from.
        menu->hide();
    }
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focused);
    QCOMPARE(table()->currentIndex().row(), currentRow);
    // Current and selected are separate states in Qt; the row reached by keys has to be both. With
    // row -1 nothing may count as selected.
    QCOMPARE(table()->selectionModel()->isRowSelected(currentRow), currentRow >= 0);
    QCOMPARE(QApplication::clipboard()->text(),
             copied ? u"Rank\tMove\tItem\tRating A\tRating B\tDifference\n"_s + BuiltInRows.join(u'\n') + u'\n'
                    : QString());
}

// Starts a full QApplication, which the widgets need. The include after it brings in the code moc
// generates for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(CompareWindowTest)
#include "tst_compare_window.moc"

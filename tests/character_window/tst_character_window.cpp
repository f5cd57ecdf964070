// The character window: opened from the line menus and by Ctrl+Shift+L, wearing from it, and planning
// again when the worn set, a slot file or a formula changes.
#include "tests/support/calculator_fixture.h"
#include "tests/support/menus.h"
#include "tests/support/progress_dialog.h"
#include "tests/support/test_data.h"

#include "character_window/character_window.h"
#include "core/file_lock.h"
#include "core/formula_set.h"
#include "core/worn_undo.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <stop_token>
#include <thread>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
namespace explanationName = mv::objectNames::explanation;

namespace {

const QString WornFile = u"worn/warrior.txt"_s;

// The Warrior's places: Amber Earring 43 worn, Ear of the Bear 139 in the free place; Amulet of Eight 80
// worn, Collar of Ten 100; the ring file's two items in the empty pair.
const QByteArray Worn = "Ear=Amber Earring\r\nNeck=Amulet of Eight\r\n";

} // namespace

class CharacterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData()); }
    void cleanup() { m_calculator.reset(); }

    void openedFromTheLineMenus();
    void openedByTheShortcut();
    void rowMenu();
    void wear_data();
    void wear();
    void failedWriteChangesNothing();
    void wearWaitingForLock_data();
    void wearWaitingForLock();
    void menuKeptThroughNewPlan_data();
    void menuKeptThroughNewPlan();
    void anotherProgramsChange();
    void folderPutBack_data();
    void folderPutBack();
    void changedWithoutPause_data();
    void changedWithoutPause();
    void formulaChange();
    void unreadableSlotFile();
    void copy();
    void showThisSlot();
    void statLineReadsAsOneLine();

private:
    mv::CharacterWindow* window() { return m_calculator->program().characterWindow(); }
    QTableView* table() { return window()->findChild<QTableView*>(u"placesTable"_s); }
    // The cells of a row, tab-separated.
    QString row(int number);
    // Waits until the window shows a plan made after now.
    bool planned();
    void writeWorn(const QByteArray& bytes)
    {
        QVERIFY(QDir().mkpath(m_calculator->path(u"worn"_s)));
        m_calculator->writeFile(WornFile, bytes);
    }
    QStringList lineMenu(const QString& listName, int row);
    // The row menu's entries, "-" for a separator, "(off)" after a disabled one.
    QStringList rowMenu(int row);

    std::unique_ptr<CalculatorFixture> m_calculator;
};

QString CharacterWindowTest::row(int number)
{
    QStringList cells;
    for (int column = 0; column < table()->model()->columnCount(); ++column)
        cells << table()->model()->index(number, column).data().toString();
    return cells.join(u'\t');
}

bool CharacterWindowTest::planned()
{
    QSignalSpy shown(window(), &mv::CharacterWindow::planShown);
    return shown.wait(5000) && QTest::qWaitFor([this] { return !window()->isUpdating(); }, 5000);
}

QStringList CharacterWindowTest::lineMenu(const QString& listName, int row)
{
    auto* view = m_calculator->control<QAbstractItemView>(listName);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Menu);
    auto* menu = m_calculator->window().findChild<QMenu*>(calculatorName::LineMenu);
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? u"-"_s : action->text());
    return entries;
}

QStringList CharacterWindowTest::rowMenu(int row)
{
    table()->setFocus();
    table()->setCurrentIndex(table()->model()->index(row, 0));
    QTest::keyClick(table(), Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = window()->findChild<QMenu*>(u"CharacterMenu"_s);
    return menu && menu->isVisible() ? testsupport::menuEntries(*menu) : QStringList();
}

// From a slot-list line the line's class and every race; from a report line its race too.
void CharacterWindowTest::openedFromTheLineMenus()
{
    writeWorn(Worn);
    m_calculator->click(calculatorName::LoadSlotItems);
    QVERIFY(lineMenu(calculatorName::SlotList, 0).contains(u"Show the whole character..."_s));
    testsupport::pickMenuEntry(m_calculator->window().findChild<QMenu*>(calculatorName::LineMenu), u"Show the whole character..."_s);
    QVERIFY(window() && window()->isVisible());
    QVERIFY(planned());
    QCOMPARE(window()->windowTitle(), u"Whole Character: Warrior"_s);
    QCOMPARE(window()->findChild<QComboBox*>(u"characterRace"_s)->currentText(), u"All"_s);
    QCOMPARE(table()->model()->rowCount(), 18);
    // It opens showing all 18 rows; done, it says no "Updating..." and has no busy cursor.
    QVERIFY(table()->visualRect(table()->model()->index(17, 0)).bottom() < table()->viewport()->height());
    QVERIFY(!window()->findChild<QLabel*>(u"characterUpdating"_s)->isVisibleTo(window()));
    QCOMPARE(window()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(row(0), u"Ear 1\tAmber Earring\t43\t\t\t"_s);
    QCOMPARE(row(1), u"Ear 2\t\t\tEar of the Bear\t139\t+139"_s);
    QCOMPARE(row(2), u"Neck\tAmulet of Eight\t80\tCollar of Ten\t100\t+20"_s);
    QCOMPARE(row(5), u"Ring 1\t\t\tRing of <b>Might</b>\t100\t+100"_s);
    QCOMPARE(window()->findChild<QLabel*>(u"characterTotals"_s)->text(),
             u"Worn: 123    With upgrades: 385    Gain: +262"_s);
    auto* next = window()->findChild<QListWidget*>(u"nextChanges"_s);
    QCOMPARE(next->count(), 4);
    QCOMPARE(next->item(0)->text(), u"Ear 2: Ear of the Bear +139"_s);
    // The row tells the comparison term by term.
    QVERIFY(table()->model()->index(2, 0).data(Qt::AccessibleDescriptionRole).toString().contains(
        u"Upgrade over Amulet of Eight: +20\nSTA 8 -> 10: +20"_s));

    // An open window takes the line's class and race; there is one window.
    mv::CharacterWindow* first = window();
    m_calculator->choose(calculatorName::ReportClass, u"Warrior"_s);
    m_calculator->choose(calculatorName::ReportRace, u"Human"_s);
    m_calculator->choose(calculatorName::ReportCount, u"All"_s);
    m_calculator->click(calculatorName::BestItems);
    lineMenu(calculatorName::Report, 0);
    testsupport::pickMenuEntry(m_calculator->window().findChild<QMenu*>(calculatorName::LineMenu), u"Show the whole character..."_s);
    QVERIFY(planned());
    QCOMPARE(window(), first);
    QCOMPARE(window()->findChild<QComboBox*>(u"characterRace"_s)->currentText(), u"Human"_s);
    // Ear of the Bear is for Barbarians and Dwarves; Heavy Hoop for Ogres.
    QCOMPARE(row(1), u"Ear 2\t\t\t\t\t"_s);
}

// Ctrl+Shift+L from any window: the main window's class.
void CharacterWindowTest::openedByTheShortcut()
{
    m_calculator->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_calculator->window()));
    QTest::keyClick(&m_calculator->window(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(window() && window()->isVisible());
    QVERIFY(planned());
    QCOMPARE(window()->findChild<QComboBox*>(u"characterClass"_s)->currentText(), u"Warrior"_s);

    m_calculator->click(mv::indexedName(calculatorName::ClassOptions, 3));
    mv::FormulasWindow& formulas = m_calculator->program().formulasWindow();
    formulas.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&formulas));
    formulas.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&formulas));
    QTest::keyClick(&formulas, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(planned());
    QCOMPARE(window()->windowTitle(), u"Whole Character: Paladin"_s);
    QCOMPARE(window()->findChild<QComboBox*>(u"characterRace"_s)->currentText(), u"All"_s);
}

// Every entry on every row, greyed where it does not apply; names from files are characters.
void CharacterWindowTest::rowMenu()
{
    writeWorn("Ear=Amber Earring\r\nEar=Gone & Lost\r\n");
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    QCOMPARE(rowMenu(0), (QStringList{u"Why is Amber Earring rated so?"_s, u"Why is the upgrade rated so? (off)"_s,
                                      u"-"_s, u"Wear the upgrade (off)"_s, u"Take Amber Earring off"_s, u"Undo (off)"_s, u"-"_s,
                                      u"Show this slot"_s, u"&Copy"_s}));
    QCOMPARE(rowMenu(1), (QStringList{u"Why is Gone && Lost rated so? (off)"_s, u"Why is Ear of the Bear rated so?"_s,
                                      u"-"_s, u"Wear Ear of the Bear"_s, u"Take Gone && Lost off"_s, u"Undo (off)"_s, u"-"_s,
                                      u"Show this slot"_s, u"&Copy"_s}));
    QCOMPARE(rowMenu(3), (QStringList{u"Why is the worn item rated so? (off)"_s, u"Why is the upgrade rated so? (off)"_s,
                                      u"-"_s, u"Wear the upgrade (off)"_s, u"Take the item off (off)"_s, u"Undo (off)"_s, u"-"_s,
                                      u"Show this slot"_s, u"&Copy"_s}));
    // Why the upgrade rates so, in a box of plain text.
    rowMenu(1);
    testsupport::pickMenuEntry(window()->findChild<QMenu*>(u"CharacterMenu"_s), u"Why is Ear of the Bear rated so?"_s);
    auto* box = window()->findChild<QDialog*>(explanationName::Window);
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->windowTitle(), u"Why is Ear of the Bear rated so?"_s);
    QVERIFY(box->findChild<QPlainTextEdit*>()->toPlainText().startsWith(u"Rated for Warrior with effect bonus"_s));
}

// Wearing into the row's place, instead of its entry, a missing one too; saved at once, and the main
// window's list shows it.
void CharacterWindowTest::wear_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("shown");
    QTest::newRow("into the free place") << Worn << 1
                                         << QByteArray("Ear=Amber Earring\r\nEar=Ear of the Bear\r\nNeck=Amulet of Eight\r\n")
                                         << u"Ear 2\tEar of the Bear\t139\t\t\t"_s;
    QTest::newRow("instead of a missing entry") << QByteArray("Ear=Gone\r\nEar=Heavy Hoop\r\n") << 0
                                                << QByteArray("Ear=Ear of the Bear\r\nEar=Heavy Hoop\r\n")
                                                << u"Ear 1\tEar of the Bear\t139\t\t\t"_s;
    QTest::newRow("the stronger place of a pair")
        << QByteArray("Ear=Gone\r\nEar=Heavy Hoop\r\n") << 1 << QByteArray("Ear=Gone\r\nEar=Amber Earring\r\n")
        << u"Ear 2\tAmber Earring\t43\t\t\t"_s;
    QTest::newRow("a slot of one place") << Worn << 2
                                         << QByteArray("Ear=Amber Earring\r\nNeck=Collar of Ten\r\n")
                                         << u"Neck\tCollar of Ten\t100\t\t\t"_s;
}

void CharacterWindowTest::wear()
{
    QFETCH(QByteArray, before);
    QFETCH(int, row);
    QFETCH(QByteArray, after);
    QFETCH(QString, shown);
    writeWorn(before);
    m_calculator->click(calculatorName::LoadSlotItems);
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    const QStringList entries = rowMenu(row);
    testsupport::pickMenuEntry(window()->findChild<QMenu*>(u"CharacterMenu"_s), entries.value(3));
    QCOMPARE(m_calculator->fileBytes(WornFile), after);
    QVERIFY(planned());
    QCOMPARE(this->row(row), shown);
    QCOMPARE(m_calculator->boxes.shown, QStringList());
    // The main window's list marks what is worn now.
    auto* list = m_calculator->control<QAbstractItemView>(calculatorName::SlotList);
    QStringList worn;
    for (int line = 0; line < list->model()->rowCount(); ++line) {
        const QModelIndex index = list->model()->index(line, 0);
        if (index.data(Qt::AccessibleDescriptionRole).toString().startsWith(u"worn"_s))
            worn << index.data().toString().section(u" --- "_s, 1).section(u';', 0, 0);
    }
    const QString wornNow = shown.section(u'\t', 1, 1);
    if (shown.startsWith(u"Ear"_s))
        QVERIFY2(worn.contains(wornNow), qPrintable(worn.join(u", "_s)));

    // Undone here (the menu, or Ctrl+Z), as the lists undo it, and for them too: the file as it was.
    QCOMPARE(rowMenu(row).value(5), u"Undo: wear %1"_s.arg(wornNow));
    QCOMPARE(m_calculator->window().wornUndo().entryText(), u"Undo: wear %1"_s.arg(wornNow));
    QMenu* menu = window()->findChild<QMenu*>(u"CharacterMenu"_s);
    QCOMPARE(menu->actions().value(5)->shortcut(), QKeySequence(QKeySequence::Undo));
    testsupport::pickMenuEntry(menu, u"Undo: wear %1"_s.arg(wornNow));
    QCOMPARE(m_calculator->fileBytes(WornFile), before);
    QVERIFY(planned());
    QCOMPARE(rowMenu(row).value(5), u"Undo (off)"_s);
    QCOMPARE(m_calculator->boxes.shown, QStringList());
}

// A write that fails shows the Save Error and changes nothing.
void CharacterWindowTest::failedWriteChangesNothing()
{
    m_calculator->writeFile(u"worn"_s, "not a folder");
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    rowMenu(0);
    testsupport::pickMenuEntry(window()->findChild<QMenu*>(u"CharacterMenu"_s), u"Wear Ear of the Bear"_s);
    QCOMPARE(m_calculator->boxes.shown.size(), 1);
    QVERIFY(m_calculator->boxes.shown[0].startsWith(u"Save Error | stop | "_s));
    QCOMPARE(m_calculator->fileBytes(u"worn"_s), QByteArray("not a folder"));
}

void CharacterWindowTest::wearWaitingForLock_data()
{
    QTest::addColumn<bool>("cancel");   // Cancel in the progress, else the lock is freed
    QTest::newRow("cancelled") << true;
    QTest::newRow("lock freed") << false;
}

// A wear that waits for another program's lock says so with Cancel: cancelled, the file and the row
// are as they were; otherwise a close meanwhile asks, and on no the wear lands once the lock is freed.
void CharacterWindowTest::wearWaitingForLock()
{
    QFETCH(bool, cancel);
    writeWorn(Worn);
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    const QString rowBefore = row(1);
    std::optional<mv::Result<mv::FileLock>> held(mv::FileLock::take(m_calculator->path(WornFile), 0));
    QVERIFY(held->ok());

    QString label;
    bool stayedOpen = false;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        // The wait lasts seconds: the dialog comes after half of one.
        QProgressDialog* progress = testsupport::waitForProgressDialog();
        if (!progress)
            return;
        label = progress->labelText();
        if (cancel) {
            QTest::keyClick(progress, Qt::Key_Escape);
            return;
        }
        stayedOpen = !window()->close();
        held.reset();
    });
    probe.start(0);
    rowMenu(1);
    testsupport::pickMenuEntry(window()->findChild<QMenu*>(u"CharacterMenu"_s), u"Wear Ear of the Bear"_s);

    QCOMPARE(label, u"Waiting for another program to finish saving %1"_s.arg(m_calculator->path(WornFile)));
    if (cancel) {
        QCOMPARE(m_calculator->fileBytes(WornFile), Worn);
        QCOMPARE(m_calculator->boxes.shown, QStringList());
        QCOMPARE(row(1), rowBefore);
        QCOMPARE(rowMenu(1).value(5), u"Undo (off)"_s);
        return;
    }
    QVERIFY(stayedOpen);
    QVERIFY(window()->isVisible());
    QCOMPARE(m_calculator->boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(u"Exit Program"_s, mv::MessageBoxes::Icon::Question,
                                                     u"A command is still running. Stop it?"_s)});
    QCOMPARE(m_calculator->fileBytes(WornFile), QByteArray("Ear=Amber Earring\r\nEar=Ear of the Bear\r\nNeck=Amulet of Eight\r\n"));
    QVERIFY(planned());
    QCOMPARE(row(1), u"Ear 2\tEar of the Bear\t139\t\t\t"_s);
}

void CharacterWindowTest::menuKeptThroughNewPlan_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");          // picked from the menu opened before the new plan
    QTest::addColumn<QByteArray>("meanwhile");   // the worn file another program writes
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("refusal");        // the Save Error said, empty for none

    const QByteArray bearWorn = "Ear=Amber Earring\r\nEar=Ear of the Bear\r\nNeck=Amulet of Eight\r\n";
    QTest::newRow("still the same wear") << 1 << u"Wear Ear of the Bear"_s
                                         << QByteArray("Ear=Amber Earring\r\nNeck=Collar of Ten\r\n")
                                         << QByteArray("Ear=Amber Earring\r\nEar=Ear of the Bear\r\nNeck=Collar of Ten\r\n")
                                         << QString();
    QTest::newRow("worn meanwhile") << 1 << u"Wear Ear of the Bear"_s << bearWorn << bearWorn
                                    << u"Ear of the Bear is worn in Ear already"_s;
    QTest::newRow("taken off meanwhile") << 0 << u"Take Amber Earring off"_s
                                         << QByteArray("Ear=Heavy Hoop\r\nNeck=Amulet of Eight\r\n")
                                         << QByteArray("Ear=Heavy Hoop\r\nNeck=Amulet of Eight\r\n")
                                         << u"Amber Earring is not worn in Ear"_s;
}

// A new plan while a row's menu is open moves no entry and changes no text; the entry picked acts
// on the item it names, or, where the worn set no longer allows it, says so and changes nothing.
void CharacterWindowTest::menuKeptThroughNewPlan()
{
    QFETCH(int, row);
    QFETCH(QString, entry);
    QFETCH(QByteArray, meanwhile);
    QFETCH(QByteArray, after);
    QFETCH(QString, refusal);
    writeWorn(Worn);
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    const QStringList shown = rowMenu(row);
    QVERIFY(shown.contains(entry));
    auto* menu = window()->findChild<QMenu*>(u"CharacterMenu"_s);

    m_calculator->writeFile(WornFile, meanwhile);
    QVERIFY(planned());
    QVERIFY(menu->isVisible());
    QCOMPARE(testsupport::menuEntries(*menu), shown);
    testsupport::pickMenuEntry(menu, entry);

    QCOMPARE(m_calculator->fileBytes(WornFile), after);
    if (refusal.isEmpty()) {
        QCOMPARE(m_calculator->boxes.shown, QStringList());
    } else {
        QCOMPARE(m_calculator->boxes.shown,
                 QStringList{ScriptedMessageBoxes::entry(u"Save Error"_s, mv::MessageBoxes::Icon::Stop,
                                                         u"%1: %2; nothing is changed"_s.arg(m_calculator->path(WornFile), refusal))});
    }
    // Closed, the menu follows the plan again.
    QTRY_VERIFY(rowMenu(row) != shown);
}

// Another program writes the worn set, by a rename as a save does, also where there was no worn folder,
// and a slot file.
void CharacterWindowTest::anotherProgramsChange()
{
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    QCOMPARE(row(0), u"Ear 1\t\t\tEar of the Bear\t139\t+139"_s);
    QVERIFY(QDir().mkpath(m_calculator->path(u"worn"_s)));
    m_calculator->writeFile(u"worn/warrior.txt.new"_s, "Ear=Ear of the Bear\r\n");
    QVERIFY(QFile::rename(m_calculator->path(u"worn/warrior.txt.new"_s), m_calculator->path(WornFile)));
    QTRY_COMPARE(row(0), u"Ear 1\tEar of the Bear\t139\t\t\t"_s);
    m_calculator->writeFile(u"worn/warrior.txt.new"_s, "Ear=Heavy Hoop\r\n");
    QVERIFY(QFile::remove(m_calculator->path(WornFile)));
    QVERIFY(QFile::rename(m_calculator->path(u"worn/warrior.txt.new"_s), m_calculator->path(WornFile)));
    // The empty second place is the weaker now and takes Ear of the Bear.
    QTRY_COMPARE(row(0), u"Ear 1\tHeavy Hoop\t14\tAmber Earring\t43\t+29"_s);
    // A slot file saved by another program.
    m_calculator->writeFile(u"itemdata/face.txt.new"_s, "Warpaint; STR=3; Classes=All; Race=All; \r\n");
    QVERIFY(QFile::remove(m_calculator->path(u"itemdata/face.txt"_s)));
    QVERIFY(QFile::rename(m_calculator->path(u"itemdata/face.txt.new"_s), m_calculator->path(u"itemdata/face.txt"_s)));
    QTRY_COMPARE(row(3), u"Face\t\t\tWarpaint\t60\t+60"_s);
    // And both written in place, as an editor or a shell's ">>" writes, which the folders do not see.
    m_calculator->writeFile(u"itemdata/face.txt"_s, "Warpaint; STR=5; Classes=All; Race=All; \r\n");
    QTRY_COMPARE(row(3), u"Face\t\t\tWarpaint\t100\t+100"_s);
    m_calculator->writeFile(WornFile, "Face=Warpaint\r\n");
    QTRY_COMPARE(row(3), u"Face\tWarpaint\t100\t\t\t"_s);
}

void CharacterWindowTest::folderPutBack_data()
{
    QTest::addColumn<QString>("folder");   // the folder removed and put back by a rename
    QTest::newRow("the item folder") << u"itemdata"_s;
    QTest::newRow("the worn folder") << u"worn"_s;
}

// A folder removed and then put back (a backup restored by a rename) while the window shows: it plans
// again from what the folder holds, whether or not the other folder is there.
void CharacterWindowTest::folderPutBack()
{
    QFETCH(QString, folder);
    writeWorn(Worn);
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    const QString rowBefore = row(2);
    QCOMPARE(rowBefore, u"Neck\tAmulet of Eight\t80\tCollar of Ten\t100\t+20"_s);
    const QString path = m_calculator->path(folder);
    QVERIFY(QDir().rename(path, path + u".backup"_s));
    QTRY_VERIFY(row(2) != rowBefore);
    QVERIFY(QDir().rename(path + u".backup"_s, path));
    QTRY_COMPARE(row(2), rowBefore);
}

void CharacterWindowTest::changedWithoutPause_data()
{
    QTest::addColumn<bool>("inPlace");   // written in place, else saved by a rename
    QTest::newRow("saved by a rename") << false;
    QTest::newRow("written in place") << true;
}

// Another program writes a slot file again and again, with no pause between its writes: the window
// plans again meanwhile, not only once the writes stop.
void CharacterWindowTest::changedWithoutPause()
{
    QFETCH(bool, inPlace);
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    const QString face = m_calculator->path(u"itemdata/face.txt"_s);
    const QString written = inPlace ? face : face + u".new"_s;
    std::jthread writer([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            QFile file(written);
            if (file.open(QIODevice::WriteOnly))
                file.write("Warpaint; STR=5; Classes=All; Race=All; \r\n");
            file.close();
            // Over the file, as a save's rename goes (QFile's keeps a file that is there).
            if (!inPlace)
                std::rename(QFile::encodeName(written).constData(), QFile::encodeName(face).constData());
            QThread::usleep(500);
        }
    });
    const bool seen = QTest::qWaitFor([this] { return row(3) == u"Face\t\t\tWarpaint\t100\t+100"_s; }, 10000);
    writer.request_stop();
    writer.join();
    QVERIFY2(seen, qPrintable(row(3)));
}

// A formula entry's change plans again: the Warrior's STA weighs 20 instead of 10.
void CharacterWindowTest::formulaChange()
{
    writeWorn(Worn);
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    m_calculator->program().formulas().setEntry(mv::formula::classEntry(1, 1), u"20"_s);
    QTRY_COMPARE(row(2), u"Neck\tAmulet of Eight\t160\tCollar of Ten\t200\t+40"_s);
}

// A slot file that cannot be read: its places say so, the others are planned.
void CharacterWindowTest::unreadableSlotFile()
{
    QVERIFY(QFile::remove(m_calculator->path(u"itemdata/ring.txt"_s)));
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    QCOMPARE(row(5), u"Ring 1\t\tunreadable\t\t\t"_s);
    QCOMPARE(row(1), u"Ear 2\t\t\tAmber Earring\t43\t+43"_s);
    auto* problems = window()->findChild<QLabel*>(u"characterProblems"_s);
    QVERIFY(problems->isVisibleTo(window()));
    QVERIFY(problems->text().contains(u"ring.txt"_s));
}

// Ctrl+C: the plan as tab-separated text under a header line.
void CharacterWindowTest::copy()
{
    writeWorn(Worn);
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.mid(0, 4), (QStringList{u"Slot\tPlace\tWorn item\tRating\tBest upgrade\tIts rating\tGain"_s,
                                           u"Ear\t1\tAmber Earring\t43\t\t\t"_s,
                                           u"Ear\t2\t\t\tEar of the Bear\t139\t+139"_s,
                                           u"Neck\t1\tAmulet of Eight\t80\tCollar of Ten\t100\t+20"_s}));
    QVERIFY(lines.contains(u"Gain\t+262"_s));
}

// "Show this slot" lists the slot in the main window with the item's line current, after asking when
// the editor holds a change.
void CharacterWindowTest::showThisSlot()
{
    writeWorn(Worn);
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 0), u"Typed Item"_s);
    rowMenu(5);
    testsupport::pickMenuEntry(window()->findChild<QMenu*>(u"CharacterMenu"_s), u"Show this slot"_s);
    QCOMPARE(m_calculator->boxes.shown, QStringList{u"Show Slot | question | Discard the item in the editor?"_s});
    QCOMPARE(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text(), u"Typed Item"_s);

    m_calculator->boxes.answers = {true};
    rowMenu(5);
    testsupport::pickMenuEntry(window()->findChild<QMenu*>(u"CharacterMenu"_s), u"Show this slot"_s);
    QCOMPARE(m_calculator->caption(), u"Ring Slot for Warrior Class"_s);
    auto* list = m_calculator->control<QAbstractItemView>(calculatorName::SlotList);
    QCOMPARE(list->currentIndex().data().toString(), u"100 --- Ring of <b>Might</b>; STR=5; Classes=All; Race=All; "_s);
    QCOMPARE(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text(), QString());
}

// At the size it opens with, the stat sums read as one line.
void CharacterWindowTest::statLineReadsAsOneLine()
{
    writeWorn(Worn);
    m_calculator->program().showCharacter(m_calculator->window().selectedClass(), std::nullopt);
    QVERIFY(planned());
    const auto* stats = window()->findChild<QLabel*>(u"characterStats"_s);
    QCOMPARE(stats->text(), u"Worn stats: STR 2, STA 8, AGI 0, DEX 0, INT 0, WIS 0, CHA 0, AC 1, HP 0, SvM 0, SvC 0, SvF 0, "
                            "SvP 0, SvD 0, Mana 0, Wgt 0"_s);
    QVERIFY2(stats->fontMetrics().horizontalAdvance(stats->text()) <= stats->contentsRect().width(),
             qPrintable(u"%1 px in %2"_s.arg(QString::number(stats->fontMetrics().horizontalAdvance(stats->text())),
                                             QString::number(stats->contentsRect().width()))));
    QCOMPARE(stats->height(), stats->heightForWidth(QWIDGETSIZE_MAX));
}

QTEST_MAIN(CharacterWindowTest)
#include "tst_character_window.moc"

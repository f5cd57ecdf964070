// Wearing items from the lists, and the marks and tooltips that compare a line with what is worn.
#include "tests/support/calculator_fixture.h"
#include "tests/support/cli_run.h"
#include "tests/support/menus.h"
#include "tests/support/test_data.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include "main_window/list_area.h"
#include "widgets/qt_message_boxes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
namespace explanationName = mv::objectNames::explanation;
using namespace fixture;

namespace {

const QString WornFile = u"worn/warrior.txt"_s;
const QStringList WarriorEarNames{u"Ear of the Bear"_s, u"Amber Earring"_s, u"Heavy Hoop"_s};

} // namespace

class WornTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData()); }
    void cleanup() { m_calculator.reset(); }

    void slotListMenu_data();
    void slotListMenu();
    void menuOpens_data();
    void menuOpens();
    void reportMenu();
    void reportMenuNamesClass();
    void pairQuestion_data();
    void pairQuestion();
    void undoLastChange_data();
    void undoLastChange();
    void windowEntries();
    void upgradeToolTip();
    void marksKeepOneLeftEdge();
    void whyThisRating();
    void failedWriteChangesNothing();
    void otherProgramsChangeIsKept();

private:
    QAbstractItemView* list(const QString& name) { return m_calculator->control<QAbstractItemView>(name); }
    // The menu of a line, opened with the menu key: its entries, "-" for a separator, "(off)" after a
    // disabled one; empty when no menu opened.
    QStringList menuOn(const QString& listName, int row);
    void pick(const QString& entry);
    // Per line of a list, the marks its accessible description names.
    QStringList marks(const QString& listName);
    void showReport();
    void writeWorn(const QByteArray& bytes)
    {
        QVERIFY(QDir().mkpath(m_calculator->path(u"worn"_s)));
        m_calculator->writeFile(WornFile, bytes);
    }

    std::unique_ptr<CalculatorFixture> m_calculator;
};

QStringList WornTest::menuOn(const QString& listName, int row)
{
    QAbstractItemView* view = list(listName);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Menu);
    auto* menu = m_calculator->window().findChild<QMenu*>(calculatorName::LineMenu);
    return menu && menu->isVisible() ? testsupport::menuEntries(*menu) : QStringList();
}

void WornTest::pick(const QString& entry)
{
    testsupport::pickMenuEntry(m_calculator->window().findChild<QMenu*>(calculatorName::LineMenu), entry);
}

QStringList WornTest::marks(const QString& listName)
{
    const QAbstractItemModel* model = list(listName)->model();
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex line = model->index(row, 0);
        const QString description = line.data(Qt::AccessibleDescriptionRole).toString();
        // The description holds the tooltip, after the names of the marks where there are any and an
        // upgrade's gain ("upgrade, +39 over Ogre Knuckle Ring"), which the tooltip tests.
        const QString first = description.section(u'\n', 0, 0).section(u", +"_s, 0, 0);
        if (!description.endsWith(line.data(Qt::ToolTipRole).toString()))
            result << u"no tooltip in: "_s + description;
        else
            result << (first == line.data().toString() ? QString() : first);
    }
    return result;
}

void WornTest::showReport()
{
    m_calculator->choose(calculatorName::ReportClass, u"Warrior"_s);
    m_calculator->choose(calculatorName::ReportRace, u"Dwarf"_s);
    m_calculator->choose(calculatorName::ReportCount, u"All"_s);
    m_calculator->click(calculatorName::BestItems);
}

// The Warrior's ear lines: Ear of the Bear 139, Amber Earring 43, Heavy Hoop 14.
void WornTest::slotListMenu_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QStringList>("boxes");

    // Every line's menu has one layout: why, then wear, take off and undo, greyed where they do not
    // apply, then the windows' entries, then what the slot's state alone offers.
    const QStringList fixedStart{u"Why this rating?"_s, u"-"_s};
    const QStringList windows{u"-"_s, u"Show the whole character..."_s, u"Compare with another formula set..."_s};
    const QStringList wearable = fixedStart + QStringList{u"Wear this item"_s, u"Take this item off (off)"_s, u"Undo (off)"_s}
                                 + windows;
    const QStringList worn = fixedStart + QStringList{u"Wear this item (off)"_s, u"Take this item off"_s, u"Undo (off)"_s}
                             + windows;
    QTest::newRow("nothing worn: no marks; wear into a free place")
        << QByteArray() << 1 << wearable << u"Wear this item"_s << QList<int>() << QByteArray("Ear=Amber Earring\r\n")
        << QStringList{u"upgrade"_s, u"worn"_s, u"upgrade"_s} << QStringList();
    QTest::newRow("second place of the pair")
        << QByteArray("Ear=Amber Earring\r\n") << 0 << wearable << u"Wear this item"_s << QList<int>()
        << QByteArray("Ear=Amber Earring\r\nEar=Ear of the Bear\r\n") << QStringList{u"worn"_s, u"worn"_s, QString()}
        << QStringList();
    QTest::newRow("a full pair asks which to replace")
        << QByteArray("Ear=Amber Earring\r\nEar=Heavy Hoop\r\n") << 0 << wearable << u"Wear this item"_s
        << QList<int>{1} << QByteArray("Ear=Amber Earring\r\nEar=Ear of the Bear\r\n")
        << QStringList{u"worn"_s, u"worn"_s, QString()}
        << QStringList{u"Wear Item | question | Both Ear places are taken. Which item does Ear of the Bear replace? "
                       u"[Amber Earring (43) | Heavy Hoop (14)*]"_s};
    QTest::newRow("Cancel at the question changes nothing")
        << QByteArray("Ear=Amber Earring\r\nEar=Heavy Hoop\r\n") << 0 << wearable << u"Wear this item"_s << QList<int>()
        << QByteArray("Ear=Amber Earring\r\nEar=Heavy Hoop\r\n") << QStringList{u"upgrade"_s, u"worn"_s, u"worn"_s}
        << QStringList{u"Wear Item | question | Both Ear places are taken. Which item does Ear of the Bear replace? "
                       u"[Amber Earring (43) | Heavy Hoop (14)*]"_s};
    QTest::newRow("take a worn item off")
        << QByteArray("ear=Amber Earring\nEar=Heavy Hoop\n") << 2 << worn
        << u"Take this item off"_s << QList<int>() << QByteArray("ear=Amber Earring\n")
        << QStringList{u"upgrade"_s, u"worn"_s, u"upgrade"_s} << QStringList();
    QTest::newRow("take-off where a kept line takes the freed place: marked and said")
        << QByteArray("Ear=Amber Earring\nEar=Heavy Hoop\nEar=Ear of the Bear\n") << 2
        << worn + QStringList{u"-"_s, u"Why is the caption marked?"_s}
        << u"Take this item off"_s << QList<int>() << QByteArray("Ear=Amber Earring\nEar=Ear of the Bear\n")
        << QStringList{u"worn"_s, u"worn"_s, QString()}
        << QStringList{u"Take Item Off | information | Ear now holds Ear of the Bear, from line 2"_s};
    QTest::newRow("a missing entry keeps its place and is offered to take off")
        << QByteArray("Ear=Gone & Lost\r\nEar=Heavy Hoop\r\n") << 1
        << wearable + QStringList{u"-"_s, u"Take Gone && Lost off (missing from ear.txt)"_s, u"Why is the caption marked?"_s}
        << u"Take Gone && Lost off (missing from ear.txt)"_s << QList<int>() << QByteArray("Ear=Heavy Hoop\r\n")
        << QStringList{u"upgrade"_s, u"upgrade"_s, u"worn"_s} << QStringList();
    QTest::newRow("an item the class may not use is offered to take off")
        << QByteArray("Ear=Sage's Stud\r\n") << 0
        << wearable + QStringList{u"-"_s, u"Take Sage's Stud off (not usable by Warrior)"_s}
        << u"Take Sage's Stud off (not usable by Warrior)"_s << QList<int>() << QByteArray()
        << QStringList{QString(), QString(), QString()} << QStringList();
}

void WornTest::slotListMenu()
{
    QFETCH(QByteArray, before);
    QFETCH(int, row);
    QFETCH(QStringList, menu);
    QFETCH(QString, entry);
    QFETCH(QList<int>, choices);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, marks);
    QFETCH(QStringList, boxes);

    if (!before.isEmpty())
        writeWorn(before);
    m_calculator->click(calculatorName::LoadSlotItems);
    QCOMPARE(m_calculator->lines(calculatorName::SlotList), WarriorEar);
    QCOMPARE(menuOn(calculatorName::SlotList, row), menu);
    m_calculator->boxes.choices = choices;
    m_calculator->control(u"Text1(0)"_s)->setFocus();
    pick(entry);
    QCOMPARE(m_calculator->fileBytes(WornFile), after);
    QCOMPARE(this->marks(calculatorName::SlotList), marks);
    QCOMPARE(m_calculator->boxes.shown, boxes);
    // After a change the line itself has the focus, so that a screen reader reads its new state.
    if (after != before) {
        QCOMPARE(m_calculator->window().focusWidget(), list(u"List2"_s));
        QCOMPARE(list(u"List2"_s)->currentIndex().row(), row);
    }
    // The list is not built again: the editor keeps the line that the menu's line loaded.
    QCOMPARE(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text(),
             WarriorEarNames[row]);
}

// The menu opens on the line the mouse points at, or on the selected line from the keyboard. Opened by
// key, it starts on its first entry that can be chosen.
void WornTest::menuOpens_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("report");
    QTest::addColumn<QString>("active");
    QTest::newRow("right click") << u"mouse"_s << false << QString();
    QTest::newRow("menu key") << u"menu"_s << false << u"Why this rating?"_s;
    QTest::newRow("Shift+F10") << u"shift-f10"_s << false << u"Why this rating?"_s;
    QTest::newRow("menu key on a report header") << u"menu"_s << true << u"Show the whole character..."_s;
}

void WornTest::menuOpens()
{
    QFETCH(QString, way);
    QFETCH(bool, report);
    QFETCH(QString, active);
    writeWorn("Ear=Amber Earring\r\n");
    if (report)
        showReport();
    else
        m_calculator->click(calculatorName::LoadSlotItems);
    QAbstractItemView* view = list(report ? calculatorName::Report : calculatorName::SlotList);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(report ? 0 : 2, 0));
    if (way == u"mouse"_s) {
        const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &click);
    } else if (way == u"menu"_s) {
        QTest::keyClick(view, Qt::Key_Menu);
    } else {
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    }
    auto* menu = m_calculator->window().findChild<QMenu*>(calculatorName::LineMenu);
    QVERIFY(menu && menu->isVisible());
    // The mouse's line is the worn one; the keyboard's the selected Heavy Hoop.
    if (!report)
        QCOMPARE(menu->actions().value(2)->isEnabled(), way != u"mouse"_s);
    QCOMPARE(menu->activeAction() ? menu->activeAction()->text() : QString(), active);
}

// The report marks and offers only ranked lines of a slot's own file, rated without effect bonus.
void WornTest::reportMenu()
{
    writeWorn("Ear=Amber Earring\r\nNeck=Amulet of Eight\r\n");
    m_calculator->writeFile(u"itemdata/notes.txt"_s, "Amber Earring; STR=9; Classes=All; Race=All; \r\n");
    showReport();
    QCOMPARE(m_calculator->lines(calculatorName::Report),
             (QStringList{u"EAR SLOT"_s, u"43 --- "_s + AmberEarring, u"40 --- "_s + EarOfTheBear, QString(),
                          u"NECK SLOT"_s, u"80 --- Amulet of Eight; STA=8; Classes=All; Race=All; "_s, QString(),
                          u"NOTES SLOT"_s, u"180 --- Amber Earring; STR=9; Classes=All; Race=All; "_s, QString()}));
    QCOMPARE(marks(u"List4"_s), (QStringList{QString(), u"worn"_s, u"upgrade"_s, QString(), QString(), u"worn"_s,
                                             QString(), QString(), QString(), QString()}));
    // A header and an empty line have the menu with every entry greyed; a line of a file that is no
    // slot's own can only be explained.
    const QStringList greyed{u"Why this rating? (off)"_s, u"-"_s, u"Wear this item (off)"_s,
                             u"Take this item off (off)"_s, u"Undo (off)"_s, u"-"_s,
                             u"Show the whole character..."_s, u"Compare with another formula set... (off)"_s};
    QCOMPARE(menuOn(u"List4"_s, 0), greyed);
    QCOMPARE(menuOn(u"List4"_s, 3), greyed);
    QCOMPARE(menuOn(u"List4"_s, 8), QStringList{u"Why this rating?"_s} + greyed.mid(1));
    QCOMPARE(menuOn(u"List4"_s, 1), (QStringList{u"Why this rating?"_s, u"-"_s, u"Wear this item (off)"_s,
                                                 u"Take this item off"_s, u"Undo (off)"_s, u"-"_s,
                                                 u"Show the whole character..."_s,
                                                 u"Compare with another formula set... (off)"_s}));
    QCOMPARE(menuOn(u"List4"_s, 2), (QStringList{u"Why this rating?"_s, u"-"_s, u"Wear this item"_s,
                                                 u"Take this item off (off)"_s, u"Undo (off)"_s, u"-"_s,
                                                 u"Show the whole character..."_s,
                                                 u"Compare with another formula set... (off)"_s}));
    pick(u"Wear this item"_s);
    QCOMPARE(m_calculator->fileBytes(WornFile),
             QByteArray("Ear=Amber Earring\r\nEar=Ear of the Bear\r\nNeck=Amulet of Eight\r\n"));
    QCOMPARE(marks(calculatorName::Report).mid(0, 3), (QStringList{QString(), u"worn"_s, u"worn"_s}));
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

// A report of another class than the class frame's wears for the report's class, and says so.
void WornTest::reportMenuNamesClass()
{
    m_calculator->choose(u"Combo1"_s, u"Paladin"_s);
    m_calculator->choose(u"Combo2"_s, u"Dwarf"_s);
    m_calculator->choose(u"Combo3"_s, u"All"_s);
    m_calculator->click(u"Command33"_s);
    QCOMPARE(m_calculator->lines(u"List4"_s).value(1), u"43 --- "_s + AmberEarring);
    QCOMPARE(menuOn(u"List4"_s, 1).value(2), u"Wear this item for Paladin"_s);
    pick(u"Wear this item for Paladin"_s);
    QCOMPARE(m_calculator->fileBytes(u"worn/paladin.txt"_s), QByteArray("Ear=Amber Earring\r\n"));
    QVERIFY(!QFile::exists(m_calculator->path(WornFile)));
}

void WornTest::pairQuestion_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("weaker");

    QTest::newRow("short names") << u"Amber Earring"_s << u"Heavy Hoop"_s << 1;
    const QString start = u"Ring of the Long Winter Night of the North"_s + QString(60, u'x');
    QTest::newRow("long names that differ only at their ends") << start + u" Left"_s << start + u" Right"_s << 0;
    QTest::newRow("a name of a whole file's length") << QString(20000, u'y') + u"End"_s << u"A & B"_s << 1;
}

// The buttons of "which item does it replace": "<name> (<rating>)", the names cut in the middle to
// a button's width so that two long names still differ, the ratings whole; the weaker item is the
// default, and Tab walks both choices and Cancel in turn.
void WornTest::pairQuestion()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, weaker);
    const QList<mv::MessageBoxes::Choice> choices{{first, u"43"_s}, {second, u"14"_s}};
    const std::unique_ptr<QMessageBox> box = mv::makeChoiceBox(u"Which?"_s, u"Wear Item"_s, choices, weaker);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QStringList texts;
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::AcceptRole)
            texts << button->text();
    }
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].endsWith(u" (43)"_s) && texts[1].endsWith(u" (14)"_s), qPrintable(texts.join(u" | "_s)));
    QVERIFY(texts[0] != texts[1]);
    for (qsizetype index = 0; index < 2; ++index) {
        QVERIFY(texts[index].startsWith(QString(choices[index].name).replace(u'&', u"&&"_s).left(3)));
        QVERIFY(box->fontMetrics().horizontalAdvance(texts[index]) <= box->fontMetrics().averageCharWidth() * 40);
    }
    QCOMPARE(box->defaultButton()->text(), texts[weaker]);

    QSet<QWidget*> reached;
    box->defaultButton()->setFocus();
    for (int press = 0; press < 3; ++press) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box->defaultButton()));
    QCOMPARE(reached.size(), 3);
    QVERIFY(reached.contains(static_cast<QWidget*>(box->button(QMessageBox::Cancel))));
}

void WornTest::undoLastChange_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("undoEntry");
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("wear, undone from the menu")
        << QByteArray("Ear=Amber Earring\r\n") << 0 << u"Wear this item"_s << u"Undo: wear Ear of the Bear"_s
        << QByteArray() << false << QByteArray("Ear=Amber Earring\r\n") << QStringList();
    QTest::newRow("take-off, undone with Ctrl+Z")
        << QByteArray("Ear=Amber Earring\r\nEar=Heavy Hoop\r\n") << 2 << u"Take this item off"_s
        << u"Undo: take Heavy Hoop off"_s << QByteArray() << true
        << QByteArray("Ear=Amber Earring\r\nEar=Heavy Hoop\r\n") << QStringList();
    QTest::newRow("the first wear: the file empty again")
        << QByteArray() << 1 << u"Wear this item"_s << u"Undo: wear Amber Earring"_s << QByteArray() << true
        << QByteArray() << QStringList();
    QTest::newRow("another program changed the file since: nothing undone")
        << QByteArray("Ear=Amber Earring\r\n") << 0 << u"Wear this item"_s << u"Undo: wear Ear of the Bear"_s
        << QByteArray("Ear=Heavy Hoop\r\n") << false << QByteArray("Ear=Heavy Hoop\r\n")
        << QStringList{u"Save Error | stop | The worn set of Warrior has changed since; nothing was undone."_s};
}

// The last wear or take-off is undone once: the worn file as it was before, while it still holds
// what the change wrote.
void WornTest::undoLastChange()
{
    QFETCH(QByteArray, before);
    QFETCH(int, row);
    QFETCH(QString, entry);
    QFETCH(QString, undoEntry);
    QFETCH(QByteArray, meanwhile);
    QFETCH(bool, byKey);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, boxes);

    if (!before.isEmpty())
        writeWorn(before);
    m_calculator->click(u"Command1"_s);
    const QStringList marksBefore = marks(u"List2"_s);
    menuOn(u"List2"_s, row);
    pick(entry);
    if (!meanwhile.isEmpty())
        writeWorn(meanwhile);
    QCOMPARE(menuOn(u"List2"_s, row).value(4), undoEntry);
    if (byKey) {
        m_calculator->window().findChild<QMenu*>(u"LineMenu"_s)->hide();
        // A key reaches the list of the active window only.
        QCoreApplication::processEvents();
        m_calculator->window().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &m_calculator->window());
        list(u"List2"_s)->setFocus();
        QTest::keyClick(list(u"List2"_s), Qt::Key_Z, Qt::ControlModifier);
    } else {
        pick(undoEntry);
    }
    QCOMPARE(m_calculator->fileBytes(WornFile), after);
    QCOMPARE(m_calculator->boxes.shown, boxes);
    if (boxes.isEmpty())
        QCOMPARE(marks(u"List2"_s), marksBefore);
    // Once only: the entry is greyed again.
    QCOMPARE(menuOn(u"List2"_s, row).value(4), u"Undo (off)"_s);
}

// Entries registered for the windows a line opens stand after the worn entries, in every line menu,
// and hand over the line they were opened on; on header and empty report lines only they apply.
void WornTest::windowEntries()
{
    QList<mv::LineMenuContext> opened;
    const auto record = [&opened](const mv::LineMenuContext& context) { opened.append(context); };
    m_calculator->window().addLineMenuEntry({u"Open A..."_s, QKeySequence(u"Ctrl+Shift+A"_s), record, true});
    m_calculator->window().addLineMenuEntry({u"Open B..."_s, QKeySequence(), record, false});
    writeWorn("Ear=Amber Earring\r\n");

    m_calculator->click(u"Command1"_s);
    const QStringList unwornStart{u"Why this rating?"_s, u"-"_s, u"Wear this item"_s, u"Take this item off (off)"_s,
                                  u"Undo (off)"_s, u"-"_s, u"Show the whole character..."_s};
    const QString compare = u"Compare with another formula set..."_s;
    const QString compareOff = u"Compare with another formula set... (off)"_s;
    QCOMPARE(menuOn(u"List2"_s, 0), unwornStart + QStringList({compare, u"Open A..."_s, u"Open B..."_s}));
    pick(u"Open B..."_s);
    showReport();
    QCOMPARE(menuOn(u"List4"_s, 0), (QStringList{u"Why this rating? (off)"_s, u"-"_s, u"Wear this item (off)"_s,
                                                 u"Take this item off (off)"_s, u"Undo (off)"_s, u"-"_s,
                                                 u"Show the whole character..."_s, compareOff, u"Open A..."_s,
                                                 u"Open B... (off)"_s}));
    pick(u"Open A..."_s);
    QCOMPARE(menuOn(u"List4"_s, 2), unwornStart + QStringList({compareOff, u"Open A..."_s, u"Open B... (off)"_s}));
    pick(u"Open A..."_s);

    QStringList seen;
    for (const mv::LineMenuContext& context : opened) {
        seen << u"%1 %2 %3 %4 %5 %6"_s.arg(context.characterClass.name, context.race ? context.race->name : u"-"_s,
                                          QString::number(context.slotNumber), QString::number(context.fileLine),
                                          context.item, context.reportLine ? u"report"_s : u"slot"_s);
    }
    QCOMPARE(seen, (QStringList{u"Warrior - 0 2 Ear of the Bear slot"_s, u"Warrior Dwarf -1 -1  report"_s,
                                u"Warrior Dwarf 0 2 Ear of the Bear report"_s}));
}

// The tooltip of a line says how it stands beside the slot's weakest place, then term by term, as its
// list rates; the terms that are 0 on both sides are left out.
void WornTest::upgradeToolTip()
{
    writeWorn("Ear=Amber Earring\r\nEar=Heavy Hoop\r\n");
    m_calculator->click(calculatorName::LoadSlotItems);
    const QString tip = list(calculatorName::SlotList)->model()->index(0, 0).data(Qt::ToolTipRole).toString();
    const QStringList expected{u"Upgrade over Heavy Hoop: +125"_s,
                               u"STR 1 -> 0: -20"_s,
                               u"STA 0 -> 3: +30"_s,
                               u"HP 0 -> 5: +10"_s,
                               u"Penalty for each pound over limit: worn -6, this 0, difference +6"_s,
                               u"Magic: worn 0, this +5, difference +5"_s,
                               u"Lore: worn 0, this -5, difference -5"_s,
                               u"Effect 3: worn 0, this +99, difference +99"_s};
    const QStringList lines = tip.split(u'\n');
    // A screen reader hears the marks and the gain first, then the line.
    QCOMPARE(list(u"List2"_s)->model()->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(),
             u"upgrade, +125 over Heavy Hoop\n"_s + tip);
    const qsizetype start = lines.indexOf(expected.first());
    QVERIFY2(start > lines.indexOf(u"Total 139"_s), qPrintable(tip));
    QCOMPARE(lines.mid(start, expected.size()), expected);

    // Over an empty place, compared with all terms 0.
    writeWorn("Ear=Amber Earring\r\n");
    m_calculator->click(u"Command1"_s);
    QVERIFY(list(u"List2"_s)->model()->index(2, 0).data(Qt::ToolTipRole).toString().contains(
        u"Upgrade over an empty place: +14\nSTR 0 -> 1: +20\n"_s));

    // A worn line says where it is worn; a line that is no upgrade, what it falls short of.
    writeWorn("Ear=Ear of the Bear\r\nEar=Amber Earring\r\n");
    m_calculator->click(u"Command1"_s);
    const auto tipOf = [this](int row) {
        return list(u"List2"_s)->model()->index(row, 0).data(Qt::ToolTipRole).toString().split(u'\n');
    };
    QVERIFY(tipOf(0).contains(u"Worn (Ear, place 1)"_s));
    QVERIFY(tipOf(1).contains(u"Worn (Ear, place 2)"_s));
    const QStringList below = tipOf(2);
    const qsizetype at = below.indexOf(u"Below Amber Earring: -29"_s);
    QVERIFY2(at > 0, qPrintable(below.join(u'\n')));
    QCOMPARE(below.mid(at + 1, 3), (QStringList{u"STR 2 -> 1: -20"_s, u"AC 1 -> 0: -3"_s,
                                                 u"Penalty for each pound over limit: worn 0, this -6, difference -6"_s}));
}

// Each mark has its place on every line, so all lines of a list start their text at one edge.
void WornTest::marksKeepOneLeftEdge()
{
    writeWorn("Ear=Amber Earring\r\n");
    m_calculator->writeFile(u"itemdata/ear.txt"_s, "Amber Earring; STR=2; AC=1; Classes=All; Race=All; \r\n"
                                                   "Typo Ring; STRR=5; AC=2; Classes=All; Race=All; \r\n"
                                                   "Plain Ring; AC=1; Classes=All; Race=All; \r\n");
    m_calculator->click(calculatorName::LoadSlotItems);
    QCOMPARE(marks(calculatorName::SlotList), (QStringList{u"worn"_s, u"warning, upgrade"_s, u"upgrade"_s}));
    showReport();
    for (QLatin1StringView name : {calculatorName::SlotList, calculatorName::Report}) {
        QAbstractItemView* view = list(name);
        view->show();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QIcon icon = view->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
            QVERIFY2(!icon.isNull(), qPrintable(u"%1 row %2"_s.arg(name, QString::number(row))));
            QCOMPARE(icon.actualSize(view->iconSize()), view->iconSize());
        }
    }
}

// "Why this rating?" and Ctrl+R show the tooltip in a box of plain text the keyboard can read.
void WornTest::whyThisRating()
{
    writeWorn("Ear=<b>Gone</b>\r\n");
    m_calculator->click(calculatorName::LoadSlotItems);
    QAbstractItemView* view = list(calculatorName::SlotList);
    const QString tip = view->model()->index(1, 0).data(Qt::ToolTipRole).toString();
    QCOMPARE(menuOn(u"List2"_s, 1).value(0), u"Why this rating?"_s);
    pick(u"Why this rating?"_s);
    auto* box = m_calculator->window().findChild<QDialog*>(explanationName::Window);
    QVERIFY(box && box->isVisible());
    auto* text = box->findChild<QPlainTextEdit*>();
    QCOMPARE(text->toPlainText(), tip);
    QVERIFY(text->isReadOnly());
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QCOMPARE(box->windowTitle(), u"Why this rating?"_s);
    QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(box->parentWidget(), &m_calculator->window());
    // As wide as its longest line: nothing scrolls sideways.
    QCOMPARE(text->horizontalScrollBar()->maximum(), 0);
    int longest = 0;
    for (const QString& line : tip.split(u'\n'))
        longest = std::max(longest, text->fontMetrics().horizontalAdvance(line));
    QVERIFY2(text->viewport()->width() >= longest, qPrintable(u"%1 < %2"_s.arg(text->viewport()->width()).arg(longest)));
    box->hide();

    // The caption's warning, through the slot list's menu, its text as it stands.
    QVERIFY(m_calculator->control<QLabel>(calculatorName::ListCaption)->findChild<QLabel*>()->isVisible());
    QCOMPARE(m_calculator->caption(), u"Ear Slot for Warrior Class"_s);
    menuOn(calculatorName::SlotList, 0);
    pick(u"Why is the caption marked?"_s);
    QCOMPARE(text->toPlainText(), u"<b>Gone</b> is worn in Ear, but no line of itemdata/ear.txt has that name."_s);
    QVERIFY(m_calculator->control<QLabel>(calculatorName::ListCaption)->toolTip().contains(u"<b>Gone</b> is worn"_s));
    box->hide();

    view->setFocus();
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(text->toPlainText(), view->model()->index(2, 0).data(Qt::ToolTipRole).toString());
    box->hide();

    // In the editor: the rating display's breakdown.
    m_calculator->control(mv::indexedName(calculatorName::FieldBoxes, 0))->setFocus();
    QTest::keyClick(m_calculator->control(mv::indexedName(calculatorName::FieldBoxes, 0)), Qt::Key_R,
                    Qt::ControlModifier);
    QVERIFY(box->isVisible());
    QCOMPARE(text->toPlainText(), m_calculator->control<QLabel>(calculatorName::RatingDisplay)->toolTip());
    QVERIFY(text->toPlainText().startsWith(u"Editor rating for Warrior:"_s));
}

void WornTest::failedWriteChangesNothing()
{
    writeWorn("Ear=Amber Earring\r\n");
    m_calculator->click(calculatorName::LoadSlotItems);
    // The new file cannot take the place of a folder that stands where it goes.
    const QString path = m_calculator->path(WornFile);
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));
    menuOn(calculatorName::SlotList, 0);
    pick(u"Wear this item"_s);
    QCOMPARE(m_calculator->boxes.shown.size(), 1);
    QVERIFY2(m_calculator->boxes.shown.first().startsWith(u"Save Error | stop | "_s + path),
             qPrintable(m_calculator->boxes.shown.first()));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(marks(calculatorName::SlotList), (QStringList{u"upgrade"_s, u"worn"_s, u"upgrade"_s}));
}

// Another program changes the worn set while the window shows it: a change through the window keeps it.
void WornTest::otherProgramsChangeIsKept()
{
    m_calculator->click(calculatorName::LoadSlotItems);
    const testsupport::CliRun other = testsupport::runCli(
        {u"wear"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Neck"_s, u"--item"_s, u"Torc of Seven"_s,
         u"--data"_s, m_calculator->path(QString())});
    QCOMPARE(other.exitCode, 0);
    menuOn(calculatorName::SlotList, 1);
    pick(u"Wear this item"_s);
    QCOMPARE(m_calculator->fileBytes(WornFile), QByteArray("Neck=Torc of Seven\r\nEar=Amber Earring\r\n"));
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

QTEST_MAIN(WornTest)
#include "tst_worn.moc"

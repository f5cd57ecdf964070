// The main window as it opens, and its own commands: Info, Help, Quit, the weapons switch, test.
#include "core/app_folder_location.h"
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

namespace {

// The information lines name the version the build was made as.
QStringList programInformation()
{
    // replaceInStrings goes through the whole list and swaps the placeholder wherever it stands,
    // so the text file need not change with the version. QStringLiteral needs MVCALC_VERSION to be
    // a quoted literal set by the build.
    return testsupport::expectedLines(u"program_information.txt"_s)
        .replaceInStrings(u"@PROJECT_VERSION@"_s, QStringLiteral(MVCALC_VERSION));
}

// One string holds a box's title, icon and text, so a test compares all three at once with what
// the scripted boxes recorded. It is built before main() runs, so it must not depend on a running
// QApplication.
const QString QuitQuestion = ScriptedMessageBoxes::entry(
    u"Exit Program"_s, mv::MessageBoxes::Icon::Question,
    u"Are you sure you want to exit MV Item Calculator?"_s);

// Both ends count: names(calculatorName::RaceTicks, 0, 12) gives 13 names. A last below first
// gives an empty list.
QStringList names(QLatin1StringView array, int first, int last)
{
    QStringList result;
    for (int index = first; index <= last; ++index)
        result << mv::indexedName(array, index);
    return result;
}

// What editorState() must give for an emptied editor. Tests compare the list whole, so order and
// spacing matter. Each dot is one unset option or tick: 3 for EffectOptions 0 to 2, 4 for
// FlagTicks 0 to 3, 15 for ClassTicks 0 to 14 and 13 for RaceTicks 0 to 12.
QStringList emptyEditor()
{
    // Twenty null strings, as many as the FieldBoxes indexes 0 to 19. Qt compares a null string as
    // equal to an empty one, so it does not matter which of the two editorState() gives.
    QStringList state(20);
    state << u"Option2 ..."_s << u"Check1 ...."_s
          << u"check2 ..............."_s << u"check3 ............."_s
          << u"rating "_s;
    return state;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot with a matching
// _data partner runs once for each row, and init() and cleanup() wrap every row, so no test may
// count on what an earlier one left in the window.
class CalculatorFrameTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData()); }
    // Destroys the window before the next init() builds another. Assigning in init() alone would
    // construct the new fixture first and delete the old one after, so two windows would exist at
    // once.
    void cleanup() { m_calculator.reset(); }

    void startState();
    void focusOrder();
    void tabLandsOnChosenOption_data();
    void tabLandsOnChosenOption();
    void tabNeverLandsOutOfSight_data();
    void tabNeverLandsOutOfSight();
    void infoAfterSlotList();
    void accessKeys_data();
    void accessKeys();
    void help_data();
    void help();
    void quit_data();
    void quit();
    void weaponsSwitch();
    void testCommandLeavesListArea();
    void unreadyFolderIsTold();

private:
    // The default type is enough for focus, visibility and enabled state. A caller that needs a
    // text, an index or a check state names the control class itself.
    template <typename Control = QWidget>
    Control* control(const QString& name) { return m_calculator->control<Control>(name); }
    bool checked(const QString& name) { return control<QAbstractButton>(name)->isChecked(); }
    // Visible while the window is, whatever the window itself is doing.
    bool shown(const QString& name) { return control(name)->isVisibleTo(&m_calculator->window()); }

    std::unique_ptr<CalculatorFixture> m_calculator;
};

// Pins the state that the other tests start from: class option 1 and slot option 0 chosen, the
// information list in front, the editor empty and the focus on CalculateItem. A change here is
// likely to upset the expectations of tests further down.
void CalculatorFrameTest::startState()
{
    mv::MainWindow& window = m_calculator->window();
    QCOMPARE(window.objectName(), calculatorName::Window);
    QCOMPARE(window.windowTitle(), u"Morvandel Item Calculator"_s + QString(62, QLatin1Char(' ')) +
                                       u"by the Morvandel Calculator developers"_s);
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    QCOMPARE(m_calculator->editorState(), emptyEditor());
    QVERIFY(checked(mv::indexedName(calculatorName::ClassOptions, 1)));
    QVERIFY(checked(mv::indexedName(calculatorName::SlotOptions, 0)));
    QCOMPARE(m_calculator->caption(), u"Program Information"_s);
    QCOMPARE(m_calculator->lines(calculatorName::Information), programInformation());
    QVERIFY(shown(calculatorName::Information));
    QVERIFY(!shown(calculatorName::SlotList));
    QVERIFY(!shown(calculatorName::Report));
    QVERIFY(!control(calculatorName::PrintItems)->isEnabled());
    QVERIFY(!control(calculatorName::ReportRace)->isEnabled());
    // Index -1 is a combo box with nothing chosen, which differs from having its first entry
    // chosen.
    for (QLatin1StringView box : {calculatorName::ReportClass, calculatorName::ReportRace, calculatorName::ReportCount})
        QCOMPARE(control<QComboBox>(box)->currentIndex(), -1);
    QCOMPARE(control<QComboBox>(calculatorName::ReportCount)->count(), 11);
    // The window remembers its focus child even while it is not the active window, so this check
    // needs no wait for activation, unlike QApplication::focusWidget().
    QCOMPARE(window.focusWidget(), control(calculatorName::CalculateItem));
    QVERIFY(m_calculator->boxes.shown.isEmpty());

    // Hidden for good: the weapons switch, the weapon boxes, the extra Monk and the hidden slots.
    const QStringList hidden = QStringList{calculatorName::WeaponsSwitch,
                                           calculatorName::WeaponsCaption,
                                           mv::indexedName(calculatorName::FieldBoxes, 17),
                                           mv::indexedName(calculatorName::FieldBoxes, 18),
                                           mv::indexedName(calculatorName::ClassOptions, 0),
                                           calculatorName::PlaceKeeper,
                                           calculatorName::ReportFiles,
                                           calculatorName::ReportClassToken} +
                               names(calculatorName::WeaponHandOptions, 0, 1) +
                               names(calculatorName::SlotOptions, 15, 17) + names(calculatorName::ClassTokens, 1, 14) +
                               names(calculatorName::RaceNames, 1, 12);
    // The name must belong to an existing control as well as a hidden one, so a control that was
    // dropped fails here too. The loop prints the name because the line alone would not tell which
    // one failed.
    for (const QString& name : hidden)
        QVERIFY2(control(name) && !shown(name), qPrintable(name));
    QVERIFY(!control(mv::indexedName(calculatorName::FieldBoxes, 17))->isEnabled());
    QCOMPARE(control<QLabel>(mv::indexedName(calculatorName::ClassTokens, 11))->text(), u"MAG,"_s);
    QCOMPARE(control<QLabel>(mv::indexedName(calculatorName::RaceNames, 2))->text(), u"Dark Elf"_s);
    // The test button stands below the client area: in the focus order, never seen.
    QVERIFY(shown(calculatorName::FontName));
    // Being shown says nothing about position: isVisibleTo() is true for a control placed outside
    // its parent's area. A top edge at or past the window height puts the whole button below the
    // visible part.
    QVERIFY(control(calculatorName::FontName)->y() >= window.height());
}

// Tab walks the controls in the published order, whatever order they were made in; of the class
// and slot options it reaches the chosen one.
void CalculatorFrameTest::focusOrder()
{
    QStringList expected{calculatorName::CalculateItem, calculatorName::LoadSlotItems, calculatorName::SaveItem,
                         calculatorName::Formulas, calculatorName::Info, calculatorName::Help,
                         calculatorName::PrintItems, calculatorName::BestItems, calculatorName::ReportClass,
                         calculatorName::ReportRace, calculatorName::ReportCount};
    // The order does not follow the indexes: box 19 comes between 7 and the effect options, and
    // box 16 between 10 and 11. Only the class and slot options chosen at the start are listed, so
    // any other option that accepts Tab would show up as a surplus entry.
    expected << names(calculatorName::FieldBoxes, 0, 7) << mv::indexedName(calculatorName::FieldBoxes, 19)
             << names(calculatorName::EffectOptions, 0, 2) << names(calculatorName::FieldBoxes, 8, 10)
             << mv::indexedName(calculatorName::FieldBoxes, 16) << names(calculatorName::FieldBoxes, 11, 15)
             << names(calculatorName::FlagTicks, 0, 3) << QString(calculatorName::Information)
             << names(calculatorName::ClassTicks, 0, 14) << names(calculatorName::RaceTicks, 0, 12)
             << mv::indexedName(calculatorName::ClassOptions, 1) << mv::indexedName(calculatorName::SlotOptions, 0)
             << QString(calculatorName::SlotList) << QString(calculatorName::Report) << QString(calculatorName::Quit);

    mv::MainWindow& window = m_calculator->window();
    QStringList chain;
    QWidget* first = control(calculatorName::CalculateItem);
    // The focus chain is a ring without an end. The loop stops after one full round or once it
    // holds one name more than expected, which is enough for the comparison to fail.
    for (QWidget* widget = first; chain.size() <= expected.size(); widget = widget->nextInFocusChain()) {
        const bool reachable = widget->focusPolicy() & Qt::TabFocus;
        // The slot and report lists count though hidden now: a listing shows them.
        const bool listArea =
            widget->objectName() == calculatorName::SlotList || widget->objectName() == calculatorName::Report;
        // Controls without an object name are left out, as they have nothing to compare with the
        // published order.
        if (reachable && !widget->objectName().isEmpty() && (widget->isVisibleTo(&window) || listArea))
            chain << widget->objectName();
        if (widget->nextInFocusChain() == first)
            break;
    }
    QCOMPARE(chain, expected);

    // A slot list or a report covers the information list, which Tab then passes by.
    for (const QString& command : {u"Command1"_s, u"Command5"_s}) {
        // Both commands run in the same window, so the second starts from what the first left
        // behind.
        m_calculator->click(command);
        QWidget* tick = control(u"Check1(3)"_s);
        // The click may have moved the focus, so it is put back on the tick before Tab is pressed.
        tick->setFocus();
        QTest::keyClick(tick, Qt::Key_Tab);
        QCOMPARE(window.focusWidget()->objectName(), command == u"Command1"_s ? u"check2(0)"_s : u"List1"_s);
    }
}

void CalculatorFrameTest::tabLandsOnChosenOption_data()
{
    // Two empty names mean that nothing is clicked and the options chosen at the start apply. A
    // row must give both names or neither, because the test looks at the class name alone to
    // decide whether to click.
    QTest::addColumn<QString>("classOption");
    QTest::addColumn<QString>("slotOption");
    QTest::newRow("as at start") << QString() << QString();
    QTest::newRow("chosen with the mouse")
        << mv::indexedName(calculatorName::ClassOptions, 3) << mv::indexedName(calculatorName::SlotOptions, 12);
}

// Tab into the class options lands on the chosen class, the next Tab on the chosen slot and the one
// after on the list; the arrow keys move to the next option and choose it.
void CalculatorFrameTest::tabLandsOnChosenOption()
{
    QFETCH(QString, classOption);
    QFETCH(QString, slotOption);
    mv::MainWindow& window = m_calculator->window();
    // QApplication::focusWidget() is null while no window of the program is active, and the key
    // presses below go to whatever it returns.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (!classOption.isEmpty()) {
        m_calculator->click(classOption);
        m_calculator->click(slotOption);
    }
    const QString chosenClass = classOption.isEmpty() ? mv::indexedName(calculatorName::ClassOptions, 1) : classOption;
    const QString chosenSlot = slotOption.isEmpty() ? mv::indexedName(calculatorName::SlotOptions, 0) : slotOption;
    // The last race tick comes right before the class options in the focus order, so the first Tab
    // from here enters them.
    control(mv::indexedName(calculatorName::RaceTicks, 12))->setFocus();
    QStringList visited;
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // The slot list is shown once an option was clicked; hidden, Tab passes it by to "&Quit".
    const QString afterSlots = classOption.isEmpty() ? calculatorName::Quit : calculatorName::SlotList;
    QCOMPARE(visited, (QStringList{chosenClass, chosenSlot, afterSlots}));

    control(chosenClass)->setFocus();
    QTest::keyClick(control(chosenClass), Qt::Key_Down);
    QWidget* next = QApplication::focusWidget();
    QVERIFY(next != control(chosenClass));
    QVERIFY(qobject_cast<QAbstractButton*>(next)->isChecked());
    // A caption such as "Ear Slot for Warrior Class" ends with the option's text and " Class".
    // Checking it shows that the arrow key ran the same class change as a click would, beyond
    // moving the mark.
    QVERIFY(m_calculator->caption().endsWith(qobject_cast<QAbstractButton*>(next)->text() + u" Class"_s));
    // Entering the group afresh must now reach the option chosen by the arrow key, which shows
    // that the Tab stop moved along with the choice.
    control(mv::indexedName(calculatorName::RaceTicks, 12))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
}

// Tab after Tab, all the way round: the focus is always on a control the user sees.
void CalculatorFrameTest::tabNeverLandsOutOfSight_data()
{
    QTest::addColumn<QString>("listing");
    QTest::newRow("information shown") << QString();
    QTest::newRow("slot list shown") << QString(calculatorName::LoadSlotItems);
}

// Starts on CalculateItem and presses Tab until the focus is back there, checking each stop on the
// way. The row with a listing clicks its command first, because the list in front changes which
// controls Tab can reach.
void CalculatorFrameTest::tabNeverLandsOutOfSight()
{
    QFETCH(QString, listing);
    if (!listing.isEmpty())
        m_calculator->click(listing);
    mv::MainWindow& window = m_calculator->window();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* first = control(calculatorName::CalculateItem);
    first->setFocus();
    QStringList visited;
    // The limit ends the loop if the focus never comes back to the start. The last name visited is
    // then some other control and the check after the loop fails.
    for (int press = 0; press < 200; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // The control's rectangle in window coordinates must lie wholly inside the window.
        // Visibility alone would let through a control such as FontName, which counts as shown but
        // stands below the lower edge.
        const QRect place(focused->mapTo(&window, QPoint()), focused->size());
        QVERIFY2(focused->isVisibleTo(&window) && window.rect().contains(place), qPrintable(focused->objectName()));
        visited << focused->objectName();
        if (focused == first)
            break;
    }
    QCOMPARE(visited.last(), calculatorName::CalculateItem);
    QVERIFY(!visited.contains(calculatorName::FontName));
}

// Info empties the editor and brings the information back, but leaves the chosen class and slot
// alone. The slot list is merely hidden and still holds its two lines.
void CalculatorFrameTest::infoAfterSlotList()
{
    m_calculator->click(mv::indexedName(calculatorName::ClassOptions, 3));
    m_calculator->clickLine(0);
    // This box is hidden and disabled at the start, so the text is set directly instead of typed.
    // It proves that Info also clears a box the user cannot see.
    m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 17))->setText(u"12"_s);
    QVERIFY(m_calculator->editorState() != emptyEditor());

    m_calculator->click(calculatorName::Info);
    QCOMPARE(m_calculator->editorState(), emptyEditor());
    QCOMPARE(m_calculator->caption(), u"Program Information"_s);
    QCOMPARE(m_calculator->lines(calculatorName::Information), programInformation());
    QVERIFY(!shown(calculatorName::SlotList));
    QCOMPARE(m_calculator->lines(calculatorName::SlotList).size(), 2);
    QVERIFY(!control(calculatorName::PrintItems)->isEnabled());
    QVERIFY(checked(mv::indexedName(calculatorName::ClassOptions, 3)));
    QVERIFY(checked(mv::indexedName(calculatorName::SlotOptions, 0)));
}

void CalculatorFrameTest::accessKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Alt+L") << QString() << 'L' << u"Ear Slot for Warrior Class"_s;
    QTest::newRow("Alt+H") << QString() << 'H' << u"Program Help"_s;
    QTest::newRow("Alt+I") << QString(calculatorName::Help) << 'I' << u"Program Information"_s;
}

void CalculatorFrameTest::accessKeys()
{
    QFETCH(QString, before);
    QFETCH(char, key);
    QFETCH(QString, caption);
    if (!before.isEmpty())
        m_calculator->click(before);
    QVERIFY(QTest::qWaitForWindowActive(&m_calculator->window()));
    // Qt's key codes for letters equal their upper-case ASCII codes, so 'L' converts straight to
    // Qt::Key_L. A lower-case letter in the data would give a different code.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    // An access key presses its button visibly, so the click comes a moment later.
    QTRY_COMPARE(m_calculator->caption(), caption);
}

// The rows are built before init() makes a fixture, so the path of the help file is not known yet
// and "<missing>" holds its place. The line end after "Then a slot." adds no fourth line, and an
// empty file gives no lines at all rather than one empty line.
void CalculatorFrameTest::help_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty lines kept") << true << QByteArray("Pick a class.\r\n\r\nThen a slot.\r\n")
                                      << QStringList{u"Pick a class."_s, QString(),
                                                     u"Then a slot."_s};
    QTest::newRow("empty file") << true << QByteArray() << QStringList();
    QTest::newRow("missing file") << false << QByteArray() << QStringList{QString(), u"<missing>"_s};
}

void CalculatorFrameTest::help()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    const QString helpFile = m_calculator->path(u"help.txt"_s);
    if (present)
        m_calculator->writeFile(u"help.txt"_s, content);
    else
        QVERIFY(QFile::remove(helpFile));
    // Puts in the real path now that the fixture exists. The other rows do not contain the mark
    // and pass through unchanged.
    lines.replaceInStrings(u"<missing>"_s, u"The help file %1 cannot be read."_s.arg(helpFile));

    m_calculator->click(calculatorName::LoadSlotItems);
    // Loads an item so that the comparison below has something to lose: Help must leave the editor
    // as it is, where Info empties it.
    m_calculator->clickLine(1);
    const QStringList editor = m_calculator->editorState();

    m_calculator->click(calculatorName::Help);
    QCOMPARE(m_calculator->caption(), u"Program Help"_s);
    QCOMPARE(m_calculator->lines(calculatorName::Information), lines);
    QVERIFY(!shown(calculatorName::SlotList));
    QVERIFY(!control(calculatorName::PrintItems)->isEnabled());
    QCOMPARE(m_calculator->editorState(), editor);
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

// An empty button name stands for closing the window by its frame, so both ways out are tried with
// both answers.
void CalculatorFrameTest::quit_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Quit, OK") << QString(calculatorName::Quit) << true;
    QTest::newRow("Quit, Cancel") << QString(calculatorName::Quit) << false;
    QTest::newRow("frame close, OK") << QString() << true;
    QTest::newRow("frame close, Cancel") << QString() << false;
}

void CalculatorFrameTest::quit()
{
    QFETCH(QString, button);
    QFETCH(bool, answer);
    m_calculator->click(calculatorName::LoadSlotItems);
    // The answer has to be in place before the command, since the question is asked and answered
    // while the click or close is still running.
    m_calculator->boxes.answers = {answer};
    const QStringList slotList = m_calculator->lines(calculatorName::SlotList);

    if (button.isEmpty())
        m_calculator->window().close();
    else
        m_calculator->click(button);

    // Exactly one question is expected on either way out. If Quit asked and the closing window
    // then asked again, the list would hold two entries.
    QCOMPARE(m_calculator->boxes.shown, QStringList{QuitQuestion});
    QCOMPARE(m_calculator->window().isVisible(), !answer);
    if (!answer) {
        QVERIFY(shown(calculatorName::SlotList));
        QCOMPARE(m_calculator->lines(calculatorName::SlotList), slotList);
    }
}

// The switch enables six controls and nothing else, and they stay out of sight.
void CalculatorFrameTest::weaponsSwitch()
{
    const QStringList weapons{
        mv::indexedName(calculatorName::FieldBoxes, 17),       mv::indexedName(calculatorName::FieldBoxes, 18),
        mv::indexedName(calculatorName::FieldCaptions, 17),    mv::indexedName(calculatorName::FieldCaptions, 18),
        mv::indexedName(calculatorName::WeaponHandOptions, 0), mv::indexedName(calculatorName::WeaponHandOptions, 1)};
    // Collects the name of each enabled control, at any depth. Sorting makes two snapshots
    // comparable, and repeated names are kept, so each one counts.
    const auto enabledControls = [this] {
        QStringList enabled;
        for (const QWidget* widget : m_calculator->window().findChildren<QWidget*>()) {
            if (!widget->objectName().isEmpty() && widget->isEnabled())
                enabled << widget->objectName();
        }
        enabled.sort();
        return enabled;
    };
    const QStringList before = enabledControls();
    auto* weaponsSwitch = control<QAbstractButton>(calculatorName::WeaponsSwitch);

    // Calls the button directly because the switch is hidden and has no place a mouse could reach.
    weaponsSwitch->click();
    // A weapon control that was enabled beforehand would appear twice here but once in the window,
    // so this also proves that all six started disabled.
    QStringList expected = before + weapons;
    expected.sort();
    QCOMPARE(enabledControls(), expected);
    for (const QString& name : weapons)
        QVERIFY(!shown(name));

    weaponsSwitch->click();
    QCOMPARE(enabledControls(), before);
}

// The test button writes the name of the window's font family into the information list, although
// the slot list stays in front and the caption stays the same. It is reached by focus and the
// space bar, as it lies below the visible area.
void CalculatorFrameTest::testCommandLeavesListArea()
{
    m_calculator->click(calculatorName::LoadSlotItems);
    control(calculatorName::FontName)->setFocus();
    QTest::keyClick(control(calculatorName::FontName), Qt::Key_Space);

    QCOMPARE(m_calculator->lines(calculatorName::Information), QStringList{m_calculator->window().font().family()});
    QVERIFY(shown(calculatorName::SlotList));
    QCOMPARE(m_calculator->caption(), u"Ear Slot for Warrior Class"_s);
}

// An installed program whose data folder cannot be made: the window opens all the same, says which folder
// and why, then that the standard formulas cannot be read, and goes on.
void CalculatorFrameTest::unreadyFolderIsTold()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString programFolder = root.filePath(u"prefix/bin"_s);
    QVERIFY(QDir().mkpath(programFolder));
    // A plain file takes the place of the folder, so no folder can be made beneath it.
    QVERIFY(testsupport::writeBytes(root.filePath(u"share"_s), "a file where the data folders belong"));
    // qgetenv() gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing. The restore below tells the two apart with isNull().
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(u"share"_s)));
    // The location is worked out while the changed variable is in force. The old value goes back
    // before the next check, because a failed QVERIFY returns at once and would leave the change
    // to later tests.
    const mv::AppFolderLocation location = mv::locateAppFolder({}, programFolder);
    dataHome.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", dataHome);
    QVERIFY(!location.problems.isEmpty());

    // Declared before the program so that it is destroyed after it, as locals go in reverse order.
    ScriptedMessageBoxes boxes;
    const std::unique_ptr<mv::Program> program = mv::startUp(location.folder, boxes, location.problems);
    QVERIFY(program->calculator().isVisible());
    QCOMPARE(boxes.shown.size(), 2);
    QVERIFY2(boxes.firstShown().startsWith(u"Data Folder | stop | "_s) && boxes.firstShown().contains(location.folder),
             qPrintable(boxes.firstShown()));
    QVERIFY2(boxes.shown[1].startsWith(u"Load Error | stop | "_s), qPrintable(boxes.shown[1]));
}

// Builds a main() that creates the QApplication and runs the class. The moc file is included
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same source.
QTEST_MAIN(CalculatorFrameTest)
#include "tst_frame.moc"

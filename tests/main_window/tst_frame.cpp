// The main window as it opens, and its own commands: Info, Help, Quit, the weapons switch, test.
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

const QString QuitQuestion = ScriptedMessageBoxes::entry(
    QStringLiteral("Exit Program"), mv::MessageBoxes::Icon::Question,
    QStringLiteral("Are you sure you want to exit MV Item Calculator?"));

QStringList names(const char* array, int first, int last)
{
    QStringList result;
    for (int index = first; index <= last; ++index)
        result << QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
    return result;
}

QStringList emptyEditor()
{
    QStringList state(20);
    state << QStringLiteral("Option2 ...") << QStringLiteral("Check1 ....")
          << QStringLiteral("check2 ...............") << QStringLiteral("check3 .............")
          << QStringLiteral("rating ");
    return state;
}

} // namespace

class CalculatorFrameTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData()); }
    void cleanup() { m_calculator.reset(); }

    void startState();
    void focusOrder();
    void infoAfterSlotList();
    void accessKeys_data();
    void accessKeys();
    void help_data();
    void help();
    void quit_data();
    void quit();
    void weaponsSwitch();
    void testCommandLeavesListArea();

private:
    template <typename Control = QWidget>
    Control* control(const QString& name) { return m_calculator->control<Control>(name); }
    bool checked(const QString& name) { return control<QAbstractButton>(name)->isChecked(); }
    // Visible while the window is, whatever the window itself is doing.
    bool shown(const QString& name) { return control(name)->isVisibleTo(&m_calculator->window()); }

    std::unique_ptr<CalculatorFixture> m_calculator;
};

void CalculatorFrameTest::startState()
{
    mv::MVCalculator& window = m_calculator->window();
    QCOMPARE(window.objectName(), QStringLiteral("MVCalculator"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Morvandel Item Calculator") + QString(62, QLatin1Char(' ')) +
                                       QStringLiteral("by the Morvandel Calculator developers"));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    QCOMPARE(m_calculator->editorState(), emptyEditor());
    QVERIFY(checked(QStringLiteral("Option1(1)")));
    QVERIFY(checked(QStringLiteral("Option3(0)")));
    QCOMPARE(m_calculator->caption(), QStringLiteral("Program Information"));
    QCOMPARE(m_calculator->lines(QStringLiteral("List1")), testsupport::expectedLines(QStringLiteral("program_information.txt")));
    QVERIFY(shown(QStringLiteral("List1")));
    QVERIFY(!shown(QStringLiteral("List2")));
    QVERIFY(!shown(QStringLiteral("List4")));
    QVERIFY(!control(QStringLiteral("Command10"))->isEnabled());
    QVERIFY(!control(QStringLiteral("Combo2"))->isEnabled());
    for (const QString& box : {QStringLiteral("Combo1"), QStringLiteral("Combo2"), QStringLiteral("Combo3")})
        QCOMPARE(control<QComboBox>(box)->currentIndex(), -1);
    QCOMPARE(control<QComboBox>(QStringLiteral("Combo3"))->count(), 11);
    QCOMPARE(window.focusWidget(), control(QStringLiteral("Command3")));
    QVERIFY(m_calculator->boxes.shown.isEmpty());

    // Hidden for good: the weapons switch, the weapon boxes, the extra Monk and the hidden slots.
    const QStringList hidden = QStringList{QStringLiteral("Check4"), QStringLiteral("Label3"),
                                           QStringLiteral("Text1(17)"), QStringLiteral("Text1(18)"),
                                           QStringLiteral("Option1(0)"), QStringLiteral("Command9"),
                                           QStringLiteral("File1"), QStringLiteral("Label8")} +
                               names("Option4", 0, 1) + names("Option3", 15, 17) + names("Label2", 1, 14) +
                               names("Label7", 1, 12);
    for (const QString& name : hidden)
        QVERIFY2(control(name) && !shown(name), qPrintable(name));
    QVERIFY(!control(QStringLiteral("Text1(17)"))->isEnabled());
    QCOMPARE(control<QLabel>(QStringLiteral("Label2(11)"))->text(), QStringLiteral("MAG,"));
    QCOMPARE(control<QLabel>(QStringLiteral("Label7(2)"))->text(), QStringLiteral("Dark Elf"));
    // The test button stands below the client area: in the focus order, never seen.
    QVERIFY(shown(QStringLiteral("Command8")));
    QVERIFY(control(QStringLiteral("Command8"))->y() >= window.height());
}

// Tab walks the controls in the order of the design, whatever order they were made in.
void CalculatorFrameTest::focusOrder()
{
    QStringList expected{QStringLiteral("Command3"), QStringLiteral("Command1"), QStringLiteral("Command2"),
                         QStringLiteral("Command6"), QStringLiteral("Command5"), QStringLiteral("Command4"),
                         QStringLiteral("Command10"), QStringLiteral("Command33"), QStringLiteral("Combo1"),
                         QStringLiteral("Combo2"), QStringLiteral("Combo3")};
    expected << names("Text1", 0, 7) << QStringLiteral("Text1(19)") << names("Option2", 0, 2)
             << names("Text1", 8, 10) << QStringLiteral("Text1(16)") << names("Text1", 11, 15)
             << names("Check1", 0, 3) << QStringLiteral("List1") << names("check2", 0, 14)
             << names("check3", 0, 12) << names("Option1", 1, 14) << names("Option3", 0, 14)
             << QStringLiteral("List2") << QStringLiteral("Command8") << QStringLiteral("List4")
             << QStringLiteral("Command7");

    mv::MVCalculator& window = m_calculator->window();
    QStringList chain;
    QWidget* first = control(QStringLiteral("Command3"));
    for (QWidget* widget = first; chain.size() <= expected.size(); widget = widget->nextInFocusChain()) {
        const bool reachable = widget->focusPolicy() & Qt::TabFocus;
        // The slot and report lists count though hidden now: a listing shows them.
        const bool listArea = widget->objectName() == u"List2" || widget->objectName() == u"List4";
        if (reachable && !widget->objectName().isEmpty() && (widget->isVisibleTo(&window) || listArea))
            chain << widget->objectName();
        if (widget->nextInFocusChain() == first)
            break;
    }
    QCOMPARE(chain, expected);
}

void CalculatorFrameTest::infoAfterSlotList()
{
    m_calculator->click(QStringLiteral("Option1(3)"));
    m_calculator->clickLine(0);
    m_calculator->control<QLineEdit>(QStringLiteral("Text1(17)"))->setText(QStringLiteral("12"));
    QVERIFY(m_calculator->editorState() != emptyEditor());

    m_calculator->click(QStringLiteral("Command5"));
    QCOMPARE(m_calculator->editorState(), emptyEditor());
    QCOMPARE(m_calculator->caption(), QStringLiteral("Program Information"));
    QCOMPARE(m_calculator->lines(QStringLiteral("List1")), testsupport::expectedLines(QStringLiteral("program_information.txt")));
    QVERIFY(!shown(QStringLiteral("List2")));
    QCOMPARE(m_calculator->lines(QStringLiteral("List2")).size(), 2);
    QVERIFY(!control(QStringLiteral("Command10"))->isEnabled());
    QVERIFY(checked(QStringLiteral("Option1(3)")));
    QVERIFY(checked(QStringLiteral("Option3(0)")));
}

void CalculatorFrameTest::accessKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Alt+L") << QString() << 'L' << QStringLiteral("Ear Slot for Warrior Class");
    QTest::newRow("Alt+H") << QString() << 'H' << QStringLiteral("Program Help");
    QTest::newRow("Alt+I") << QStringLiteral("Command4") << 'I' << QStringLiteral("Program Information");
}

void CalculatorFrameTest::accessKeys()
{
    QFETCH(QString, before);
    QFETCH(char, key);
    QFETCH(QString, caption);
    if (!before.isEmpty())
        m_calculator->click(before);
    QVERIFY(QTest::qWaitForWindowActive(&m_calculator->window()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    // An access key presses its button visibly, so the click comes a moment later.
    QTRY_COMPARE(m_calculator->caption(), caption);
}

void CalculatorFrameTest::help_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty lines kept") << true << QByteArray("Pick a class.\r\n\r\nThen a slot.\r\n")
                                      << QStringList{QStringLiteral("Pick a class."), QString(),
                                                     QStringLiteral("Then a slot.")};
    QTest::newRow("empty file") << true << QByteArray() << QStringList();
    QTest::newRow("missing file") << false << QByteArray() << QStringList{QString(), QStringLiteral("<missing>")};
}

void CalculatorFrameTest::help()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    const QString helpFile = m_calculator->path(QStringLiteral("help.txt"));
    if (present)
        m_calculator->writeFile(QStringLiteral("help.txt"), content);
    else
        QVERIFY(QFile::remove(helpFile));
    lines.replaceInStrings(QStringLiteral("<missing>"), QStringLiteral("The help file %1 cannot be read.").arg(helpFile));

    m_calculator->click(QStringLiteral("Command1"));
    m_calculator->clickLine(1);
    const QStringList editor = m_calculator->editorState();

    m_calculator->click(QStringLiteral("Command4"));
    QCOMPARE(m_calculator->caption(), QStringLiteral("Program Help"));
    QCOMPARE(m_calculator->lines(QStringLiteral("List1")), lines);
    QVERIFY(!shown(QStringLiteral("List2")));
    QVERIFY(!control(QStringLiteral("Command10"))->isEnabled());
    QCOMPARE(m_calculator->editorState(), editor);
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

void CalculatorFrameTest::quit_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Quit, OK") << QStringLiteral("Command7") << true;
    QTest::newRow("Quit, Cancel") << QStringLiteral("Command7") << false;
    QTest::newRow("frame close, OK") << QString() << true;
    QTest::newRow("frame close, Cancel") << QString() << false;
}

void CalculatorFrameTest::quit()
{
    QFETCH(QString, button);
    QFETCH(bool, answer);
    m_calculator->click(QStringLiteral("Command1"));
    m_calculator->boxes.answers = {answer};
    const QStringList slotList = m_calculator->lines(QStringLiteral("List2"));

    if (button.isEmpty())
        m_calculator->window().close();
    else
        m_calculator->click(button);

    QCOMPARE(m_calculator->boxes.shown, QStringList{QuitQuestion});
    QCOMPARE(m_calculator->window().isVisible(), !answer);
    if (!answer) {
        QVERIFY(shown(QStringLiteral("List2")));
        QCOMPARE(m_calculator->lines(QStringLiteral("List2")), slotList);
    }
}

// The switch enables six controls and nothing else, and they stay out of sight.
void CalculatorFrameTest::weaponsSwitch()
{
    const QStringList weapons{QStringLiteral("Text1(17)"), QStringLiteral("Text1(18)"), QStringLiteral("Label1(17)"),
                              QStringLiteral("Label1(18)"), QStringLiteral("Option4(0)"), QStringLiteral("Option4(1)")};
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
    auto* weaponsSwitch = control<QAbstractButton>(QStringLiteral("Check4"));

    weaponsSwitch->click();
    QStringList expected = before + weapons;
    expected.sort();
    QCOMPARE(enabledControls(), expected);
    for (const QString& name : weapons)
        QVERIFY(!shown(name));

    weaponsSwitch->click();
    QCOMPARE(enabledControls(), before);
}

void CalculatorFrameTest::testCommandLeavesListArea()
{
    m_calculator->click(QStringLiteral("Command1"));
    control(QStringLiteral("Command8"))->setFocus();
    QTest::keyClick(control(QStringLiteral("Command8")), Qt::Key_Space);

    QCOMPARE(m_calculator->lines(QStringLiteral("List1")), QStringList{m_calculator->window().font().family()});
    QVERIFY(shown(QStringLiteral("List2")));
    QCOMPARE(m_calculator->caption(), QStringLiteral("Ear Slot for Warrior Class"));
}

QTEST_MAIN(CalculatorFrameTest)
#include "tst_frame.moc"

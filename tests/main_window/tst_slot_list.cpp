// Listing a slot for a class, and loading a listed item into the editor.
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace fixture;

class SlotListTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData()); }
    void cleanup() { m_calculator.reset(); }

    void listing_data();
    void listing();
    void slotFileFaults_data();
    void slotFileFaults();
    void lineFillsEditor_data();
    void lineFillsEditor();
    void keyboardSelectionFillsEditor();
    void tabbingIntoListKeepsEditor();

private:
    void fillEditorByHand();
    bool shown(const QString& name) { return m_calculator->control(name)->isVisible(); }

    std::unique_ptr<CalculatorFixture> m_calculator;
};

void SlotListTest::fillEditorByHand()
{
    m_calculator->type(QStringLiteral("Text1(0)"), QStringLiteral("Typed by hand"));
    m_calculator->click(QStringLiteral("check2(0)"));
    m_calculator->click(QStringLiteral("Command3"));
}

void SlotListTest::listing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Load Slot items") << QStringLiteral("Command1") << QStringLiteral("Ear Slot for Warrior Class")
                                     << WarriorEar;
    QTest::newRow("class option") << QStringLiteral("Option1(11)") << QStringLiteral("Ear Slot for Mage Class")
                                  << QStringList{QStringLiteral("82 --- ") + SagesStud,
                                                 QStringLiteral("5 --- ") + AmberEarring};
    QTest::newRow("slot option") << QStringLiteral("Option3(1)") << QStringLiteral("Neck Slot for Warrior Class")
                                 << QStringList{QStringLiteral("100 --- Collar of Ten; STA=10; Classes=WAR; Race=HUM; "),
                                                QStringLiteral("90 --- Choker of Nine; STA=9; Classes=WAR; Race=OGR; "),
                                                QStringLiteral("80 --- Amulet of Eight; STA=8; Classes=All; Race=All; "),
                                                QStringLiteral("70 --- Torc of Seven; STA=7; Classes=WAR; Race=HUM, OGR; "),
                                                QStringLiteral("60 --- Pendant of Six; STA=6; Classes=WAR; Race=HUM; ")};
}

void SlotListTest::listing()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QStringList, lines);
    fillEditorByHand();
    QCOMPARE(m_calculator->control<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("0"));

    m_calculator->click(control);
    QCOMPARE(m_calculator->caption(), caption);
    QCOMPARE(m_calculator->lines(QStringLiteral("List2")), lines);
    QVERIFY(shown(QStringLiteral("List2")));
    QVERIFY(!shown(QStringLiteral("List4")));
    QVERIFY(m_calculator->control(QStringLiteral("Command10"))->isEnabled());
    QVERIFY(m_calculator->control<QLineEdit>(QStringLiteral("Text1(0)"))->text().isEmpty());
    QVERIFY(!m_calculator->control<QAbstractButton>(QStringLiteral("check2(0)"))->isChecked());
    QVERIFY(m_calculator->control<QLabel>(QStringLiteral("Label5"))->text().isEmpty());
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

// A slot file that is missing or cannot be read lists nothing and says which file it is.
void SlotListTest::slotFileFaults_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << false;
    QTest::newRow("unreadable") << true;
}

void SlotListTest::slotFileFaults()
{
    QFETCH(bool, present);
    const QString faceFile = m_calculator->path(QStringLiteral("itemdata/face.txt"));
    // A folder where the file should be cannot be read, not even by root.
    if (present)
        QVERIFY(QDir().mkdir(faceFile));
    m_calculator->click(QStringLiteral("Command1"));

    m_calculator->click(QStringLiteral("Option3(2)"));
    QCOMPARE(m_calculator->caption(), QStringLiteral("Face Slot for Warrior Class"));
    QVERIFY(m_calculator->lines(QStringLiteral("List2")).isEmpty());
    QVERIFY(shown(QStringLiteral("List2")));
    QVERIFY(m_calculator->control(QStringLiteral("Command10"))->isEnabled());
    QCOMPARE(m_calculator->boxes.shown.size(), 1);
    const QString box = m_calculator->boxes.shown.first();
    QVERIFY2(box.startsWith(QStringLiteral("Load Error | stop | ")) && box.contains(faceFile), qPrintable(box));
}

void SlotListTest::lineFillsEditor_data()
{
    QTest::addColumn<QString>("classOption");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("editor");
    QStringList bear(20);
    bear[0] = QStringLiteral("Ear of the Bear");
    bear[2] = QStringLiteral("3");
    bear[8] = QStringLiteral("0.5");
    bear[10] = QStringLiteral("+5");
    bear[19] = QStringLiteral("Growl");
    bear << QStringLiteral("Option2 ..x") << QStringLiteral("Check1 xx..") << QStringLiteral("check2 .x.x...........")
         << QStringLiteral("check3 .x.x.........") << QStringLiteral("rating 139");
    QTest::newRow("effect, flags, classes and races") << QStringLiteral("Option1(1)") << 0 << bear;

    QStringList amber(20);
    amber[0] = QStringLiteral("Amber Earring");
    amber[1] = QStringLiteral("2");
    amber[9] = QStringLiteral("1");
    amber << QStringLiteral("Option2 ...") << QStringLiteral("Check1 ....") << QStringLiteral("check2 x..............")
          << QStringLiteral("check3 x............") << QStringLiteral("rating 5");
    QTest::newRow("for all, no effect") << QStringLiteral("Option1(11)") << 1 << amber;
}

void SlotListTest::lineFillsEditor()
{
    QFETCH(QString, classOption);
    QFETCH(int, row);
    QFETCH(QStringList, editor);
    m_calculator->click(classOption);
    const QStringList lines = m_calculator->lines(QStringLiteral("List2"));

    m_calculator->clickLine(row);
    QCOMPARE(m_calculator->editorState(), editor);
    QCOMPARE(m_calculator->lines(QStringLiteral("List2")), lines);
    QVERIFY(m_calculator->control<QAbstractButton>(classOption)->isChecked());
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

void SlotListTest::keyboardSelectionFillsEditor()
{
    m_calculator->click(QStringLiteral("Command1"));
    m_calculator->clickLine(0);
    QTest::keyClick(m_calculator->control(QStringLiteral("List2")), Qt::Key_Down);
    QCOMPARE(m_calculator->control<QLineEdit>(QStringLiteral("Text1(0)"))->text(), QStringLiteral("Amber Earring"));
    QCOMPARE(m_calculator->control<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("43"));
}

// Passing through the list with Tab selects nothing, so what the user typed stays.
void SlotListTest::tabbingIntoListKeepsEditor()
{
    m_calculator->click(QStringLiteral("Command1"));
    fillEditorByHand();
    const QStringList typed = m_calculator->editorState();
    QWidget* before = m_calculator->control(QStringLiteral("Option3(14)"));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_calculator->control(QStringLiteral("List2")));
    QCOMPARE(m_calculator->editorState(), typed);
}

QTEST_MAIN(SlotListTest)
#include "tst_slot_list.moc"

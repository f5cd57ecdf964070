// Listing a slot for a class, and loading a listed item into the editor.
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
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
    void longLinesShownWhole_data();
    void longLinesShownWhole();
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
    QTest::addColumn<bool>("editedAndClickedAgain");
    QStringList bear(20);
    bear[0] = QStringLiteral("Ear of the Bear");
    bear[2] = QStringLiteral("3");
    bear[8] = QStringLiteral("0.5");
    bear[10] = QStringLiteral("+5");
    bear[19] = QStringLiteral("Growl");
    bear << QStringLiteral("Option2 ..x") << QStringLiteral("Check1 xx..") << QStringLiteral("check2 .x.x...........")
         << QStringLiteral("check3 .x.x.........") << QStringLiteral("rating 139");
    QTest::newRow("effect, flags, classes and races") << QStringLiteral("Option1(1)") << 0 << bear << false;
    // The selected line clicked once more brings back what the edits changed.
    QTest::newRow("selected line clicked after edits") << QStringLiteral("Option1(1)") << 0 << bear << true;

    QStringList amber(20);
    amber[0] = QStringLiteral("Amber Earring");
    amber[1] = QStringLiteral("2");
    amber[9] = QStringLiteral("1");
    amber << QStringLiteral("Option2 ...") << QStringLiteral("Check1 ....") << QStringLiteral("check2 x..............")
          << QStringLiteral("check3 x............") << QStringLiteral("rating 5");
    QTest::newRow("for all, no effect") << QStringLiteral("Option1(11)") << 1 << amber << false;
}

void SlotListTest::lineFillsEditor()
{
    QFETCH(QString, classOption);
    QFETCH(int, row);
    QFETCH(QStringList, editor);
    QFETCH(bool, editedAndClickedAgain);
    m_calculator->click(classOption);
    const QStringList lines = m_calculator->lines(QStringLiteral("List2"));

    m_calculator->clickLine(row);
    if (editedAndClickedAgain) {
        fillEditorByHand();
        QVERIFY(m_calculator->editorState() != editor);
        m_calculator->clickLine(row);
    }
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

// Every line is listed whole with the list scrolling sideways to its end, up to a length that would
// make painting slow; a longer line shows its start. The tooltip holds what the list shows, in rows.
void SlotListTest::longLinesShownWhole_data()
{
    QTest::addColumn<int>("pieceLength");
    QTest::addColumn<bool>("cut");
    QTest::newRow("wider than the list") << 300 << false;
    QTest::newRow("at the limit") << 3951 << false;
    QTest::newRow("one beyond the limit") << 3952 << true;
    QTest::newRow("a megabyte") << 1024 * 1024 << true;
}

void SlotListTest::longLinesShownWhole()
{
    QFETCH(int, pieceLength);
    QFETCH(bool, cut);
    const QString record = QStringLiteral("Long Band; STR=9; Classes=All; Race=All; ") + QString(pieceLength, u'x');
    m_calculator->writeFile(QStringLiteral("itemdata/ear.txt"), (record + QStringLiteral("\r\n") + AmberEarring).toUtf8());
    m_calculator->click(QStringLiteral("Command1"));

    const QString whole = m_calculator->window().printableLines().first();
    QVERIFY(whole.endsWith(record));
    QCOMPARE(whole.size() > 4000, cut);
    const QString shown = m_calculator->lines(QStringLiteral("List2")).first();
    QCOMPARE(shown, cut ? whole.first(4000) + u'…' : whole);
    auto* list = m_calculator->control<QAbstractItemView>(QStringLiteral("List2"));
    // The tooltip opens with the line; its explanation follows after an empty line. However long the
    // record, the tooltip stays short enough to show at once.
    const QString wholeTip = list->model()->index(0, 0).data(Qt::ToolTipRole).toString();
    QVERIFY2(wholeTip.size() < 20000, qPrintable(QString::number(wholeTip.size())));
    const QString tip = wholeTip.section(QStringLiteral("\n\n"), 0, 0);
    QCOMPARE(QString(tip).remove(u'\n'), shown);
    QVERIFY(tip.split(u'\n').size() >= shown.size() / 200);
    const int reach = list->horizontalScrollBar()->maximum() + list->viewport()->width();
    QVERIFY2(reach >= list->fontMetrics().horizontalAdvance(shown), qPrintable(QString::number(reach)));

    m_calculator->clickLine(0);
    QCOMPARE(m_calculator->control<QLineEdit>(QStringLiteral("Text1(0)"))->text(), QStringLiteral("Long Band"));
    QCOMPARE(m_calculator->window().printableLines().first(), whole);

    // A slot of short lines listed next does not scroll sideways as far as the long line did.
    m_calculator->click(QStringLiteral("Option3(1)"));
    QApplication::processEvents();
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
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

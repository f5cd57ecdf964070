// The whole job with the keyboard alone: a class, a slot, a line of the list loaded and changed, its
// rating, the save, the report and its printout, each reached with Tab, the arrow keys, Space and the
// access keys, as a player without a mouse works.
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

class KeyboardOnlyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeJob();

private:
    // Tab until the focus is on the control, as a user watching the screen does.
    bool tabTo(const QString& name);
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    template <typename Control = QWidget>
    Control* control(const QString& name) const
    {
        return m_calculator->control<Control>(name);
    }

    std::unique_ptr<CalculatorFixture> m_calculator;
};

void KeyboardOnlyTest::initTestCase()
{
    // No printer answers, so the printout goes to its PDF file.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
}

bool KeyboardOnlyTest::tabTo(const QString& name)
{
    for (int press = 0; press < 150; ++press) {
        if (QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name)
            return true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return false;
}

void KeyboardOnlyTest::wholeJob()
{
    m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData());
    QVERIFY(QTest::qWaitForWindowActive(&m_calculator->window()));
    QCOMPARE(QApplication::focusWidget(), control(calculatorName::CalculateItem));

    // The class: Tab to the chosen Warrior, two down to the Paladin, which lists the ear slot for it.
    QVERIFY(tabTo(mv::indexedName(calculatorName::ClassOptions, 1)));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QVERIFY(control<QAbstractButton>(mv::indexedName(calculatorName::ClassOptions, 3))->isChecked());
    QCOMPARE(m_calculator->caption(), u"Ear Slot for Paladin Class"_s);

    // The slot: Tab to the chosen Ear, down to the Neck and up again.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control(mv::indexedName(calculatorName::SlotOptions, 0)));
    press(Qt::Key_Down);
    QCOMPARE(m_calculator->caption(), u"Neck Slot for Paladin Class"_s);
    press(Qt::Key_Up);
    QCOMPARE(m_calculator->caption(), u"Ear Slot for Paladin Class"_s);

    // The list: Tab into it, Space loads the first line into the editor.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control(calculatorName::SlotList));
    const QStringList lines = m_calculator->lines(calculatorName::SlotList);
    QVERIFY(!lines.isEmpty());
    press(Qt::Key_Space);
    const QString name = control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text();
    QVERIFY(!name.isEmpty());
    QVERIFY(lines.first().contains(u" --- "_s + name + u';'));
    const QString loadedRating = control<QLabel>(calculatorName::RatingDisplay)->text();

    // The change: STR to 9, rated with Alt+C and saved with Alt+S; the item keeps its name, so it is
    // replaced without a question.
    QVERIFY(tabTo(mv::indexedName(calculatorName::FieldBoxes, 1)));
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"9"_s);
    // An access key presses its button visibly, so the click comes a moment later.
    press(Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(control<QLabel>(calculatorName::RatingDisplay)->text() != loadedRating);
    press(Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(m_calculator->boxes.shown.value(0), u"Save Message | stop | Item successfully saved"_s);
    QVERIFY(m_calculator->fileBytes(u"itemdata/ear.txt"_s).contains((name + u"; STR=9;"_s).toUtf8()));

    // The report: each box chosen with Down, built with Alt+B.
    for (QLatin1StringView box : {calculatorName::ReportClass, calculatorName::ReportRace, calculatorName::ReportCount}) {
        QVERIFY2(tabTo(box), qPrintable(box));
        press(Qt::Key_Down);
        QVERIFY2(!control<QComboBox>(box)->currentText().isEmpty(), qPrintable(box));
    }
    press(Qt::Key_B, Qt::AltModifier);
    QTRY_VERIFY(control(calculatorName::Report)->isVisible());
    QVERIFY2(m_calculator->caption().startsWith(u"Best Items per slot for a "_s), qPrintable(m_calculator->caption()));

    // The printout: Tab to "Print Items", which has no access key, and Space.
    QVERIFY(tabTo(calculatorName::PrintItems));
    press(Qt::Key_Space);
    QCOMPARE(m_calculator->boxes.shown.size(), 2);
    QVERIFY2(m_calculator->boxes.shown[1].startsWith(u"Print Items | information | "_s),
             qPrintable(m_calculator->boxes.shown[1]));
    QVERIFY(QFile::exists(m_calculator->path(u"printout.pdf"_s)));
}

QTEST_MAIN(KeyboardOnlyTest)
#include "tst_keyboard_only.moc"

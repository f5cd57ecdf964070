// A long command (here a save that waits for another program's lock on its file): both windows show
// the busy cursor, keep repainting and take no input meanwhile, and the command ends as it would have.
#include "core/file_lock.h"
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;
using namespace fixture;

namespace {

const QString EarFile = u"itemdata/ear.txt"_s;

// Counts the paint events of one window.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

QWidget* topLevel(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return window;
    return nullptr;
}

// What the windows showed while the save waited.
struct Meanwhile {
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool closedMain = false;
    bool closedFormulas = false;
    bool repainted = false;
    QString caption;
    QString nameBox;
    QString formula;
    QStringList boxes;
    QByteArray slotFile;
};

} // namespace

class BusyTest : public QObject {
    Q_OBJECT
private slots:
    void saveWaitingForLock();
};

void BusyTest::saveWaitingForLock()
{
    CalculatorFixture calculator(testsupport::testData());
    calculator.click(u"Command1"_s);
    calculator.click(u"Command6"_s);
    QWidget* formulas = topLevel(u"Form2"_s);
    QVERIFY(formulas && QTest::qWaitForWindowExposed(formulas));
    auto* formula = formulas->findChild<QLineEdit*>(u"Text1(0)"_s);
    QVERIFY(formula);
    const QString formulaBefore = formula->text();
    calculator.clickLine(1);
    calculator.type(u"Text1(1)"_s, u"3"_s);
    const QString nameBefore = calculator.control<QLineEdit>(u"Text1(0)"_s)->text();
    const QByteArray earBefore = calculator.fileBytes(EarFile);

    std::optional<mv::Result<mv::FileLock>> held(mv::FileLock::take(calculator.path(EarFile), 0));
    QVERIFY(held->ok());
    // Runs inside the save's wait: tries every kind of input on both windows, then lets the save go on.
    Meanwhile seen;
    QTimer::singleShot(0, this, [&] {
        if (const QCursor* cursor = QApplication::overrideCursor())
            seen.cursor = cursor->shape();
        calculator.click(u"Command5"_s);
        QTest::keyClick(calculator.control(u"Text1(0)"_s), Qt::Key_X);
        QTest::keyClick(formula, Qt::Key_X);
        QTest::keyClick(&calculator.window(), Qt::Key_R, Qt::ControlModifier);
        seen.closedMain = calculator.window().close();
        seen.closedFormulas = formulas->close() || !formulas->isVisible();
        const PaintCounter painted(&calculator.window());
        calculator.window().update();
        seen.repainted = QTest::qWaitFor([&] { return painted.count > 0; }, 2000);
        seen.caption = calculator.caption();
        seen.nameBox = calculator.control<QLineEdit>(u"Text1(0)"_s)->text();
        seen.formula = formula->text();
        seen.boxes = calculator.boxes.shown;
        seen.slotFile = calculator.fileBytes(EarFile);
        held.reset();
    });
    calculator.click(u"Command2"_s);

    QCOMPARE(seen.cursor, Qt::BusyCursor);
    QVERIFY(seen.repainted);
    QVERIFY(!seen.closedMain);
    QVERIFY(!seen.closedFormulas);
    QCOMPARE(seen.caption, u"Ear Slot for Warrior Class"_s);
    QCOMPARE(seen.nameBox, nameBefore);
    QCOMPARE(seen.formula, formulaBefore);
    QCOMPARE(seen.boxes, QStringList());
    QCOMPARE(seen.slotFile, earBefore);

    // Then the save ends as it does without a wait, and the windows are as before.
    QVERIFY(!held);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(calculator.boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(u"Save Message"_s, mv::MessageBoxes::Icon::Stop,
                                                     u"Item successfully saved"_s)});
    const QString amber = u"Amber Earring; STR=3; AC=1; Classes=All; Race=All; "_s;
    QCOMPARE(calculator.lines(u"List2"_s), (QStringList{WarriorEar[0], u"63 --- "_s + amber, WarriorEar[2]}));
    QVERIFY(calculator.control<QLineEdit>(u"Text1(0)"_s)->text().isEmpty());
    QVERIFY(calculator.window().isVisible());
    QVERIFY(formulas->isVisible());
}

QTEST_MAIN(BusyTest)
#include "tst_busy.moc"

// The formulas window beside the main window, wired as the program wires them.
#include "core/formula_set.h"
#include "formulas_window/form2.h"
#include "main_window/mv_calculator.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace mv;
using namespace testsupport;

// Runs the formulas window and the main window as a pair, to show that they work on one set of
// formulas. Both windows are built on the same FormulaSet, folder copy and scripted message boxes,
// and a single connection lets the main window's request show the other one. Tests drive them by
// object name through mouse clicks and key strokes, then read back field text, list rows and
// recorded boxes. init builds the pair and cleanup takes it down, windows before the set they
// share.
class WithCalculatorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formulasButtonShowsTheWindow();
    void editCountsFromTheNextRating();
    void quitClosesEveryWindow();

private:
    void click(QWidget* window, const char* name);
    QLineEdit* formulaField(int index) const;
    QStringList slotList() const;

    std::unique_ptr<FolderCopy> m_folder;
    std::unique_ptr<FormulaSet> m_set;
    ScriptedMessageBoxes m_boxes;
    std::unique_ptr<MVCalculator> m_calculator;
    std::unique_ptr<Form2> m_formulasWindow;
};

void WithCalculatorTest::init()
{
    // This folder copy stays until the next init replaces it, so it outlives the windows that were
    // given its path.
    m_folder = std::make_unique<FolderCopy>(testData());
    // The test object serves every test function, so answers and recorded boxes left by the one
    // before must go here.
    m_boxes = ScriptedMessageBoxes();
    m_set = std::make_unique<FormulaSet>();
    m_calculator = std::make_unique<MVCalculator>(m_folder->root(), *m_set, m_boxes);
    m_formulasWindow = std::make_unique<Form2>(m_folder->root(), *m_set, m_boxes);
    connect(m_calculator.get(), &MVCalculator::formulasRequested, m_formulasWindow.get(), &Form2::showWindow);
    m_calculator->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_calculator.get()));
}

void WithCalculatorTest::cleanup()
{
    m_formulasWindow.reset();
    m_calculator.reset();
    // Objects handed to deleteLater die only when this event is delivered; it is sent here so that
    // they are gone before the set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_set.reset();
}

void WithCalculatorTest::click(QWidget* window, const char* name)
{
    auto* button = window->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

QLineEdit* WithCalculatorTest::formulaField(int index) const
{
    // The main window has fields named Text1(n) too, so the search must start at the formulas
    // window.
    return m_formulasWindow->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(index));
}

QStringList WithCalculatorTest::slotList() const
{
    const QAbstractItemModel* model = m_calculator->findChild<QAbstractItemView*>(QStringLiteral("List2"))->model();
    QStringList lines;
    // Row order is kept, so a comparison with this list checks the ranking as well as the text.
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

void WithCalculatorTest::formulasButtonShowsTheWindow()
{
    QVERIFY(!m_formulasWindow->isVisible());
    click(m_calculator.get(), "Command6");
    QVERIFY(m_formulasWindow->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(m_formulasWindow.get()));
    QCOMPARE(m_formulasWindow->focusWidget()->objectName(), u"Command4");

    // With the old text selected, the typed keys replace it instead of adding to it.
    formulaField(1)->selectAll();
    QTest::keyClicks(formulaField(1), QStringLiteral("+100"));
    // Closing must hide the window and not reset it: the same object comes back below with +100
    // still in the field.
    m_formulasWindow->close();
    QVERIFY(!m_formulasWindow->isVisible());
    click(m_calculator.get(), "Command6");
    QVERIFY(m_formulasWindow->isVisible());
    QCOMPARE(formulaField(1)->text(), u"+100");
}

void WithCalculatorTest::editCountsFromTheNextRating()
{
    // The fixture's standard formulas weigh the Warrior's STR with +25 and STA with +10.
    click(m_calculator.get(), "Command1");
    QCOMPARE(slotList(), (QStringList{"53 --- Amber Earring; STR=2; AC=1; Classes=All; Race=All; ",
                                      "10 --- Plain Stud; STA=1; Classes=All; Race=All; "}));

    // No save or load command is used between typing and rating, so the second Command1 click must
    // find the edit in the shared set. Plain Stud has no STR and keeps its 10, which puts it ahead
    // of Amber Earring at 5.
    click(m_calculator.get(), "Command6");
    formulaField(0)->selectAll();
    QTest::keyClicks(formulaField(0), QStringLiteral("+1"));
    click(m_calculator.get(), "Command1");
    QCOMPARE(slotList(), (QStringList{"10 --- Plain Stud; STA=1; Classes=All; Race=All; ",
                                      "5 --- Amber Earring; STR=2; AC=1; Classes=All; Race=All; "}));
}

void WithCalculatorTest::quitClosesEveryWindow()
{
    click(m_calculator.get(), "Command6");
    click(m_formulasWindow.get(), "Command2");
    QVERIFY(openFormulaDialog());
    // The question is asked and answered inside the click, so the answer has to be waiting
    // beforehand.
    m_boxes.answers = {true};
    click(m_calculator.get(), "Command7");
    QCOMPARE(m_boxes.shown.size(), 1);
    QVERIFY(m_boxes.shown[0].startsWith(u"Exit Program | question"));
    QVERIFY(!m_calculator->isVisible());
    QVERIFY(!m_formulasWindow->isVisible());
    QVERIFY(!openFormulaDialog());
}

QTEST_MAIN(WithCalculatorTest)
#include "with_calculator_test.moc"

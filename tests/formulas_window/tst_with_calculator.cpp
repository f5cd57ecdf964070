// The formulas window beside the main window, as the program starts them.
#include "app/start_up.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
namespace formulasName = mv::objectNames::formulas;

using namespace mv;
using namespace testsupport;

// Drives the whole program as a user would, with mouse clicks and typed keys, and checks what
// passes between the main window and the formulas window. Each test runs between init, which
// starts the program on its own copy of the test data, and cleanup, which destroys it, so edits
// and files of one test do not reach the next. The helpers find controls by object name inside the
// windows. Message boxes are scripted: answers are set before the click that asks, and what was
// shown is read afterwards.
class WithCalculatorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formulasButtonShowsTheWindow();
    void editCountsFromTheNextRating();
    void staleListIsMarked_data();
    void staleListIsMarked();
    void quitClosesEveryWindow();

private:
    void click(QWidget* window, QLatin1StringView name);
    QLineEdit* formulaField(int index) const;
    QStringList slotList() const;

    std::unique_ptr<FolderCopy> m_folder;
    ScriptedMessageBoxes m_boxes;
    // Declared after the folder and the boxes it was started with, so that it is destroyed before
    // them.
    std::unique_ptr<Program> m_program;
    FormulaSet* m_set = nullptr;
    // This and the formulas window point into m_program: they dangle once cleanup resets it, until
    // the next init sets them again.
    MainWindow* m_calculator = nullptr;
    FormulasWindow* m_formulasWindow = nullptr;
};

void WithCalculatorTest::init()
{
    m_folder = std::make_unique<FolderCopy>(testData());
    // Drops the answers and the record of the previous test; the object itself stays the same.
    m_boxes = ScriptedMessageBoxes();
    m_program = startUp(m_folder->root(), m_boxes);
    m_set = &m_program->formulas();
    m_calculator = &m_program->calculator();
    m_formulasWindow = &m_program->formulasWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_calculator));
}

void WithCalculatorTest::cleanup()
{
    m_program.reset();
    // Objects given to deleteLater() are destroyed here, before the next test starts another
    // program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A failed check returns only from this helper: the failure is recorded, but the calling test goes
// on.
void WithCalculatorTest::click(QWidget* window, QLatin1StringView name)
{
    auto* button = window->findChild<QPushButton*>(name);
    QVERIFY2(button, name.data());
    QTest::mouseClick(button, Qt::LeftButton);
}

QLineEdit* WithCalculatorTest::formulaField(int index) const
{
    return m_formulasWindow->findChild<QLineEdit*>(mv::indexedName(formulasName::Fields, index));
}

QStringList WithCalculatorTest::slotList() const
{
    const QAbstractItemModel* model = m_calculator->findChild<QAbstractItemView*>(calculatorName::SlotList)->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

void WithCalculatorTest::formulasButtonShowsTheWindow()
{
    QVERIFY(!m_formulasWindow->isVisible());
    click(m_calculator, calculatorName::Formulas);
    QVERIFY(m_formulasWindow->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(m_formulasWindow));
    QCOMPARE(m_formulasWindow->focusWidget()->objectName(), formulasName::Close);

    // Selecting everything first makes the typed keys replace the entry instead of adding to it.
    formulaField(1)->selectAll();
    QTest::keyClicks(formulaField(1), u"+100"_s);
    // Closing only hides the window: the same object is shown again below, with the typed entry
    // still in its field.
    m_formulasWindow->close();
    QVERIFY(!m_formulasWindow->isVisible());
    click(m_calculator, calculatorName::Formulas);
    QVERIFY(m_formulasWindow->isVisible());
    QCOMPARE(formulaField(1)->text(), u"+100");
}

void WithCalculatorTest::editCountsFromTheNextRating()
{
    // The fixture's standard formulas weigh the Warrior's STR with +25 and STA with +10.
    click(m_calculator, calculatorName::LoadSlotItems);
    QCOMPARE(slotList(), (QStringList{"53 --- Amber Earring; STR=2; AC=1; Classes=All; Race=All; ",
                                      "10 --- Plain Stud; STA=1; Classes=All; Race=All; "}));

    click(m_calculator, calculatorName::Formulas);
    formulaField(0)->selectAll();
    QTest::keyClicks(formulaField(0), u"+1"_s);
    click(m_calculator, calculatorName::LoadSlotItems);
    // With +1, STR=2 adds just 2 to the Amber Earring's 5, which falls below the unchanged 10 of
    // the Plain Stud, so the order turns round.
    QCOMPARE(slotList(), (QStringList{"10 --- Plain Stud; STA=1; Classes=All; Race=All; ",
                                      "5 --- Amber Earring; STR=2; AC=1; Classes=All; Race=All; "}));
}

void WithCalculatorTest::staleListIsMarked_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a field edited") << u"edit"_s;
    QTest::newRow("a formula file loaded") << u"load"_s;
    QTest::newRow("Standard Formulas after an edit") << u"standard"_s;
}

// A list made with other formulas than those in force says so on its caption, first among the
// caption's notes, until it is made again.
void WithCalculatorTest::staleListIsMarked()
{
    QFETCH(QString, change);
    const QString stale = u"The formulas changed after this list was made; Load Slot items rates it again"_s;
    auto* caption = m_calculator->findChild<QLabel*>(u"Slot"_s);
    // isVisibleTo() asks whether the mark would show with its caption, whatever the state of the
    // windows above.
    const auto marked = [caption] { return caption->findChild<QLabel*>()->isVisibleTo(caption); };
    click(m_calculator, calculatorName::Formulas);
    // Edited before the list is made, so that going back to the standard formulas later is a
    // change for that list.
    if (change == u"standard"_s) {
        formulaField(0)->selectAll();
        QTest::keyClicks(formulaField(0), u"+1"_s);
    }
    click(m_calculator, calculatorName::LoadSlotItems);
    const QString listCaption = caption->text();
    QVERIFY(!marked());

    if (change == u"edit"_s) {
        formulaField(0)->selectAll();
        QTest::keyClicks(formulaField(0), u"+1"_s);
    } else if (change == u"load"_s) {
        click(m_formulasWindow, formulasName::LoadFormulas);
        QWidget* dialog = openFormulaDialog();
        QVERIFY(dialog);
        auto* name = dialog->findChild<QLineEdit*>(mv::objectNames::formulaFile::Name);
        name->selectAll();
        QTest::keyClicks(name, u"UPPER"_s);
        click(dialog, mv::objectNames::formulaFile::Action);
    } else {
        click(m_formulasWindow, formulasName::StandardFormulas);
    }
    QVERIFY(marked());
    // The notice leaves the caption's text alone: it shows as the mark and as the first line of
    // the tool tip.
    QCOMPARE(caption->text(), listCaption);
    QCOMPARE(caption->toolTip().section(u'\n', 0, 0), stale);

    click(m_calculator, calculatorName::LoadSlotItems);
    QVERIFY(!marked());
    // Other notes may remain in the tool tip, so only this one must be gone.
    QVERIFY(!caption->toolTip().contains(stale));
}

void WithCalculatorTest::quitClosesEveryWindow()
{
    click(m_calculator, calculatorName::Formulas);
    click(m_formulasWindow, formulasName::SaveFormulas);
    // The save dialog is left open, so Quit has a third window to close.
    QVERIFY(openFormulaDialog());
    m_boxes.answers = {true};
    click(m_calculator, calculatorName::Quit);
    // One question covers the main window, the formulas window and the dialog.
    QCOMPARE(m_boxes.shown.size(), 1);
    QVERIFY(m_boxes.firstShown().startsWith(u"Exit Program | question"));
    QVERIFY(!m_calculator->isVisible());
    QVERIFY(!m_formulasWindow->isVisible());
    QVERIFY(!openFormulaDialog());
}

QTEST_MAIN(WithCalculatorTest)
#include "tst_with_calculator.moc"

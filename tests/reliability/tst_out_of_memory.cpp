// A command of the main window that runs out of memory (a slot file of 400 MB, under a limit on the
// address space) gives its Load Error or Save Error, and the window goes on: a failed save keeps the
// editor's contents and the file, every command keeps the unsaved formula edits, and the next command
// works. Skipped under the address sanitizer, which needs more address space than any limit here.
#include "tests/reliability/address_space_limit.h"
#include "tests/support/address_sanitizer.h"
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_files.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QLineEdit>
#include <QTest>
#include <QThread>

#include <sched.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
namespace formulasName = mv::objectNames::formulas;

namespace {

const QString EarFile = u"itemdata/ear.txt"_s;
constexpr qint64 MiB = qint64(1) << 20;

// A slot file of about 400 MB: one record in one line, then one of everyday size; or ten million
// records of everyday size.
enum class Shape { OneLongLine, ManyLines };

QByteArray slotFile(Shape shape)
{
    const QByteArray small = "Small Ring; STR=2; Classes=All; Race=All; \r\n";
    if (shape == Shape::OneLongLine)
        return QByteArray(400 * MiB, 'A') + "; STR=1; Classes=All; Race=All; \r\n" + small;
    return small.repeated(10'000'000);
}

} // namespace

class OutOfMemoryTest : public QObject {
    Q_OBJECT

private slots:
    // The ranking runs one part per processor, each on a thread with a stack and a malloc arena of its
    // own: on one processor the rooms below fit every machine.
    void initTestCase()
    {
        cpu_set_t cpus;
        QVERIFY(::sched_getaffinity(0, sizeof cpus, &cpus) == 0);
        int first = 0;
        while (!CPU_ISSET(first, &cpus))
            ++first;
        CPU_ZERO(&cpus);
        CPU_SET(first, &cpus);
        QVERIFY(::sched_setaffinity(0, sizeof cpus, &cpus) == 0);
        QCOMPARE(QThread::idealThreadCount(), 1);
    }
    void init()
    {
#if MVCALC_ADDRESS_SANITIZER
        QSKIP("the address sanitizer reserves far more address space than the limit leaves");
#endif
        m_calculator.emplace(testsupport::shippedData());
    }
    void cleanup() { m_calculator.reset(); }

    void commandGoesOn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<qint64>("headroom");
        const QString loadError = u"Load Error | stop | "_s;
        const QString saveError = u"Save Error | stop | "_s;
        // Each room lets the file be read whole and the command fail later: in the ranking, in the report's
        // lines, in the rewrite. Each lies amid the rooms that do so (800 to 1200 MB, 1200 to 1800 MB, 1200
        // to over 2200 MB on one processor).
        QTest::newRow("Load Slot items") << QString(calculatorName::LoadSlotItems) << loadError << Shape::ManyLines
                                         << qint64(1000);
        QTest::newRow("report") << QString(calculatorName::BestItems) << loadError << Shape::OneLongLine
                                << qint64(1500);
        QTest::newRow("save") << QString(calculatorName::SaveItem) << saveError << Shape::OneLongLine << qint64(1800);
    }

    void commandGoesOn()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(Shape, shape);
        QFETCH(qint64, headroom);
        CalculatorFixture& calculator = *m_calculator;
        calculator.writeFile(EarFile, slotFile(shape));
        calculator.choose(calculatorName::ReportClass, u"Warrior"_s);
        calculator.choose(calculatorName::ReportRace, u"Human"_s);
        calculator.choose(calculatorName::ReportCount, u"All"_s);
        // The formulas window makes its fields when it is first shown.
        calculator.program().formulasWindow().showWindow();
        auto* formulaField =
            calculator.program().formulasWindow().findChild<QLineEdit*>(mv::indexedName(formulasName::Fields, 4));
        formulaField->selectAll();
        QTest::keyClicks(formulaField, u"+77"_s);
        const mv::FormulaTexts formulas = calculator.program().formulas().entries();
        calculator.type(mv::indexedName(calculatorName::FieldBoxes, 0), u"Brand New Ring"_s);
        calculator.click(mv::indexedName(calculatorName::ClassTicks, 0));
        calculator.click(mv::indexedName(calculatorName::RaceTicks, 0));
        calculator.boxes.answers = {true};
        const QStringList editor = calculator.editorState();
        const QByteArray ear = calculator.fileBytes(EarFile);

        {
            const AddressSpaceLimit limit(headroom * MiB);
            calculator.click(button);
        }
        QVERIFY2(calculator.boxes.shown.size() >= 1, qPrintable(calculator.boxes.shown.join(u'\n')));
        const QString shown = calculator.boxes.shown.last();
        QVERIFY2(shown.startsWith(box + calculator.path(EarFile) + u": there is not enough memory to "_s),
                 qPrintable(shown));
        QVERIFY(calculator.program().formulas().entries() == formulas);
        // Listing and the report empty the editor whatever happens; a save keeps it.
        if (button == calculatorName::SaveItem) {
            QCOMPARE(calculator.editorState(), editor);
            QVERIFY(calculator.fileBytes(EarFile) == ear);
        }

        calculator.boxes.shown.clear();
        calculator.writeFile(EarFile, "Small Ring; STR=2; Classes=All; Race=All; \r\n");
        calculator.click(calculatorName::LoadSlotItems);
        QCOMPARE(calculator.lines(calculatorName::SlotList),
                 QStringList{u"40 --- Small Ring; STR=2; Classes=All; Race=All; "_s});
        QCOMPARE(calculator.boxes.shown, QStringList());
    }

private:
    std::optional<CalculatorFixture> m_calculator;
};

QTEST_MAIN(OutOfMemoryTest)
#include "tst_out_of_memory.moc"

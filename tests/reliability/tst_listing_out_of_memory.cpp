// Load Slot items of a slot file or a worn file too large for the address space left: whichever step
// runs out of memory, the window gives a Load Error naming the file, lists what it could (the slot
// without marks when the worn file failed) and goes on. Skipped under the address sanitizer, which
// needs more address space than any limit here.
#include "tests/reliability/address_space_limit.h"
#include "tests/support/address_sanitizer.h"
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <malloc.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString EarFile = u"itemdata/ear.txt"_s;
const QString WornFile = u"worn/warrior.txt"_s;
constexpr qint64 MiB = qint64(1) << 20;
const QByteArray SmallLine = "Small Ring; STR=2; Classes=All; Race=All; \r\n";
const QString SmallListed = u"40 --- Small Ring; STR=2; Classes=All; Race=All; "_s;

} // namespace

class ListingOutOfMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#if MVCALC_ADDRESS_SANITIZER
        QSKIP("the address sanitizer reserves far more address space than the limit leaves");
#endif
        // One malloc arena for every thread: the address space a command takes does not grow with the
        // number of threads that run it, and so with the processors of the machine.
        ::mallopt(M_ARENA_MAX, 1);
    }
    void init() { m_calculator.emplace(testsupport::testData()); }
    void cleanup() { m_calculator.reset(); }

    void loadGoesOn_data();
    void loadGoesOn();

private:
    std::optional<CalculatorFixture> m_calculator;
};

// Each room lets the command fail at another step, or not at all, depending on what the machine's
// libraries take: every outcome must be one of those a user may see.
void ListingOutOfMemoryTest::loadGoesOn_data()
{
    QTest::addColumn<QByteArray>("ear");
    QTest::addColumn<QByteArray>("worn");
    QTest::addColumn<qint64>("headroom");

    const QByteArray longLine = QByteArray(400 * MiB, 'A') + "; STR=1; Classes=All; Race=All; \r\n" + SmallLine;
    for (const qint64 headroom : {900, 1300, 2500})
        QTest::addRow("400 MB slot line, %lld MB of room", headroom) << longLine << QByteArray() << headroom;
    const QByteArray keptLine = "Ear=Small Ring\r\n" + QByteArray(200 * MiB, 'K') + "\r\n";
    for (const qint64 headroom : {400, 700})
        QTest::addRow("200 MB kept worn line, %lld MB of room", headroom) << SmallLine << keptLine << headroom;
}

void ListingOutOfMemoryTest::loadGoesOn()
{
    QFETCH(QByteArray, ear);
    QFETCH(QByteArray, worn);
    QFETCH(qint64, headroom);
    CalculatorFixture& calculator = *m_calculator;
    calculator.writeFile(EarFile, ear);
    QVERIFY(QDir().mkpath(calculator.path(u"worn"_s)));
    calculator.writeFile(WornFile, worn);
    {
        const AddressSpaceLimit limit(headroom * MiB);
        calculator.click(u"Command1"_s);
    }

    const QString loadError = u"Load Error | stop | "_s;
    const QStringList& boxes = calculator.boxes.shown;
    for (const QString& box : boxes)
        QVERIFY2(box.startsWith(loadError) && box.contains(u"not enough memory"_s), qPrintable(box.left(300)));
    const QStringList lines = calculator.lines(u"List2"_s);
    const bool slotFailed = !boxes.filter(loadError + calculator.path(EarFile) + u": "_s).isEmpty();
    QCOMPARE(lines.contains(SmallListed), !slotFailed);
    if (!slotFailed)
        QCOMPARE(lines.size(), ear.count('\n'));
    if (!worn.isEmpty()) {
        // The worn file is named, in a Load Error or, where it could not be read at all, as the caption's
        // note; its worn item is not marked.
        const QString wornNamed = calculator.path(WornFile) + u": "_s;
        const QString notes = calculator.control<QLabel>(u"Slot"_s)->toolTip();
        QVERIFY2(!boxes.filter(loadError + wornNamed).isEmpty()
                     || (notes.startsWith(wornNamed) && notes.contains(u"not enough memory"_s)),
                 qPrintable(boxes.join(u'\n') + u'\n' + notes.left(300)));
        const QModelIndex small = calculator.control<QAbstractItemView>(u"List2"_s)->model()->index(0, 0);
        QVERIFY(!small.data(Qt::AccessibleDescriptionRole).toString().startsWith(u"worn"_s));
    }

    // The window goes on.
    calculator.boxes.shown.clear();
    calculator.writeFile(EarFile, SmallLine);
    calculator.writeFile(WornFile, "Ear=Small Ring\r\n");
    calculator.click(u"Command1"_s);
    QCOMPARE(calculator.lines(u"List2"_s), QStringList{SmallListed});
    QCOMPARE(calculator.boxes.shown, QStringList());
}

QTEST_MAIN(ListingOutOfMemoryTest)
#include "tst_listing_out_of_memory.moc"

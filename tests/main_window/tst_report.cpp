// The report row: the class box offering races, "&Best Items for this Char", its failures.
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace fixture;

namespace {

const QString FillIn = QStringLiteral(
    "Please fill in  Class and Race of the character and the number of items displayed for each slot.");

const QString Collar = QStringLiteral("100 --- Collar of Ten; STA=10; Classes=WAR; Race=HUM; ");
const QString Amulet = QStringLiteral("80 --- Amulet of Eight; STA=8; Classes=All; Race=All; ");
const QString Torc = QStringLiteral("70 --- Torc of Seven; STA=7; Classes=WAR; Race=HUM, OGR; ");
const QString Pendant = QStringLiteral("60 --- Pendant of Six; STA=6; Classes=WAR; Race=HUM; ");
const QString Amber = QStringLiteral("43 --- ") + AmberEarring;

} // namespace

class BestItemsReportTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData()); }
    void cleanup() { m_calculator.reset(); }

    void classChoiceOffersRaces_data();
    void classChoiceOffersRaces();
    void report_data();
    void report();
    void unfilledBoxes_data();
    void unfilledBoxes();
    void missingItemFolder();
    void unreadableFile();

private:
    void chooseAll(const QString& characterClass, const QString& race, const QString& count);
    void expectFailure(const QString& message);
    QComboBox* box(const QString& name) { return m_calculator->control<QComboBox>(name); }
    QString label(const QString& name) { return m_calculator->control<QLabel>(name)->text(); }

    std::unique_ptr<CalculatorFixture> m_calculator;
};

void BestItemsReportTest::chooseAll(const QString& characterClass, const QString& race, const QString& count)
{
    m_calculator->choose(QStringLiteral("Combo1"), characterClass);
    m_calculator->choose(QStringLiteral("Combo2"), race);
    m_calculator->choose(QStringLiteral("Combo3"), count);
}

void BestItemsReportTest::expectFailure(const QString& message)
{
    QCOMPARE(m_calculator->caption(), QStringLiteral("Error Message"));
    QCOMPARE(m_calculator->lines(QStringLiteral("List1")), (QStringList{QString(), message}));
    QVERIFY(m_calculator->lines(QStringLiteral("List4")).isEmpty());
    QVERIFY(!m_calculator->control(QStringLiteral("List4"))->isVisible());
    QVERIFY(!m_calculator->control(QStringLiteral("List2"))->isVisible());
    QVERIFY(!m_calculator->control(QStringLiteral("Command10"))->isEnabled());
}

void BestItemsReportTest::classChoiceOffersRaces_data()
{
    QTest::addColumn<QString>("characterClass");
    QTest::addColumn<QStringList>("races");
    QTest::newRow("Monk") << QStringLiteral("Monk") << QStringList{QStringLiteral("Human")};
    QTest::newRow("Shaman") << QStringLiteral("Shaman")
                            << QStringList{QStringLiteral("Barbarian"), QStringLiteral("Ogre"), QStringLiteral("Troll")};
}

void BestItemsReportTest::classChoiceOffersRaces()
{
    QFETCH(QString, characterClass);
    QFETCH(QStringList, races);
    m_calculator->choose(QStringLiteral("Combo1"), QStringLiteral("Warrior"));
    m_calculator->choose(QStringLiteral("Combo2"), QStringLiteral("Dwarf"));

    m_calculator->choose(QStringLiteral("Combo1"), characterClass);
    QVERIFY(box(QStringLiteral("Combo2"))->isEnabled());
    QStringList offered;
    for (int entry = 0; entry < box(QStringLiteral("Combo2"))->count(); ++entry)
        offered << box(QStringLiteral("Combo2"))->itemText(entry);
    QCOMPARE(offered, races);
    QCOMPARE(box(QStringLiteral("Combo2"))->currentIndex(), -1);
    QCOMPARE(m_calculator->caption(), QStringLiteral("Program Information"));
}

void BestItemsReportTest::report_data()
{
    QTest::addColumn<QString>("race");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("lines");
    const QString ear = QStringLiteral("EAR SLOT");
    const QString neck = QStringLiteral("NECK SLOT");
    // Lines for other races are passed over without counting.
    QTest::newRow("three") << QStringLiteral("Human") << QStringLiteral("3")
                           << QStringList{ear, Amber, QString(), neck, Collar, Amulet, Torc, QString()};
    QTest::newRow("All") << QStringLiteral("Human") << QStringLiteral("All")
                         << QStringList{ear, Amber, QString(), neck, Collar, Amulet, Torc, Pendant, QString()};
    QTest::newRow("one, another race")
        << QStringLiteral("Ogre") << QStringLiteral("1")
        << QStringList{ear, Amber, QString(), neck, QStringLiteral("90 --- Choker of Nine; STA=9; Classes=WAR; Race=OGR; "),
                       QString()};
}

void BestItemsReportTest::report()
{
    QFETCH(QString, race);
    QFETCH(QString, count);
    QFETCH(QStringList, lines);
    m_calculator->click(QStringLiteral("Option1(11)"));
    chooseAll(QStringLiteral("Warrior"), race, count);

    for (int run = 0; run < 2; ++run) {
        m_calculator->click(QStringLiteral("Command33"));
        QCOMPARE(m_calculator->lines(QStringLiteral("List4")), lines);
    }
    QCOMPARE(m_calculator->caption(), QStringLiteral("Best Items per slot for a %1 Warrior").arg(race));
    QVERIFY(m_calculator->control(QStringLiteral("List4"))->isVisible());
    QVERIFY(!m_calculator->control(QStringLiteral("List2"))->isVisible());
    QVERIFY(m_calculator->control(QStringLiteral("Command10"))->isEnabled());
    QCOMPARE(m_calculator->window().printableLines(), lines);
    QCOMPARE(label(QStringLiteral("Label8")), QStringLiteral("WAR"));
    QCOMPARE(label(QStringLiteral("Label9")), QStringLiteral(" 1"));
    QCOMPARE(label(QStringLiteral("Label10")), QStringLiteral("neck.txt"));
    // The report reads the boxes, not the class options.
    QVERIFY(m_calculator->control<QAbstractButton>(QStringLiteral("Option1(11)"))->isChecked());
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

void BestItemsReportTest::unfilledBoxes_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("nothing chosen") << QStringList();
    QTest::newRow("no race") << QStringList{QStringLiteral("Combo1=Monk"), QStringLiteral("Combo3=5")};
    QTest::newRow("no count") << QStringList{QStringLiteral("Combo1=Monk"), QStringLiteral("Combo2=Human")};
    QTest::newRow("race dropped by a new class")
        << QStringList{QStringLiteral("Combo1=Monk"), QStringLiteral("Combo2=Human"), QStringLiteral("Combo3=5"),
                       QStringLiteral("report"), QStringLiteral("Combo1=Warrior")};
}

void BestItemsReportTest::unfilledBoxes()
{
    QFETCH(QStringList, choices);
    for (const QString& choice : choices) {
        if (choice == u"report")
            m_calculator->click(QStringLiteral("Command33"));
        else
            m_calculator->choose(choice.section(QLatin1Char('='), 0, 0), choice.section(QLatin1Char('='), 1));
    }
    m_calculator->click(QStringLiteral("Command33"));
    expectFailure(FillIn);
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

void BestItemsReportTest::missingItemFolder()
{
    const QString folder = m_calculator->path(QStringLiteral("itemdata"));
    QVERIFY(QDir(folder).removeRecursively());
    chooseAll(QStringLiteral("Warrior"), QStringLiteral("Human"), QStringLiteral("All"));

    m_calculator->click(QStringLiteral("Command33"));
    expectFailure(QStringLiteral("The item folder %1 cannot be read.").arg(folder));
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

// A file that opens but cannot be read, even by root: the section keeps its header, and one box
// after the report names the file.
void BestItemsReportTest::unreadableFile()
{
    const QString broken = m_calculator->path(QStringLiteral("itemdata/mem.txt"));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), broken));
    chooseAll(QStringLiteral("Warrior"), QStringLiteral("Human"), QStringLiteral("3"));

    m_calculator->click(QStringLiteral("Command33"));
    QCOMPARE(m_calculator->lines(QStringLiteral("List4")).mid(3, 3),
             (QStringList{QStringLiteral("MEM SLOT"), QString(), QStringLiteral("NECK SLOT")}));
    QVERIFY(m_calculator->control(QStringLiteral("List4"))->isVisible());
    QCOMPARE(m_calculator->boxes.shown.size(), 1);
    const QString shown = m_calculator->boxes.shown.first();
    QVERIFY2(shown.startsWith(QStringLiteral("Load Error | stop | ")) && shown.contains(broken), qPrintable(shown));
}

QTEST_MAIN(BestItemsReportTest)
#include "tst_report.moc"

// The report row: the class box offering races, "&Best Items for this Char", its failures.
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

using namespace fixture;

namespace {

// Compared as a whole, so the two spaces after "in" belong to the expected text.
const QString FillIn =
    u"Please fill in  Class and Race of the character and the number of items displayed for each slot."_s;

// The neck lines for a Human Warrior, from the best down. Each point of STA counts 10, so STA=10
// gives 100 and STA=6 gives 60; the race lists decide who gets which line.
const QString Collar = u"100 --- Collar of Ten; STA=10; Classes=WAR; Race=HUM; "_s;
const QString Amulet = u"80 --- Amulet of Eight; STA=8; Classes=All; Race=All; "_s;
const QString Torc = u"70 --- Torc of Seven; STA=7; Classes=WAR; Race=HUM, OGR; "_s;
const QString Pendant = u"60 --- Pendant of Six; STA=6; Classes=WAR; Race=HUM; "_s;
const QString Amber = u"43 --- "_s + AmberEarring;

} // namespace

// Drives the report row as a user does: choose class, race and count, press the button, then read
// the window. A report that succeeds fills the report list and enables printing; a refusal shows
// its message in the information list, which expectFailure() checks for both kinds of refusal.
class BestItemsReportTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row too, so no row starts with boxes that another one filled.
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

// The order matters: choosing a class refills the race box and leaves it without a choice, so a
// race chosen before the class would be lost.
void BestItemsReportTest::chooseAll(const QString& characterClass, const QString& race, const QString& count)
{
    m_calculator->choose(calculatorName::ReportClass, characterClass);
    m_calculator->choose(calculatorName::ReportRace, race);
    m_calculator->choose(calculatorName::ReportCount, count);
}

// Checks the whole state after a refusal: message shown, both item lists hidden, printing off. A
// failed check returns from this helper alone, so the calling test goes on, though it counts as
// failed.
void BestItemsReportTest::expectFailure(const QString& message)
{
    QCOMPARE(m_calculator->caption(), u"Error Message"_s);
    QCOMPARE(m_calculator->lines(calculatorName::Information), (QStringList{QString(), message}));
    // Matters most after an earlier report: its lines must be gone, not just hidden.
    QVERIFY(m_calculator->lines(calculatorName::Report).isEmpty());
    QVERIFY(!m_calculator->control(calculatorName::Report)->isVisible());
    QVERIFY(!m_calculator->control(calculatorName::SlotList)->isVisible());
    QVERIFY(!m_calculator->control(calculatorName::PrintItems)->isEnabled());
}

void BestItemsReportTest::classChoiceOffersRaces_data()
{
    QTest::addColumn<QString>("characterClass");
    QTest::addColumn<QStringList>("races");
    QTest::newRow("Monk") << u"Monk"_s << QStringList{u"Human"_s};
    QTest::newRow("Shaman") << u"Shaman"_s
                            << QStringList{u"Barbarian"_s, u"Ogre"_s, u"Troll"_s};
}

void BestItemsReportTest::classChoiceOffersRaces()
{
    QFETCH(QString, characterClass);
    QFETCH(QStringList, races);
    // Starts from a complete choice whose race, Dwarf, is offered by neither class under test, so
    // races left over from the Warrior would show.
    m_calculator->choose(calculatorName::ReportClass, u"Warrior"_s);
    m_calculator->choose(calculatorName::ReportRace, u"Dwarf"_s);

    m_calculator->choose(calculatorName::ReportClass, characterClass);
    QVERIFY(box(calculatorName::ReportRace)->isEnabled());
    QStringList offered;
    for (int entry = 0; entry < box(calculatorName::ReportRace)->count(); ++entry)
        offered << box(calculatorName::ReportRace)->itemText(entry);
    QCOMPARE(offered, races);
    // Nothing is preselected, not even for the Monk, who has a single race to choose.
    QCOMPARE(box(calculatorName::ReportRace)->currentIndex(), -1);
    QCOMPARE(m_calculator->caption(), u"Program Information"_s);
}

void BestItemsReportTest::report_data()
{
    QTest::addColumn<QString>("race");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("lines");
    // A section is its header, its lines and an empty line. For a Human with a count of 3, the
    // Choker of Nine (90, ogres only) ranks second but takes up no place, so the Torc with 70
    // still gets in.
    const QString ear = u"EAR SLOT"_s;
    const QString neck = u"NECK SLOT"_s;
    // Lines for other races are passed over without counting.
    QTest::newRow("three") << u"Human"_s << u"3"_s
                           << QStringList{ear, Amber, QString(), neck, Collar, Amulet, Torc, QString()};
    // Without a limit the Pendant, fourth with 60, follows the Torc.
    QTest::newRow("All") << u"Human"_s << u"All"_s
                         << QStringList{ear, Amber, QString(), neck, Collar, Amulet, Torc, Pendant, QString()};
    // The Collar with 100 is for humans, so the ogre's best is the Choker with 90; the Amulet and
    // the Torc would suit an ogre too, but the count ends the section.
    QTest::newRow("one, another race")
        << u"Ogre"_s << u"1"_s
        << QStringList{ear, Amber, QString(), neck, u"90 --- Choker of Nine; STA=9; Classes=WAR; Race=OGR; "_s,
                       QString()};
}

void BestItemsReportTest::report()
{
    QFETCH(QString, race);
    QFETCH(QString, count);
    QFETCH(QStringList, lines);
    // Option 11 is not the Warrior, who is option 1, so a report that followed the class options
    // would come out different.
    m_calculator->click(mv::indexedName(calculatorName::ClassOptions, 11));
    chooseAll(u"Warrior"_s, race, count);

    // The second press must replace the lines of the first; if they were added to, the comparison
    // would find them twice.
    for (int run = 0; run < 2; ++run) {
        m_calculator->click(calculatorName::BestItems);
        QCOMPARE(m_calculator->lines(calculatorName::Report), lines);
    }
    QCOMPARE(m_calculator->caption(), u"Best Items per slot for a %1 Warrior"_s.arg(race));
    QVERIFY(m_calculator->control(calculatorName::Report)->isVisible());
    QVERIFY(!m_calculator->control(calculatorName::SlotList)->isVisible());
    QVERIFY(m_calculator->control(calculatorName::PrintItems)->isEnabled());
    // The printout gets the same lines as the screen, headers and empty lines included.
    QCOMPARE(m_calculator->window().printableLines(), lines);
    QCOMPARE(label(calculatorName::ReportClassToken), u"WAR"_s);
    QCOMPARE(label(calculatorName::ReportClassNumber), u" 1"_s);
    QCOMPARE(label(calculatorName::ReportLastFile), u"neck.txt"_s);
    // The report reads the boxes, not the class options.
    QVERIFY(m_calculator->control<QAbstractButton>(mv::indexedName(calculatorName::ClassOptions, 11))->isChecked());
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

void BestItemsReportTest::unfilledBoxes_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("nothing chosen") << QStringList();
    QTest::newRow("no race") << QStringList{u"Combo1=Monk"_s, u"Combo3=5"_s};
    QTest::newRow("no count") << QStringList{u"Combo1=Monk"_s, u"Combo2=Human"_s};
    // A Human Warrior is a valid character, yet the new class drops the race, so the second press
    // is refused although the first one built a report.
    QTest::newRow("race dropped by a new class")
        << QStringList{u"Combo1=Monk"_s, u"Combo2=Human"_s, u"Combo3=5"_s,
                       u"report"_s, u"Combo1=Warrior"_s};
}

void BestItemsReportTest::unfilledBoxes()
{
    QFETCH(QStringList, choices);
    for (const QString& choice : choices) {
        // Splits "box=entry" at the first equals sign; the step "report" has none, so it is told
        // apart first.
        if (choice == u"report")
            m_calculator->click(calculatorName::BestItems);
        else
            m_calculator->choose(choice.section(QLatin1Char('='), 0, 0), choice.section(QLatin1Char('='), 1));
    }
    m_calculator->click(calculatorName::BestItems);
    expectFailure(FillIn);
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

void BestItemsReportTest::missingItemFolder()
{
    const QString folder = m_calculator->path(u"itemdata"_s);
    QVERIFY(QDir(folder).removeRecursively());
    // With the three boxes filled, the refusal can come from the missing folder and not from an
    // empty choice.
    chooseAll(u"Warrior"_s, u"Human"_s, u"All"_s);

    m_calculator->click(calculatorName::BestItems);
    expectFailure(u"The item folder %1 cannot be read."_s.arg(folder));
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

// A file that opens but cannot be read, even by root: the section keeps its header, and one box
// after the report names the file.
void BestItemsReportTest::unreadableFile()
{
    // Reading this file from its start asks for address 0 of the process, which is not mapped, so
    // the read fails whatever the permissions are. It needs Linux's /proc.
    const QString broken = m_calculator->path(u"itemdata/mem.txt"_s);
    QVERIFY(QFile::link(u"/proc/self/mem"_s, broken));
    chooseAll(u"Warrior"_s, u"Human"_s, u"3"_s);

    m_calculator->click(calculatorName::BestItems);
    QCOMPARE(m_calculator->lines(calculatorName::Report).mid(3, 3),
             (QStringList{u"MEM SLOT"_s, QString(), u"NECK SLOT"_s}));
    QVERIFY(m_calculator->control(calculatorName::Report)->isVisible());
    QCOMPARE(m_calculator->boxes.shown.size(), 1);
    const QString shown = m_calculator->boxes.firstShown();
    QVERIFY2(shown.startsWith(u"Load Error | stop | "_s) && shown.contains(broken), qPrintable(shown));
}

QTEST_MAIN(BestItemsReportTest)
#include "tst_report.moc"

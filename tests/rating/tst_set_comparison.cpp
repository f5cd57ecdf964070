/*
 * Checks how compareSets ranks one slot file for one class under two formula sets, A and B, and
 * what it reports of each record's move between the two rankings. Small tables give exact ratings
 * and moves. Further tests cover identical lines, the sum of a record's term differences, and
 * agreement with rankSlot over random files. The records come in B's order, and lines and rows
 * count from 0 while ranks count from 1, which the index arithmetic in the tests depends on.
 */
#include "core/vocabulary.h"
#include "rating/set_comparison.h"
#include "rating/slot_list.h"
#include "test_formulas.h"

#include <QRandomGenerator>
#include <QTest>

#include <set>

using namespace Qt::StringLiterals;

using namespace mv;

namespace {

// Ends each line with CRLF, the last one too, as in a file on disk. value() is taken unchecked, so
// the lines must decode.
TextLines fileOf(const QStringList& lines)
{
    return TextLines::fromBytes((lines.join("\r\n") + "\r\n").toUtf8()).value();
}

// The lookup is dereferenced unchecked, so the name must be one the vocabulary knows.
const CharacterClass& warrior()
{
    return *vocabulary::classByName(u"Warrior"_s);
}

// "<name>: #<rank under B> <move>, <rating under A> -> <rating under B>", a row in B's order.
QStringList rowsOf(const SetComparison& comparison)
{
    QStringList rows;
    for (qsizetype index = 0; index < comparison.count(); ++index) {
        const ComparedRecord& record = comparison.record(index);
        const QString text = comparison.recordText(index).toString();
        // The name is the text before the first semicolon. The move comes signed, "+1" for a climb
        // and "0" for no change, so a row shows its direction without arithmetic.
        rows << u"%1: #%2 %3, %4 -> %5"_s.arg(text.section(u';', 0, 0), QString::number(record.rankB),
                                               signedMove(record.move()), QString::number(record.ratingA),
                                               QString::number(record.ratingB));
    }
    return rows;
}

} // namespace

class SetComparisonTest : public QObject {
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<FormulaTexts>("setB");
        QTest::addColumn<bool>("withEffectBonus");
        QTest::addColumn<QStringList>("rows");

        // For the Warrior under the built-in set STR rates 20 a point and AGI 13; its weight limit is 10,
        // each pound over it -3, Magic +5 and an effect of rating 2 +50.
        const QStringList strAndAgi{"Str; STR=5; Classes=All", "Agi; AGI=10; Classes=All",
                                    "Both; STR=2; AGI=2; Classes=All"};
        // Entry 2 is the Warrior's AGI weight. Under A the order is Agi 130, Str 100, Both 2*20 +
        // 2*13 = 66. With AGI at 5, Both gives 40 + 10 = 50 and ties with Agi, and the greater
        // text goes first. Agi falls from rank 1 to 3, a move of 1 - 3 = -2.
        QTest::newRow("one multiplier, and a tie that forms")
            << strAndAgi << test::formulasWith({{2, u"+5"_s}}) << true
            << QStringList{"Str: #1 +1, 100 -> 100", "Both: #2 +1, 66 -> 50", "Agi: #3 -2, 130 -> 50"};
        QTest::newRow("the same set moves nothing")
            << strAndAgi << builtInFormulas() << true
            << QStringList{"Agi: #1 0, 130 -> 130", "Str: #2 0, 100 -> 100", "Both: #3 0, 66 -> 66"};

        const QStringList heavy{"Heavy; STR=5; Wgt=18; Classes=All", "Light; STR=4; Wgt=1; Classes=All"};
        // Entry 7 is the Warrior's weight limit. Heavy is 8 pounds over a limit of 10, so 100 -
        // 8*3 = 76 and it ranks below Light's 80; a limit of 20 lifts the penalty.
        QTest::newRow("a weight limit that no longer holds")
            << heavy << test::formulasWith({{7, u"20"_s}}) << true
            << QStringList{"Heavy: #1 +1, 76 -> 100", "Light: #2 -1, 80 -> 80"};

        const QStringList flags{"Plain; STR=3; Classes=All", "Shiny; STR=2; Magic; Classes=All"};
        // Entry 230 is the Magic bonus, added once to a record with the flag: Shiny is 40 + 5
        // under A and 40 + 50 under B.
        QTest::newRow("a flag bonus")
            << flags << test::formulasWith({{230, u"+50"_s}}) << true
            << QStringList{"Shiny: #1 +1, 45 -> 90", "Plain: #2 -1, 60 -> 60"};

        const QStringList effects{"Quick; STR=2; Effect=Haste, 2; Classes=All", "Strong; STR=4; Classes=All"};
        // Entry 225 is the bonus for effect rating 2. Quick is 40 + 50 = 90 under A and 40 + 10 =
        // 50 under B, on either side of Strong's 80.
        QTest::newRow("an effect rating")
            << effects << test::formulasWith({{225, u"+10"_s}}) << true
            << QStringList{"Strong: #1 +1, 80 -> 80", "Quick: #2 -1, 90 -> 50"};
        // The switch holds for both sets, so the changed entry 225 has nothing to act on and Quick
        // stays at its STR value of 40.
        QTest::newRow("no effect bonus, no move")
            << effects << test::formulasWith({{225, u"+10"_s}}) << false
            << QStringList{"Strong: #1 0, 80 -> 80", "Quick: #2 0, 40 -> 40"};

        // Equal ratings are ordered by record text, descending, under both sets.
        const QStringList ties{"Alpha; STR=1; AGI=5; Classes=All", "Beta; STR=3; Classes=All",
                               "Gamma; STR=2; AGI=3; Classes=All"};
        // Under A the order is Alpha 20 + 65 = 85, Gamma 40 + 39 = 79, Beta 60. Under B, STR 10
        // and AGI 4 bring Alpha to 10 + 20 and Beta to 30, a tie that the texts settle for Beta.
        QTest::newRow("a tie that reorders")
            << ties << test::formulasWith({{0, u"+10"_s}, {2, u"+4"_s}}) << true
            << QStringList{"Gamma: #1 +1, 79 -> 32", "Beta: #2 +1, 60 -> 30", "Alpha: #3 -2, 85 -> 30"};
        // A record of another class gets neither a row nor a rank, so Mine is first in spite of
        // the higher STR in the other line.
        QTest::newRow("only the usable lines")
            << QStringList{"Mine; STR=1; Classes=WAR,", "Theirs; STR=9; Classes=MAG,"} << builtInFormulas() << true
            << QStringList{"Mine: #1 0, 20 -> 20"};
    }
    void rows()
    {
        QFETCH(QStringList, lines);
        QFETCH(FormulaTexts, setB);
        QFETCH(bool, withEffectBonus);
        QFETCH(QStringList, rows);
        QCOMPARE(rowsOf(compareSets(fileOf(lines), warrior(), builtInFormulas(), setB, withEffectBonus)), rows);
    }

    // Lines the ranking cannot tell apart take their file order under both sets, so that every copy
    // climbs past the record among them by one place. Enough copies that the sort is not a stable one.
    void equalLinesKeepFileOrder()
    {
        QStringList lines(40, u"Twin; STR=2; Classes=All"_s);
        // Under A the odd line's 4*13 = 52 beats the twins' 40, so it ranks first and the twins
        // take ranks 2 to 41. Under B, STR at 30 lifts the twins to 60 and it drops to rank 41.
        lines.insert(20, u"Other; AGI=4; Classes=All"_s);
        const SetComparison comparison =
            compareSets(fileOf(lines), warrior(), builtInFormulas(), test::formulasWith({{0, u"+30"_s}}), true);
        QCOMPARE(comparison.count(), 41);
        for (qsizetype index = 0; index < 40; ++index) {
            const ComparedRecord& twin = comparison.record(index);
            QCOMPARE(twin.line, index < 20 ? index : index + 1);
            QCOMPARE(twin.rankA, index + 2);
        }
        QCOMPARE(comparison.record(40).move(), -40);
    }

    // A record's terms are its two breakdowns side by side, and they add up to its difference.
    void termsAddUpToTheDifference()
    {
        // Under A the record gives 40 + 39 - 2*3 + 5 = 78, under B 40 + 3 - 1*3 + 9 = 49. The
        // terms differ by -36 for AGI, +3 for weight and +4 for Magic, together -29.
        const SetComparison comparison = compareSets(fileOf({"Ring; STR=2; AGI=3; Wgt=12; Magic; Classes=All"}),
                                                     warrior(), builtInFormulas(),
                                                     test::formulasWith({{2, u"+1"_s}, {7, u"11"_s}, {230, u"+9"_s}}),
                                                     true);
        const RatingComparison terms = comparison.terms(0);
        QCOMPARE(terms.firstTotal, comparison.record(0).ratingA);
        QCOMPARE(terms.secondTotal, comparison.record(0).ratingB);
        std::int64_t sum = 0;
        for (const TermDifference& term : terms.terms)
            sum += term.difference();
        QCOMPARE(sum, std::int64_t(terms.difference()));
    }

    // The rank under each set is the record's position in the slot list that set gives, so every move is
    // the difference of the two positions; over random files and sets.
    void ranksArePositionsInTheSlotLists()
    {
        // The fixed seed starts the generator at the same point in each run. "Ring" stands twice
        // in the names to make shared names more frequent.
        QRandomGenerator random(20270104);
        const QStringList names{"Ring", "Band", "Loop", "Ring"};
        for (int round = 0; round < 200; ++round) {
            QStringList lines;
            const int count = int(random.bounded(1, 30));
            for (int index = 0; index < count; ++index) {
                // bounded leaves out its upper end, so STR runs from -3 to 5 and weight from 0 to
                // 14, on both sides of the limit. About one line in four names just the Mage and
                // must be missing from the Warrior's lists.
                lines << u"%1; STR=%2; AGI=%3; Wgt=%4; %5Classes=%6"_s.arg(
                    names[random.bounded(names.size())], QString::number(random.bounded(-3, 6)),
                    QString::number(random.bounded(0, 6)), QString::number(random.bounded(0, 15)),
                    random.bounded(2) ? u"Magic; "_s : QString(), random.bounded(4) ? u"All"_s : u"MAG,"_s);
            }
            const FormulaTexts setA = builtInFormulas();
            const FormulaTexts setB = test::formulasWith({{0, QString::number(random.bounded(-5, 30))},
                                                          {2, QString::number(random.bounded(-5, 30))},
                                                          {7, QString::number(random.bounded(0, 15))},
                                                          {230, QString::number(random.bounded(-20, 20))}});
            const TextLines file = fileOf(lines);
            const SetComparison comparison = compareSets(file, warrior(), setA, setB, true);
            const RankedSlot listA = rankSlot(file, warrior(), setA, true);
            const RankedSlot listB = rankSlot(file, warrior(), setB, true);
            QCOMPARE(comparison.count(), listB.count());
            std::set<qsizetype> seen;
            for (qsizetype index = 0; index < comparison.count(); ++index) {
                const ComparedRecord& record = comparison.record(index);
                // insert reports false for a line already seen. With the equal counts checked
                // above, this shows that no record is listed twice in place of another.
                QVERIFY(seen.insert(record.line).second);
                QCOMPARE(record.rankB, index + 1);
                // Ranks count from 1 and list positions from 0. Comparing the whole ranked text
                // checks rating, overweight marker and record together.
                QCOMPARE(listA.rankedLine(record.rankA - 1),
                         rankedLineText(record.ratingA, record.overweightA, file.line(record.line)));
                QCOMPARE(listB.rankedLine(record.rankB - 1),
                         rankedLineText(record.ratingB, record.overweightB, file.line(record.line)));
                QCOMPARE(record.move(), record.rankA - record.rankB);
            }
        }
    }
};

QTEST_GUILESS_MAIN(SetComparisonTest)
#include "tst_set_comparison.moc"

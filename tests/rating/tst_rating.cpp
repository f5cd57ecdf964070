/*
 * Holds the two ratings of an item, the one of a slot file's record and the one of the editor's
 * draft, against numbers worked out by hand. Most tests write one record line, rate it through
 * RecordView and again through draftFromRecord, and expect either the same number or a stated
 * difference. Formulas start from the built-in set with at most one entry replaced, so a changed
 * result can be traced to that entry. Drafts are filled in directly where a record line could not
 * express the state, such as a chosen effect rating without a name.
 */
#include "rating/rating.h"
#include "test_formulas.h"

#include <QTest>

using namespace mv;
using mv::test::formulasWith;

namespace {

// A class number, as ClassFormulas::read expects; the editor's class ticks use the same numbers,
// with 0 for All.
constexpr int Warrior = 1;
constexpr int WarriorLimit = 7;   // formula entry of the Warrior's weight limit
constexpr int MagicAmount = formula::MagicAmount;

// The defaults rate for the Warrior with the effect bonus, so a test names these arguments only
// where it departs from them.
RecordRating rate(const QString& record, const FormulaTexts& formulas, bool withEffect = true, int classNumber = Warrior)
{
    return rateRecord(RecordView(record), ClassFormulas::read(formulas, classNumber), withEffect);
}

// The result is text because a draft that the class cannot use has no number: it gives "N/P".
QString rateInEditor(const ItemDraft& draft, const FormulaTexts& formulas, int classNumber = Warrior)
{
    return editorRating(draft, ClassFormulas::read(formulas, classNumber));
}

} // namespace

// Rows come from the _data slot of the same name. The expected editor rating is kept as text and
// the record rating as a number.
class RatingTest : public QObject {
    Q_OBJECT

private slots:
    // Both ratings share the overweight test: single precision, seven digits, strict limit.
    void overweight_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("rating");
        QTest::addColumn<bool>("overweight");

        // STR=5 gives 100 for the Warrior; the penalty is 3 a pound.
        QTest::newRow("12.5 over 10: 2.5 rounds to 2") << "12.5" << "10" << 94 << true;
        // The excess is rounded half to even before it is multiplied: 3.5 becomes 4, and 100 - 4 ×
        // 3 = 88.
        QTest::newRow("13.5 over 10: 3.5 rounds to 4") << "13.5" << "10" << 88 << true;
        // In single precision the difference is slightly below 3.5. Taken to seven digits it is
        // 3.5 again and rounds to 4; without that step it would round to 3 and give 91.
        QTest::newRow("11.7 over 8.2 is 3.5 at seven digits") << "11.7" << "8.2" << 88 << true;
        // The marker depends on the weights and not on the penalty: 0.4 rounds to 0 pounds, yet
        // the item is overweight.
        QTest::newRow("10.4 over 10: marker, no penalty") << "10.4" << "10" << 100 << true;
        QTest::newRow("10.1 at 10.1") << "10.1" << "10.1" << 100 << false;
        QTest::newRow("at the limit") << "10" << "10" << 100 << false;
        QTest::newRow("below the limit") << "0.1" << "10" << 100 << false;
        // Blanks inside a weight are dropped, so this reads 12, which is 2 over: 100 - 6 = 94.
        QTest::newRow("weight with blanks and sign") << " + 1 2" << "10" << 94 << true;
        // A weight that is no number counts as 0, which is one pound over a limit of -1.
        QTest::newRow("weight that is no number") << "heavy" << "-1" << 97 << true;
        QTest::newRow("limit with blanks and point") << "12" << " 10. " << 94 << true;
        // Without a readable limit there is no weight test at all: no penalty and no marker.
        QTest::newRow("limit not a number") << "50" << "x" << 100 << false;
        QTest::newRow("limit empty") << "50" << "" << 100 << false;
        // A limit is read more strictly than a weight: a blank after the sign is accepted in " + 1
        // 2" above but not here.
        QTest::newRow("limit with a blank after its sign") << "50" << "+ 5" << 100 << false;
        QTest::newRow("limit with an exponent") << "50" << "1e1" << 100 << false;
        // The number is beyond the range of a double, and a weight of 50 must still not count as
        // over it.
        QTest::newRow("limit of hundreds of digits") << "50" << QString(400, u'9') << 100 << false;
    }
    void overweight()
    {
        QFETCH(QString, weight);
        QFETCH(QString, limit);
        QFETCH(int, rating);
        QFETCH(bool, overweight);
        const FormulaTexts formulas = formulasWith({{WarriorLimit, limit}});
        const QString record = "Test Item; STR=5; Wgt=" + weight + "; Classes=All; Race=All; ";

        const RecordRating rated = rate(record, formulas);
        QCOMPARE(rated.rating, rating);
        QCOMPARE(rated.overweight, overweight);
        // The marker is checked on the record rating only; for the editor the rating text is
        // compared.
        QCOMPARE(rateInEditor(draftFromRecord(record), formulas), QString::number(rating));
    }

    void missingWeightWeighsNothing()
    {
        // A limit of -1 makes the absent weight visible: 0 is one pound over, so 100 - 3 = 97.
        // Under the built-in limit the result would be 100 with or without a test.
        const FormulaTexts formulas = formulasWith({{WarriorLimit, "-1"}});
        const RecordRating rated = rate("Test Item; STR=5; Classes=All; Race=All; ", formulas);
        QCOMPARE(rated.rating, 97);
        QVERIFY(rated.overweight);
    }

    // The record rating rounds each flag amount before adding it; the editor rounds the sum.
    void flagRounding_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("stats");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("editor");

        // The record adds 2.5 rounded to 2 and gets 3; the editor rounds 1 + 2.5 = 3.5 to 4.
        QTest::newRow("2.5 on 1") << "2.5" << "INT=1" << 3 << "4";
        // Here the record is higher: 3.5 rounds to 4 and gives 5, while the editor rounds 4.5 to
        // the even 4.
        QTest::newRow("3.5 on 1") << "3.5" << "INT=1" << 5 << "4";
        // The record gets 3 - 2 = 1; the editor rounds 0.5 to the even 0.
        QTest::newRow("-2.5 on 3") << "-2.5" << "INT=3" << 1 << "0";
        QTest::newRow("whole amount") << "+5" << "INT=1" << 6 << "6";
        // A text that is no number adds nothing, which leaves the INT point.
        QTest::newRow("not a number") << "x" << "INT=1" << 1 << "1";
    }
    void flagRounding()
    {
        QFETCH(QString, amount);
        QFETCH(QString, stats);
        QFETCH(int, record);
        QFETCH(QString, editor);
        const FormulaTexts formulas = formulasWith({{MagicAmount, amount}});
        const QString line = "Test Item; " + stats + "; Magic; Classes=All; Race=All; ";

        QCOMPARE(rate(line, formulas).rating, record);
        QCOMPARE(rateInEditor(draftFromRecord(line), formulas), editor);
    }

    void recordRatingHasLowerBound()
    {
        // HP counts 2 for the Warrior, so the sum is -12. The record rating stops at 0 with and
        // without the bonus, the editor shows the sum as it is.
        const QString line = "Test Item; HP=-6; Classes=All; Race=All; ";
        QCOMPARE(rate(line, builtInFormulas(), true).rating, 0);
        QCOMPARE(rate(line, builtInFormulas(), false).rating, 0);
        QCOMPARE(rateInEditor(draftFromRecord(line), builtInFormulas()), "-12");
    }

    void everyStatCounts()
    {
        // One of each rated stat: the Warrior's weights 20+10+13+7+1+1+1 + 3+2+2+2+2+1+1+0.
        const QString line = "Test Item; STR=1; STA=1; AGI=1; DEX=1; INT=1; WIS=1; CHA=1; Wgt=1; AC=1; HP=1; "
                             "SvM=1; SvC=1; SvF=1; SvP=1; SvD=1; Mana=1; Dam=9; Dly=9; Classes=All; Race=All; ";
        // The weights add up to 53 + 13 = 66. Dam and Dly are set to 9, so they would show if they
        // were counted, and Wgt=1 stays below the limit.
        QCOMPARE(rate(line, builtInFormulas()).rating, 66);
        QCOMPARE(rate(line, builtInFormulas(), true, 3).rating, 67);   // the Paladin counts Mana
        QCOMPARE(rateInEditor(draftFromRecord(line), builtInFormulas()), "66");
    }

    void recordEffectBonus_data()
    {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<int>("withBonus");

        // STR=1 gives 20 for the Warrior.
        QTest::newRow("rating 1") << "Effect=Haste, 1" << 30;
        // The built-in amounts follow from the first rows: 10, 50 and 99 for ratings 1, 2 and 3,
        // on top of the 20 for STR.
        QTest::newRow("rating 2") << "Effect=Haste, 2" << 70;
        QTest::newRow("rating 3") << "Effect=Haste, 3" << 119;
        QTest::newRow("rating 2.5 rounds to 2") << "Effect=Haste, 2.5" << 70;
        // Rounding comes before the choice of amount, so 3.5 becomes 4, a rating that has no
        // bonus, while 2.5 above becomes 2.
        QTest::newRow("rating 3.5 rounds to 4") << "Effect=Haste, 3.5" << 20;
        QTest::newRow("rating 4") << "Effect=Haste, 4" << 20;
        QTest::newRow("rating 0") << "Effect=Haste, 0" << 20;
        QTest::newRow("no comma") << "Effect=Haste" << 20;
        QTest::newRow("comma in the name") << "Effect=Fire, Ice, 3" << 20;
        // The key is matched without regard to case, and the blank after the comma may be absent.
        QTest::newRow("small letters") << "effect=Haste,3" << 119;
        // The key has to start the piece; text before it makes the piece no effect.
        QTest::newRow("inside another piece") << "Note Effect=Haste, 3" << 20;
    }
    void recordEffectBonus()
    {
        QFETCH(QString, effect);
        QFETCH(int, withBonus);
        const QString line = "Test Item; STR=1; " + effect + "; Classes=All; Race=All; ";
        QCOMPARE(rate(line, builtInFormulas(), true).rating, withBonus);
        QCOMPARE(rate(line, builtInFormulas(), false).rating, 20);
    }

    void editorEffectBonus_data()
    {
        QTest::addColumn<QString>("effectName");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("rating");

        // The option counts from 0, so option 2 is effect rating 3 and -1 means none is chosen. A
        // bonus needs both an option and a name that is not empty.
        QTest::newRow("name and option 3") << "Haste" << 2 << "119";
        QTest::newRow("name and option 1") << "Haste" << 0 << "30";
        QTest::newRow("blanks count as a name") << " " << 1 << "70";
        QTest::newRow("option without a name") << "" << 2 << "20";
        QTest::newRow("name without an option") << "Haste" << -1 << "20";
    }
    void editorEffectBonus()
    {
        QFETCH(QString, effectName);
        QFETCH(int, option);
        QFETCH(QString, rating);
        ItemDraft draft;
        // Box 1 is STR, which gives the 20 that the rows start from, and box 19 is the effect
        // name. The All tick is needed, or the result would be "N/P".
        draft.boxes[1] = "1";
        draft.boxes[19] = effectName;
        draft.effectOption = option;
        draft.classTicks[0] = true;
        QCOMPARE(rateInEditor(draft, builtInFormulas()), rating);
    }

    // Every rounded amount is held to 16 bits, sums are wide and the result is clamped.
    void clamping_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("formulaIndex");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("rating");
        QTest::addColumn<QString>("editor");

        const QString huge = "99999999999999999999";
        // The value is first held at 32767; times 20 that is 655340, and the result is clamped to
        // 32767 again.
        QTest::newRow("huge stat") << "STR=" + huge << WarriorLimit << "10" << 32767 << "32767";
        QTest::newRow("huge negative stat") << "STR=-" + huge << WarriorLimit << "10" << 0 << "-32768";
        QTest::newRow("stat of hundreds of digits") << "AGI=" + QString(400, u'7') << WarriorLimit << "10" << 32767 << "32767";
        QTest::newRow("stats that overflow 16 bits together")
            << "STR=1000; STA=1000; AGI=-1000" << WarriorLimit << "10" << 17000 << "17000";
        // The penalty is held as well: 32767 pounds × -3 becomes -32768, and 20000 - 32768 =
        // -12768. The record rating then stops at 0.
        QTest::newRow("huge weight") << "STR=1000; Wgt=" + huge << WarriorLimit << "10" << 0 << "-12768";
        QTest::newRow("huge weight, penalty 0") << "STR=1; Wgt=" + huge << formula::PenaltyPerPound << "0" << 20 << "20";
        QTest::newRow("huge penalty") << "STR=1000; Wgt=11" << formula::PenaltyPerPound << "-99999" << 0 << "-12768";
        QTest::newRow("huge flag amount") << "STR=1; Magic" << MagicAmount << "99999" << 32767 << "32767";
        // The editor clamps the sum and not the amount: 20 - 99999 is held at -32768, while an
        // amount held first would leave -32748.
        QTest::newRow("huge effect amount") << "STR=1; Effect=Haste, 3" << formula::effectEntry(3) << "-99999" << 0 << "-32768";
        QTest::newRow("huge weight formula") << "STR=1" << 0 << huge << 32767 << "32767";
        QTest::newRow("limit not a number") << "STR=1; Wgt=500" << WarriorLimit << "ten" << 20 << "20";
        // Effect rating 4 has no amount of its own and must not pick up the WeaponRatio entry.
        QTest::newRow("effect rating 4") << "STR=1; Effect=Haste, 4" << formula::WeaponRatio << "+500" << 20 << "20";
    }
    void clamping()
    {
        QFETCH(QString, record);
        QFETCH(int, formulaIndex);
        QFETCH(QString, formula);
        QFETCH(int, rating);
        QFETCH(QString, editor);
        const FormulaTexts formulas = formulasWith({{formulaIndex, formula}});
        const QString line = "Test Item; " + record + "; Classes=All; Race=All; ";
        QCOMPARE(rate(line, formulas).rating, rating);
        QCOMPARE(rateInEditor(draftFromRecord(line), formulas), editor);
    }

    void editorFlagSumIsClampedAsItGoes()
    {
        // 32767 + 5 is held at 32767, then the Lore amount of -5 is taken from it.
        ItemDraft draft;
        draft.boxes[1] = "99999";
        // The first two flags are Magic and Lore, with built-in amounts of 5 and -5. A single
        // clamp at the end would give 32767 instead.
        draft.flags = {true, true, false, false};
        draft.classTicks[0] = true;
        QCOMPARE(rateInEditor(draft, builtInFormulas()), "32762");
    }

    void editorUsability_data()
    {
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("classNumber");
        QTest::addColumn<QString>("rating");

        QTest::newRow("no tick") << -1 << 1 << "N/P";
        QTest::newRow("All") << 0 << 1 << "20";
        // STR weighs 2 for class 12, so a draft with only that class's tick is rated as if All
        // were ticked.
        QTest::newRow("its own tick") << 12 << 12 << "2";
        QTest::newRow("another class's tick") << 11 << 12 << "N/P";
    }
    void editorUsability()
    {
        QFETCH(int, tick);
        QFETCH(int, classNumber);
        QFETCH(QString, rating);
        ItemDraft draft;
        draft.boxes[1] = "1";
        // A tick of -1 stands for none; as an index it would lie outside the array.
        if (tick >= 0)
            draft.classTicks[size_t(tick)] = true;
        QCOMPARE(rateInEditor(draft, builtInFormulas(), classNumber), rating);
    }
};

// No application object is created, as the ratings work on values alone.
QTEST_APPLESS_MAIN(RatingTest)
#include "tst_rating.moc"

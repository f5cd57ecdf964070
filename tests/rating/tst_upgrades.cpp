/*
 * Checks what the program says about a slot's worn items: which listed lines would be an upgrade,
 * over which place and by how much, and how two records compare term by term. The worn names are
 * looked up in the same file that was ranked, so line numbers tie a list entry to a place. The
 * weakest place sets the rating an upgrade has to beat. All tests use one small formula set, whose
 * values make the expected numbers easy to work out by hand.
 */
#include "rating/comparison.h"
#include "rating/rating.h"
#include "rating/slot_list.h"
#include "rating/upgrades.h"
#include "test_formulas.h"

#include <QTest>

#include <numeric>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

// The slots are chosen for their number of places: Ear has two and Neck has one, so a single worn
// item leaves an empty place in Ear but none in Neck.
constexpr int Ear = 0;
constexpr int Neck = 1;

const CharacterClass& warrior() { return *vocabulary::classByName(u"Warrior"); }

// The built-in formulas with the Warrior's weights of the named stats replaced, and a few entries.
FormulaTexts formulas()
{
    // Finds a stat's column by its key. An unknown key gives -1, which is no column, so the keys
    // used below must be those of rated stats.
    const auto column = [](QStringView key) {
        for (const RatedStat& stat : vocabulary::ratedStats()) {
            if (stat.key == key)
                return stat.column;
        }
        return -1;
    };
    // Class number 1 is the Warrior, the same class the tests rate for.
    const auto entry = [](int statColumn) { return formula::classEntry(1, statColumn); };
    // STR counts 10, STA 4, AC 3 and Mana 5 a point, and each pound over a limit of 10 counts -2.
    // Entry 230 is Magic at +5, entry 231 is Lore at -7, and an effect of rating 2 adds 20. Other
    // entries keep their built-in values, among them +10 for an effect of rating 1. The expected
    // texts below depend on these numbers.
    return test::formulasWith({{entry(column(u"STR")), u"10"_s}, {entry(column(u"STA")), u"4"_s},
                               {entry(column(u"AC")), u"3"_s}, {entry(column(u"Mana")), u"5"_s},
                               {entry(WeightColumn), u"10"_s},
                               {formula::PenaltyPerPound, u"-2"_s}, {230, u"5"_s}, {231, u"-7"_s},
                               {formula::EffectBase + 2, u"20"_s}});
}

// Here the last line has no line end after it and must still be read as a line.
TextLines fileOf(const QStringList& lines)
{
    return TextLines::fromBytes(lines.join(u"\r\n"_s).toUtf8()).value();
}

} // namespace

class UpgradesTest : public QObject {
    Q_OBJECT

private slots:
    // Each listed line, best first, as "<name> worn", "<name> +<gain>" or the name alone.
    void upgradeRule_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("worn");
        QTest::addColumn<bool>("withEffectBonus");
        QTest::addColumn<QStringList>("listed");

        // The Warrior's list is A 50, Glow 20 + 20 = 40, then C and B at 30 each, C first as the
        // greater text. The Monk's item is not in it. With no worn entry at all, no line gets a
        // gain.
        QTest::newRow("nothing worn: no marks")
            << Ear << QStringList() << true << QStringList{u"A"_s, u"Glow"_s, u"C"_s, u"B"_s};
        // B sets the mark at 30. C has the same rating and stays unmarked, since a gain has to be
        // above 0.
        QTest::newRow("equal rating is no upgrade")
            << Neck << QStringList{u"B"_s} << true << QStringList{u"A +20"_s, u"Glow +10"_s, u"C"_s, u"B worn"_s};
        // Ear's second place is empty and counts as 0, so each other item gains its full rating.
        QTest::newRow("one place empty: everything but the worn one gains")
            << Ear << QStringList{u"A"_s} << true << QStringList{u"A worn"_s, u"Glow +40"_s, u"C +30"_s, u"B +30"_s};
        // With A at 50 and B at 30 worn, gains are measured from B: Glow gives 40 - 30 = 10.
        QTest::newRow("both worn: over the weaker")
            << Ear << QStringList{u"A"_s, u"B"_s} << true << QStringList{u"A worn"_s, u"Glow +10"_s, u"C"_s, u"B worn"_s};
        // "Gone" is in no line of the file, so its place counts 0 in spite of having a name, and A
        // gains its whole 50 although B is worn.
        QTest::newRow("a missing item is an empty place")
            << Ear << QStringList{u"B"_s, u"Gone"_s} << true
            << QStringList{u"A +50"_s, u"Glow +40"_s, u"C +30"_s, u"B worn"_s};
        // The Monk's 9 points of STR do not count for a Warrior, so the place is worth 0 and not
        // 90.
        QTest::newRow("an item the class may not use is an empty place")
            << Neck << QStringList{u"Monk's"_s} << true << QStringList{u"A +50"_s, u"Glow +40"_s, u"C +30"_s, u"B +30"_s};
        // An entry that cannot be found still makes the slot a worn one, unlike the first row,
        // where there is nothing to measure from.
        QTest::newRow("only a missing entry: still an entry")
            << Neck << QStringList{u"Gone"_s} << true << QStringList{u"A +50"_s, u"Glow +40"_s, u"C +30"_s, u"B +30"_s};
        QTest::newRow("the effect bonus as the list counts it")
            << Neck << QStringList{u"Glow"_s} << true << QStringList{u"A +10"_s, u"Glow worn"_s, u"C"_s, u"B"_s};
        // Without the bonus Glow falls to 20. It moves to the end of the list and, as the worn
        // item, lowers the mark, so A now gains 30 instead of 10.
        QTest::newRow("without it")
            << Neck << QStringList{u"Glow"_s} << false << QStringList{u"A +30"_s, u"C +10"_s, u"B +10"_s, u"Glow worn"_s};
    }
    void upgradeRule()
    {
        QFETCH(int, slot);
        QFETCH(QStringList, worn);
        QFETCH(bool, withEffectBonus);
        QFETCH(QStringList, listed);

        const FormulaTexts rated = formulas();
        const QStringList lines{u"C; STR=3; Classes=All; "_s, u"A; STR=5; Classes=All; "_s, u"B; STR=3; Classes=WAR; "_s,
                                u"Monk's; STR=9; Classes=MNK; "_s, u"Glow; STR=2; Effect=Glow, 2; Classes=All; "_s};
        const QStringList inSlot = worn;
        const RankedSlot ranked = rankSlot(fileOf(lines), warrior(), rated, withEffectBonus);
        // Uses the ranking's own file, so that the places' line numbers and those of the list
        // entries mean the same lines. The formulas and the effect switch must also match, or the
        // gains would mix two scales.
        const WornSlot places = rateWornSlot(slot, inSlot, ranked.file(), warrior(), rated, withEffectBonus);
        QStringList found;
        for (qsizetype row = 0; row < ranked.count(); ++row) {
            const RankedEntry& entry = ranked.entry(row);
            const QString name = recordName(ranked.record(row).toString()).toString();
            // The gain is the difference of two ratings of this list.
            if (places.weakest().line == entry.line)
                QCOMPARE(entry.rating, places.lowest());
            if (places.isWornLine(entry.line))
                found << name + u" worn"_s;
            else if (const std::optional<int> gain = places.gain(entry.line, entry.rating))
                found << u"%1 +%2"_s.arg(name, QString::number(*gain));
            else
                found << name;
        }
        QCOMPARE(found, listed);
    }

    // An upgrade replaces an empty place before a worn item of the same rating, wherever the empty place
    // stands: a worn item rated 0 is kept, and the upgrade is told as one over an empty place.
    void emptyPlaceBeforeWornOfEqualRating_data()
    {
        QTest::addColumn<QStringList>("worn");
        QTest::addColumn<QString>("replaced");   // the weakest place's item; empty for an empty place

        // Zero has no rated stat, so its rating of 0 equals that of an empty place. The next rows
        // put the item that does not count on either side of it, so neither the first nor the last
        // place can win the tie by position alone.
        QTest::newRow("worn rated 0, the other place empty") << QStringList{u"Zero"_s} << QString();
        QTest::newRow("worn rated 0, then one the class may not use")
            << QStringList{u"Zero"_s, u"Monk's"_s} << u"Monk's"_s;
        QTest::newRow("one the class may not use, then worn rated 0")
            << QStringList{u"Monk's"_s, u"Zero"_s} << u"Monk's"_s;
        QTest::newRow("worn rated 0, then a missing one") << QStringList{u"Zero"_s, u"Gone"_s} << u"Gone"_s;
    }
    void emptyPlaceBeforeWornOfEqualRating()
    {
        QFETCH(QStringList, worn);
        QFETCH(QString, replaced);
        const TextLines file = fileOf({u"Zero; Classes=All; "_s, u"Monk's; STR=9; Classes=MNK; "_s,
                                       u"A; STR=5; Classes=All; "_s});
        const WornSlot places = rateWornSlot(Ear, worn, file, warrior(), formulas(), true);
        // The first place is 0 in each row, either as the item Zero or as a place that counts as
        // empty.
        QCOMPARE(places.places[0].rating, 0);
        QCOMPARE(places.lowest(), 0);
        QVERIFY(places.weakest().countsAsEmpty());
        // The place keeps the name it was given even when it counts as empty, so the text can tell
        // the Monk's or missing item from a place with no name.
        QCOMPARE(places.weakest().item, replaced);
        QCOMPARE(places.gain(2, 50), std::optional<int>(50));
    }

    // A worn item's place holds its first line of that name. A later line of a name is no upgrade,
    // whether the name is worn or not: wearing it would wear the first.
    void firstLineOfTheName()
    {
        const TextLines file = fileOf({u"B; STR=3; Classes=All; "_s, u"Twice; STR=4; Classes=All; "_s,
                                       u"B; STR=9; Classes=All; "_s, u"Twice; STR=8; Classes=All; "_s,
                                       u"Once; STR=5; Classes=All; "_s});
        const WornSlot places = rateWornSlot(Neck, {u"B"_s}, file, warrior(), formulas(), true);
        QCOMPARE(places.places.size(), 1);
        QCOMPARE(places.places[0].line, std::optional<qsizetype>(0));
        QCOMPARE(places.lowest(), 30);
        QCOMPARE(places.gain(0, 30), std::nullopt);
        // Twice is not worn, and its first line gains 40 - 30 = 10. Its second line, rated 80,
        // gives nothing below, since the name would lead back to the first line.
        QCOMPARE(places.gain(1, 40), std::optional<int>(10));
        QCOMPARE(places.gain(2, 90), std::nullopt);
        QCOMPARE(places.gain(3, 80), std::nullopt);
        QCOMPARE(places.gain(4, 50), std::optional<int>(20));
    }

    // Two worn items where a second line of the first one's name comes before the second one's line:
    // the first keeps its first line and the second is still found.
    void secondLineOfAnEarlierName()
    {
        const TextLines file = fileOf({u"A; STR=3; Classes=All; "_s, u"A; STR=9; Classes=All; "_s,
                                       u"B; STR=5; Classes=All; "_s});
        const WornSlot places = rateWornSlot(Ear, {u"A"_s, u"B"_s}, file, warrior(), formulas(), true);
        QCOMPARE(places.places.size(), 2);
        QCOMPARE(places.places[0].line, std::optional<qsizetype>(0));
        QCOMPARE(places.places[1].line, std::optional<qsizetype>(2));
        QCOMPARE(places.places[1].rating, 50);
    }

    // Two items side by side: a term only one has counts 0 for the other, the order is the
    // breakdown's, and the differences add up to the difference of the ratings.
    void comparison_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("withEffectBonus");
        QTest::addColumn<QStringList>("terms");

        // Old is 20 + 12 - 4 - 7 = 21 and New is 30 + 20 + 5 + 20 = 75. The terms add up to the
        // same 54. STR comes before STA although New's text has them the other way round, and
        // flags follow the weight.
        QTest::newRow("stats, weight, flags and effect differ")
            << u"Old; STR=2; AC=4; Wgt=12; Lore; Classes=All; "_s
            << u"New; STA=5; STR=3; Wgt=1; Effect=Glow, 2; Magic; Classes=All; "_s << true
            << QStringList{u"STR 2 -> 3: +10"_s, u"STA 0 -> 5: +20"_s,
                           u"AC 4 -> 0: -12"_s, u"Penalty for each pound over limit: worn -4, this 0, difference +4"_s,
                           u"Magic: worn 0, this +5, difference +5"_s, u"Lore: worn -7, this 0, difference +7"_s,
                           u"Effect 2: worn 0, this +20, difference +20"_s};
        // With the bonus off, the effect's line stays with 0 on both sides and names no rating.
        // The weight line is also kept when neither item is over the limit.
        QTest::newRow("the effect not counted")
            << u"Old; STR=1; Classes=All; "_s << u"New; STR=1; Effect=Glow, 2; Classes=All; "_s << false
            << QStringList{u"STR 1 -> 1: 0"_s, u"Wgt: worn 0, this 0, difference 0"_s,
                           u"Effect: worn 0, this 0, difference 0"_s};
        // Old is 20 pounds over, which gives -40, and the rating is raised to 0 by a term of +40.
        // Without that term the differences would add up to +50, while the ratings differ by 10.
        QTest::newRow("the lower bound is a term too")
            << u"Old; Wgt=30; Classes=All; "_s << u"New; STR=1; Classes=All; "_s << true
            << QStringList{u"STR 0 -> 1: +10"_s, u"Penalty for each pound over limit: worn -40, this 0, difference +40"_s,
                           u"lower bound: worn +40, this 0, difference -40"_s};
        // SvC and SvF keep their built-in 2 a point. Old's 4 - 4 is exactly 0, so no lower bound
        // term is needed, and New's 2 + 15 = 17 is the whole difference.
        QTest::newRow("the last stats, before the weight")
            << u"Old; SvC=2; Wgt=12; Classes=All; "_s << u"New; Mana=3; SvF=1; Classes=All; "_s << true
            << QStringList{u"SvC 2 -> 0: -4"_s, u"SvF 0 -> 1: +2"_s, u"Mana 0 -> 3: +15"_s,
                           u"Penalty for each pound over limit: worn -4, this 0, difference +4"_s};
        // Each side's step may read another entry: the one that gives an amount names it, else both do.
        QTest::newRow("two effect ratings, both over the limit")
            << u"Old; Wgt=12; Effect=Glow, 1; Classes=All; "_s << u"New; Wgt=13; Effect=Glow, 2; Classes=All; "_s << true
            << QStringList{u"Penalty for each pound over limit: worn -4, this -6, difference -2"_s,
                           u"Effect 1 / Effect 2: worn +10, this +20, difference +10"_s};
        // An effect without a rating gives no amount, so the other side's entry alone names the
        // term.
        QTest::newRow("an effect without a rating beside one with")
            << u"Old; Effect=Glow; Classes=All; "_s << u"New; Effect=Glow, 2; Classes=All; "_s << true
            << QStringList{u"Wgt: worn 0, this 0, difference 0"_s, u"Effect 2: worn 0, this +20, difference +20"_s};
    }
    void comparison()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, withEffectBonus);
        QFETCH(QStringList, terms);

        const RatingContext context{formulas(), warrior(), withEffectBonus};
        const RatingComparison compared = compareBreakdowns(explainRecord(first, context), explainRecord(second, context));
        QStringList lines;
        for (const TermDifference& term : compared.terms)
            lines << differenceLine(term);
        QCOMPARE(lines, terms);

        // Rates both records by the direct way, without a breakdown, so the totals are checked
        // against a second calculation. Number 1 must be the class held in the context.
        const ClassFormulas classFormulas = ClassFormulas::read(context.formulas, 1);
        QCOMPARE(compared.firstTotal, rateRecord(RecordView(first), classFormulas, withEffectBonus).rating);
        QCOMPARE(compared.secondTotal, rateRecord(RecordView(second), classFormulas, withEffectBonus).rating);
        // The starting value sets the type in which accumulate adds, so it is given in 64 bits to
        // match the terms' differences.
        const std::int64_t sum = std::accumulate(compared.terms.begin(), compared.terms.end(), std::int64_t(0),
                                                 [](std::int64_t total, const TermDifference& term) {
                                                     return total + term.difference();
                                                 });
        QCOMPARE(sum, std::int64_t(compared.difference()));
    }

    // How a line stands beside the slot's places: worn, an upgrade over the weakest place (an empty
    // one compared with all terms 0), below or level with it; the terms 0 on both sides left out.
    void comparisonLines_data()
    {
        QTest::addColumn<QStringList>("worn");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("an upgrade over the weaker worn item")
            << QStringList{u"Strong"_s, u"Weak"_s} << 3 << QStringList{u"Upgrade over Weak: +20"_s, u"STR 1 -> 3: +20"_s};
        QTest::newRow("an upgrade over an empty place")
            << QStringList{u"Strong"_s} << 3 << QStringList{u"Upgrade over an empty place: +30"_s, u"STR 0 -> 3: +30"_s};
        // Both worn items are better, and the comparison still goes to the weaker one, Strong,
        // with 30 - 50 = -20.
        QTest::newRow("below the weaker worn item")
            << QStringList{u"Strong"_s, u"Mighty"_s} << 3 << QStringList{u"Below Strong: -20"_s, u"STR 5 -> 3: -20"_s};
        // The STR term differs by 0 but is kept, since its amounts are 10 on both sides and not 0.
        QTest::newRow("level with it")
            << QStringList{u"Strong"_s, u"Weak"_s} << 2 << QStringList{u"Level with Weak: 0"_s, u"STR 1 -> 1: 0"_s};
        // Places are counted from 1 in the text. A worn line is not compared with itself, so no
        // terms follow.
        QTest::newRow("the worn line says where it is worn")
            << QStringList{u"Strong"_s, u"New"_s} << 3 << QStringList{u"Worn (Ear, place 2)"_s};
        QTest::newRow("nothing worn: nothing to compare with") << QStringList() << 3 << QStringList();
        // The name goes into a text by way of numbered placeholders. It must be neither filled in
        // a second time nor treated as markup.
        QTest::newRow("a name that looks like a placeholder stays itself")
            << QStringList{u"Strong"_s, u"%1 <b>"_s} << 3 << QStringList{u"Upgrade over %1 <b>: +20"_s, u"STR 1 -> 3: +20"_s};
    }
    void comparisonLines()
    {
        QFETCH(QStringList, worn);
        QFETCH(int, line);
        QFETCH(QStringList, expected);
        const TextLines file = fileOf({u"Strong; STR=5; Classes=All; "_s, u"Weak; STR=1; Classes=All; "_s,
                                       u"%1 <b>; STR=1; Classes=All; "_s, u"New; STR=3; Classes=All; "_s,
                                       u"Mighty; STR=9; Classes=All; "_s});
        const RatingContext context{formulas(), warrior(), true};
        const WornSlot places = rateWornSlot(Ear, worn, file, warrior(), context.formulas, true);
        // The mv:: is needed because this test method has the same name as the function and would
        // hide it here.
        QCOMPARE(mv::comparisonLines(places, line, explainRecord(file.line(line).toString(), context), context),
                 expected);
    }
};

QTEST_GUILESS_MAIN(UpgradesTest)
#include "tst_upgrades.moc"

// The plan of a whole character: each place's best upgrade, the totals and the next changes.
#include "core/app_folder.h"
#include "core/record_view.h"
#include "core/text_file.h"
#include "rating/character_plan.h"
#include "rating/slot_list.h"
#include "rating/upgrades.h"
#include "test_formulas.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

// Slot numbers, used as the index into the worn set and to find the slot file. The ear slot has
// two places and the neck slot one, so together they cover both the pairing rules and the single
// place.
constexpr int Ear = 0;
constexpr int Neck = 1;

// The lookup result is dereferenced directly, so the name must be one that the vocabulary knows.
const CharacterClass& warrior() { return *vocabulary::classByName(u"Warrior"); }

// The Warrior's STR weighs 10, STA 4; an effect of rating 3 adds 100.
FormulaTexts formulas()
{
    // With these weights STR=9 rates 90, and STR=1 with an effect of rating 3 rates 10 + 100 =
    // 110. Entries not named here keep their built-in texts, among them the amount for an effect
    // of rating 2.
    return test::formulasWith({{formula::classEntry(1, 0), u"10"_s}, {formula::classEntry(1, 1), u"4"_s},
                               {formula::effectEntry(3), u"100"_s}});
}

PlanRequest request(bool withEffectBonus = true, const QString& race = QString())
{
    std::optional<Race> chosen;
    // An empty name leaves the race unset, which turns the race filter off; Mid, a Dwarf item, is
    // then a candidate.
    if (!race.isEmpty())
        chosen = *vocabulary::raceByName(race);
    return {warrior(), chosen, withEffectBonus, formulas()};
}

// Big 90, Mid 60 (Dwarves only), Low 30, Low2 30, Tiny 10, Zero 0, Glow 10 (110 with its effect); Mage
// and Gated are not for the Warrior; a later line of Dup or Gated is no record of its name.
const QStringList EarLines{
    u"Tiny; STR=1; Classes=All; Race=All; "_s,
    u"Dup; STR=2; Classes=All; Race=All; "_s,
    u"Gated; STR=40; Classes=MAG,; Race=All; "_s,
    u"Big; STR=9; Wgt=1.25; Classes=All; Race=All; "_s,
    u"Mid; STR=6; Classes=WAR; Race=DWF; "_s,
    u"Low; STR=3; Classes=All; Race=All; "_s,
    u"Low2; STR=3; Classes=All; Race=All; "_s,
    u"Zero; Classes=All; Race=All; "_s,
    u"Mage; STR=20; Classes=MAG,; Race=All; "_s,
    u"Glow; STR=1; Effect=Shine, 3; Classes=All; Race=All; "_s,
    u"Dup; STR=50; Classes=All; Race=All; "_s,
    u"Gated; STR=40; Classes=All; Race=All; "_s,
};

TextLines fileOf(const QStringList& lines)
{
    // Lines are joined with CRLF, as in the files that wholeCharacter writes. value() requires
    // that the bytes decode, which holds for the plain text used here.
    return TextLines::fromBytes(lines.join(u"\r\n"_s).toUtf8()).value();
}

// "<worn> <rating>[ missing| not usable] > <upgrade> <rating> +<gain>", "-" for an empty place.
QString described(const PlannedPlace& place)
{
    // A missing or unusable item still has its name and rates 0, so the text starts with "-" only
    // when nothing is worn.
    QString text = place.worn ? u"%1 %2"_s.arg(place.worn->item).arg(place.worn->rating) : u"-"_s;
    if (place.isMissing())
        text += u" missing"_s;
    if (place.isUnusable())
        text += u" not usable"_s;
    if (place.upgrade)
        text += u" > %1 %2 +%3"_s.arg(place.upgrade->item).arg(place.upgrade->rating).arg(place.gain());
    return text;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The file is flushed and closed when it goes out of scope, so the bytes are on disk before
    // the plan reads them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Each private slot is a test, and one ending in _data supplies the rows of its namesake. planSlot
// is tested on lines in memory, planCharacter on a folder, summarisePlan on hand-made places, and
// the last test holds planSlot against rankSlot and rateWornSlot.
class CharacterPlanTest : public QObject {
    Q_OBJECT

private slots:
    // All rows are planned against EarLines. The rule behind them: the weaker place gets the best
    // unworn candidate, the other place the next one, and a place gets an upgrade only if that
    // candidate rates strictly higher than what it holds.
    void placesOfASlot_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("worn");
        QTest::addColumn<bool>("withEffectBonus");
        QTest::addColumn<QString>("race");
        QTest::addColumn<QStringList>("places");

        QTest::newRow("nothing worn: both empty places take the best two")
            << Ear << QStringList() << true << QString() << QStringList{u"- > Glow 110 +110"_s, u"- > Big 90 +90"_s};
        // Glow falls from 110 to its bare 10, so Big and Mid are the best two.
        QTest::newRow("without effect bonus")
            << Ear << QStringList() << false << QString() << QStringList{u"- > Big 90 +90"_s, u"- > Mid 60 +60"_s};
        // Low and Low2 both rate 30; the one on the earlier line is taken.
        QTest::newRow("race filter: Mid is for Dwarves only")
            << Ear << QStringList() << false << u"Human"_s << QStringList{u"- > Big 90 +90"_s, u"- > Low 30 +30"_s};
        // Big would beat Mid as well, but one record fills one place. The next candidate is Low2
        // at 30, which is not above Mid's 60.
        QTest::newRow("one candidate beats both worn items: only the weaker takes it")
            << Ear << QStringList{u"Mid"_s, u"Low"_s} << false << QString()
            << QStringList{u"Mid 60"_s, u"Low 30 > Big 90 +60"_s};
        // The weaker place is served first: Tiny at 10 gets Big, and Low gets what is left, Mid.
        // The output keeps the order of the places.
        QTest::newRow("two candidates beat one each")
            << Ear << QStringList{u"Low"_s, u"Tiny"_s} << false << QString()
            << QStringList{u"Low 30 > Mid 60 +30"_s, u"Tiny 10 > Big 90 +80"_s};
        QTest::newRow("equal places: place 1 is the weaker")
            << Ear << QStringList{u"Low"_s, u"Low2"_s} << false << QString()
            << QStringList{u"Low 30 > Big 90 +60"_s, u"Low2 30 > Mid 60 +30"_s};
        // Both places rate 0. Mage is not for the Warrior, so its place is the weaker although it
        // comes second, and it gets Big.
        QTest::newRow("an unusable place counts as empty before a worn one of equal rating")
            << Ear << QStringList{u"Zero"_s, u"Mage"_s} << false << QString()
            << QStringList{u"Zero 0 > Mid 60 +60"_s, u"Mage 0 not usable > Big 90 +90"_s};
        // Gone is on no line of the file, so it rates 0 and is replaced. The best candidate left
        // for the other place is Low at 30, below Mid's 60.
        QTest::newRow("a missing item's place takes an upgrade")
            << Ear << QStringList{u"Gone"_s, u"Mid"_s} << false << QString()
            << QStringList{u"Gone 0 missing > Big 90 +90"_s, u"Mid 60"_s};
        // Big is already worn in place 1, so Tiny is offered Mid for +50 and not a second Big for
        // +80.
        QTest::newRow("a worn name is no candidate")
            << Ear << QStringList{u"Big"_s, u"Tiny"_s} << false << QString()
            << QStringList{u"Big 90"_s, u"Tiny 10 > Mid 60 +50"_s};
        // The first Dup line gives 2 × 10 = 20, the later one would give 500. The later line is no
        // candidate either, or it would be the best of all.
        QTest::newRow("a worn duplicate is rated by its first line")
            << Ear << QStringList{u"Dup"_s, u"Big"_s} << false << QString()
            << QStringList{u"Dup 20 > Mid 60 +40"_s, u"Big 90"_s};
        QTest::newRow("one place")
            << Neck << QStringList{u"Low"_s} << false << QString() << QStringList{u"Low 30 > Big 90 +60"_s};
        // The best unworn candidate is Mid at 60, below the worn 90.
        QTest::newRow("one place, nothing higher")
            << Neck << QStringList{u"Big"_s} << false << QString() << QStringList{u"Big 90"_s};
    }

    void placesOfASlot()
    {
        QFETCH(int, slot);
        QFETCH(QStringList, worn);
        QFETCH(bool, withEffectBonus);
        QFETCH(QString, race);
        QFETCH(QStringList, places);

        QStringList shown;
        // One entry comes back for each place, so comparing the texts also checks how many places
        // the slot has.
        for (const PlannedPlace& place : planSlot(slot, worn, fileOf(EarLines), request(withEffectBonus, race)))
            shown << described(place);
        QCOMPARE(shown, places);
    }

    // A place's comparison is over its own worn item, the stronger place of a pair too.
    void comparisonIsOverThePlace()
    {
        const QList<PlannedPlace> places = planSlot(Ear, {u"Low"_s, u"Gone"_s}, fileOf(EarLines), request(false));
        // Low to Mid is 60 - 30 = 30, all of it from 3 more points of STR at 10 each.
        QCOMPARE(placeComparison(places[0], request(false)),
                 (QStringList{u"Upgrade over Low: +30"_s, u"STR 3 -> 6: +30"_s}));
        // A missing item has no stats to compare with, so its place is described as empty and STR
        // counts from 0.
        QCOMPARE(placeComparison(places[1], request(false)),
                 (QStringList{u"Upgrade over an empty place: +90"_s, u"STR 0 -> 9: +90"_s}));
    }

    // Findings of the record check come with the worn item and the upgrade they are on.
    void findingsAreCarried()
    {
        const QStringList lines{u"Odd; STRR=5; Classes=All; Race=All; "_s, u"Good; STR=2; Classes=All; Race=All; "_s,
                                u"Fine; STR=1; Effect=Glow, 2.4; Classes=All; Race=All; "_s};
        // STRR is no stat, so Odd rates 0. Fine's effect rating of 2.4 rounds to 2 and brings the
        // built-in 50, which makes 60 against Good's 20; without the effect bonus Good would win.
        const QList<PlannedPlace> places = planSlot(Neck, {u"Odd"_s}, fileOf(lines), request());
        QCOMPARE(places.size(), 1);
        QCOMPARE(places[0].worn->findings.size(), 1);
        QCOMPARE(places[0].worn->findings[0].piece, u"STRR=5"_s);
        QCOMPARE(places[0].upgrade->item, u"Fine"_s);
        QCOMPARE(places[0].upgrade->findings.size(), 1);
    }

    // One reading of each slot file; a file that cannot be read makes its places unreadable and the
    // other slots are planned.
    void wholeCharacter()
    {
        QTemporaryDir folder;
        // writeFile creates no folders, so the data folder has to exist first.
        QVERIFY(QDir().mkpath(itemDataFolder(folder.path())));
        writeFile(slotFilePath(folder.path(), Ear), EarLines.join(u"\r\n"_s).toUtf8());
        // Amulet rates 2 × 10 + 1 × 4 = 24 and Torc 4 × 10 = 40.
        writeFile(slotFilePath(folder.path(), Neck), "Amulet; STR=2; STA=1; Wgt=0.5; Classes=All; Race=All; \r\n"
                                                     "Torc; STR=4; Classes=All; Race=All; \r\n");
        // A folder where the ring file should be cannot be read.
        QVERIFY(QDir().mkpath(slotFilePath(folder.path(), 4)));
        WornSet worn;
        worn.items[Ear] = {u"Low"_s, u"Mid"_s};
        worn.items[Neck] = {u"Amulet"_s};
        worn.items[4] = {u"Ring of Might"_s};

        const CharacterPlan plan = planCharacter(folder.path(), worn, request(false));
        QCOMPARE(plan.places.size(), 18);
        QStringList shown;
        for (const PlannedPlace& place : plan.places.first(5))
            shown << described(place);
        QCOMPARE(shown, (QStringList{u"Low 30 > Big 90 +60"_s, u"Mid 60"_s, u"Amulet 24 > Torc 40 +16"_s, u"-"_s,
                                     u"-"_s}));
        QCOMPARE(plan.places[3].slotNumber, 2);
        QCOMPARE(plan.places[5].slotNumber, 4);
        // Both places of the slot carry the error, and the name of the worn ring is kept although
        // it cannot be rated.
        QCOMPARE(plan.places[5].unreadable.has_value(), true);
        QCOMPARE(plan.places[5].worn->item, u"Ring of Might"_s);
        QCOMPARE(plan.places[6].unreadable.has_value(), true);
        QVERIFY(!plan.places[6].worn);
        // Every other file is missing too: unreadable, named once each.
        QCOMPARE(plan.unreadable.size(), 13);
        // The ring adds nothing to the sum, because its file was not read.
        QCOMPARE(plan.worn, 30 + 60 + 24);
        // Mid counts with its own 60: a place without an upgrade keeps its item.
        QCOMPARE(plan.withUpgrades, 90 + 60 + 40);
        QCOMPARE(plan.gain(), 76);
        // These are indexes into plan.places, not slot numbers: index 0 gains 60 and index 2 gains
        // 16.
        QCOMPARE(plan.next, (QList<qsizetype>{0, 2}));
        // Stats and weight are summed over what is worn now; Big's STR of 9 and weight of 1.25 are
        // not in them.
        QCOMPARE(plan.statSums[0], 3 + 6 + 2);   // STR of Low, Mid, Amulet
        QCOMPARE(plan.statSums[1], 1);           // STA
        QCOMPARE(plan.weight, 0.5);
    }

    // Next changes: gain descending, then in slot-table order and place order.
    void nextChangesOrder()
    {
        // The worn item is left unset, so the rating passed in is also the gain.
        const auto place = [](int slot, int number, int rating) {
            return PlannedPlace{slot, number, std::nullopt, PlannedItem{u"x"_s, 0, {}, true, rating, {}}, std::nullopt};
        };
        // The gains are 5, 9 and 9. The two nines keep their list order, and the last place, which
        // has no upgrade, is left out.
        const CharacterPlan plan = summarisePlan(request(), {place(0, 1, 5), place(0, 2, 9), place(1, 1, 9),
                                                             PlannedPlace{2, 1, std::nullopt, std::nullopt, std::nullopt}},
                                                 {});
        QCOMPARE(plan.next, (QList<qsizetype>{1, 2, 0}));
    }

    // Over generated files: every place's ratings are the slot list's, each gain is the upgrade's rating
    // less its place's, and no usable first line of an unworn name rates higher than the weaker
    // place's upgrade.
    void ratingsAreTheSlotList()
    {
        // The seed is fixed, so a failing round can be repeated.
        QRandomGenerator random(20270104);
        for (int round = 0; round < 200; ++round) {
            QStringList lines;
            const int count = random.bounded(1, 12);
            for (int line = 0; line < count; ++line) {
                const QString classes = random.bounded(4) == 0 ? u"MAG,"_s : u"All"_s;
                // Eight names for up to eleven lines make duplicates likely. STR runs from -3 to
                // 11, and weights up to 19.5 go past the built-in limit of 10.
                lines << u"I%1; STR=%2; STA=%3; Wgt=%4; %5Classes=%6; Race=All; "_s.arg(
                    QString::number(random.bounded(8)), QString::number(random.bounded(-3, 12)),
                    QString::number(random.bounded(6)), QString::number(random.bounded(0, 40) / 2.0),
                    random.bounded(3) == 0 ? u"Effect=E, 3; "_s : QString(), classes);
            }
            QStringList worn;
            // The bound is drawn anew at each pass and is at most 2, so no more than two items are
            // worn, one for each ear place.
            for (int place = 0; place < random.bounded(3); ++place) {
                // The lines go up to I7, so I8 is a missing item.
                const QString item = u"I%1"_s.arg(random.bounded(9));
                if (!worn.contains(item))
                    worn << item;
            }
            const bool withEffectBonus = random.bounded(2) == 0;
            const TextLines file = fileOf(lines);
            // Neither rankSlot nor rateWornSlot is given a race. That agrees with the plan, since
            // each record has Race=All and the request names no race.
            const RankedSlot ranked = rankSlot(file, warrior(), formulas(), withEffectBonus);
            const WornSlot slot = rateWornSlot(Ear, worn, file, warrior(), formulas(), withEffectBonus);
            // Finds a rating by its line in the file, as positions in the ranking differ from line
            // numbers. A line that is not ranked gives no value, which is unequal to any rating.
            const auto listed = [&ranked](qsizetype line) -> std::optional<int> {
                for (qsizetype index = 0; index < ranked.count(); ++index) {
                    if (ranked.entry(index).line == line)
                        return ranked.entry(index).rating;
                }
                return std::nullopt;
            };
            const QList<PlannedPlace> places = planSlot(Ear, worn, file, request(withEffectBonus));
            QCOMPARE(places.size(), 2);
            for (qsizetype index = 0; index < places.size(); ++index) {
                const PlannedPlace& place = places[index];
                QCOMPARE(place.wornRating(), slot.places[index].rating);
                if (place.worn && place.worn->line && place.worn->usable)
                    QCOMPARE(std::optional<int>(place.wornRating()), listed(*place.worn->line));
                if (!place.upgrade)
                    continue;
                QCOMPARE(std::optional<int>(place.upgrade->rating), listed(*place.upgrade->line));
                QCOMPARE(place.gain(), place.upgrade->rating - slot.places[index].rating);
                QVERIFY(place.gain() > 0);
                QVERIFY(!worn.contains(place.upgrade->item));
            }
            // weakest() refers to an element of slot.places, so the pointer difference is its
            // index. This holds only while the list is neither copied nor changed.
            const qsizetype weaker = &slot.weakest() - slot.places.data();
            int best = 0;
            for (qsizetype index = 0; index < ranked.count(); ++index) {
                const QString name = recordName(ranked.record(index).toString()).toString();
                bool first = true;
                // Earlier lines count even if the Warrior cannot use them, so a name whose first
                // line is for another class is out altogether, as with Gated.
                for (qsizetype line = 0; line < ranked.entry(index).line; ++line)
                    first = first && recordName(file.line(line).toString()) != name;
                if (first && !worn.contains(name))
                    best = std::max(best, ranked.entry(index).rating);
            }
            // The weaker place is served first, so its upgrade must have exactly the best rating.
            // An equal rating is no upgrade.
            if (best > slot.places[weaker].rating)
                QCOMPARE(places[weaker].upgrade->rating, best);
            else
                QVERIFY(!places[weaker].upgrade);
        }
    }
};

QTEST_APPLESS_MAIN(CharacterPlanTest)
#include "tst_character_plan.moc"

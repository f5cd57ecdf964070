/*
 * Checks the ranked list of a slot file: which records a class gets, how each line is written, and
 * the order they stand in. The order is by rating, then lines without the overweight marker first,
 * then record text descending, then file order. Small tables fix each rule by example, and large
 * files reach the sorting in pieces on threads, which must give the same result as one plain sort.
 * The file-based entry point is tested for being stopped part way and for a file it cannot open.
 */
#include "core/vocabulary.h"
#include "rating/slot_list.h"
#include "test_formulas.h"

#include "core/slot_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

using namespace mv;

namespace {

// The text goes through UTF-8 bytes and the program's own decoding, as a file's would, and each
// line ends with CRLF. Lines that fail to decode would break the unchecked value().
TextLines fileOf(const QStringList& lines)
{
    return TextLines::fromBytes((lines.join("\r\n") + "\r\n").toUtf8()).value();
}

QStringList rankedLines(const RankedSlot& ranked)
{
    QStringList lines;
    for (qsizetype index = 0; index < ranked.count(); ++index)
        lines.append(ranked.rankedLine(index));
    return lines;
}

// Shortens the usual call to one expression. The file and the ranking are temporaries that last
// until the strings are built, so the returned list depends on neither. The class name must be a
// known one.
QStringList rank(const QStringList& lines, const QString& className, bool withEffect = true,
                 const FormulaTexts& formulas = builtInFormulas())
{
    return rankedLines(rankSlot(fileOf(lines), *vocabulary::classByName(className), formulas, withEffect));
}

} // namespace

class SlotListTest : public QObject {
    Q_OBJECT

private slots:
    void rankedLineForm_data()
    {
        QTest::addColumn<int>("rating");
        QTest::addColumn<bool>("overweight");
        QTest::addColumn<QString>("line");

        QTest::newRow("0") << 0 << false << "0 --- Rec; ";
        // The marker stands between the number and the dashes, and the number is not padded to a
        // width. Columns would therefore not line up between 7 and 32767.
        QTest::newRow("7 with the marker") << 7 << true << "7 * --- Rec; ";
        QTest::newRow("99") << 99 << false << "99 --- Rec; ";
        QTest::newRow("1000") << 1000 << false << "1000 --- Rec; ";
        QTest::newRow("32767 with the marker") << 32767 << true << "32767 * --- Rec; ";
    }
    void rankedLineForm()
    {
        QFETCH(int, rating);
        QFETCH(bool, overweight);
        QFETCH(QString, line);
        // The record text is passed on with its closing blank, which a trimmed line would lose.
        QCOMPARE(rankedLineText(rating, overweight, QStringView(u"Rec; ")), line);
    }

    void order_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("ranked");

        // For the Warrior STR=1 rates 20, STR=500 rates 10000.
        QTest::newRow("five-digit ratings by value")
            << QStringList{"Low; STR=5; Classes=All", "High; STR=1000; Classes=All", "Mid; STR=500; Classes=All",
                           "Top; STR=9999; Classes=All", "Near; STR=499; Classes=All", "Small; STR=0; Classes=All"}
            << QStringList{"32767 --- Top; STR=9999; Classes=All", "20000 --- High; STR=1000; Classes=All",
                           "10000 --- Mid; STR=500; Classes=All", "9980 --- Near; STR=499; Classes=All",
                           "100 --- Low; STR=5; Classes=All", "0 --- Small; STR=0; Classes=All"};
        // With a limit of 10, a weight of 10.4 sets the marker but leaves the rating at 40. The
        // marker is compared before the text, so Mmm leads although Zzz is the greater name.
        QTest::newRow("the marker after the lines without it")
            << QStringList{"Aaa; STR=2; Wgt=10.4; Classes=All", "Zzz; STR=2; Wgt=10.4; Classes=All",
                           "Mmm; STR=2; Classes=All"}
            << QStringList{"40 --- Mmm; STR=2; Classes=All", "40 * --- Zzz; STR=2; Wgt=10.4; Classes=All",
                           "40 * --- Aaa; STR=2; Wgt=10.4; Classes=All"};
        // Amber precedes alpha because m is greater than l once case is ignored. The underscore
        // lies between the capitals and the small letters in ASCII, so its last place shows that
        // letters are folded to small ones.
        QTest::newRow("descending, letter case ignored")
            << QStringList{"Amber; STR=1; Classes=All", "zeal; STR=1; Classes=All", "Beta; STR=1; Classes=All",
                           "alpha; STR=1; Classes=All", "_under; STR=1; Classes=All"}
            << QStringList{"20 --- zeal; STR=1; Classes=All", "20 --- Beta; STR=1; Classes=All",
                           "20 --- Amber; STR=1; Classes=All", "20 --- alpha; STR=1; Classes=All",
                           "20 --- _under; STR=1; Classes=All"};
        // Small letters have the higher codes, so ring comes before Ring and Ring before RING. The
        // two identical lines must both be listed.
        QTest::newRow("texts equal but for letter case: exact order descending")
            << QStringList{"RING; STR=1; Classes=All", "ring; STR=1; Classes=All", "Ring; STR=1; Classes=All",
                           "Ring; STR=1; Classes=All"}
            << QStringList{"20 --- ring; STR=1; Classes=All", "20 --- Ring; STR=1; Classes=All",
                           "20 --- Ring; STR=1; Classes=All", "20 --- RING; STR=1; Classes=All"};
        // After the shared start the next characters are a semicolon and two blanks. The semicolon
        // has the higher code, so the shortest name comes first, and then b before A with case
        // ignored.
        QTest::newRow("a common start decides nothing")
            << QStringList{"Ring of the Dawn A; STR=1; Classes=All", "Ring of the Dawn b; STR=1; Classes=All",
                           "Ring of the Dawn; STR=1; Classes=All"}
            << QStringList{"20 --- Ring of the Dawn; STR=1; Classes=All", "20 --- Ring of the Dawn b; STR=1; Classes=All",
                           "20 --- Ring of the Dawn A; STR=1; Classes=All"};
        // With case ignored, the three texts share all of the shortest one. The longer ones count
        // as greater, and among them the semicolon beats the blank.
        QTest::newRow("a record that another begins with ranks after it")
            << QStringList{"Ring; Classes=All", "RING; Classes=All; ", "Ring; Classes=ALL "}
            << QStringList{"0 --- RING; Classes=All; ", "0 --- Ring; Classes=ALL ", "0 --- Ring; Classes=All"};
        // In UTF-16 the second name's character is a surrogate pair starting at 0xD83D, which is
        // below 0xFF5E. Comparing code units would reverse these two lines; comparing code points
        // puts U+1F600 first.
        QTest::newRow("characters beyond the basic plane by code point")
            << QStringList{u"x\uFF5E; Classes=All"_s, u"x\U0001F600; Classes=All"_s}
            << QStringList{u"0 --- x\U0001F600; Classes=All"_s, u"0 --- x\uFF5E; Classes=All"_s};
        // The negative sum is raised to 0 before ranking, so the two records tie and the text
        // decides between them.
        QTest::newRow("negative sums rank as 0")
            << QStringList{"Cursed; HP=-50; Classes=All", "Plain; Classes=All"}
            << QStringList{"0 --- Plain; Classes=All", "0 --- Cursed; HP=-50; Classes=All"};
    }
    void order()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, ranked);
        QCOMPARE(rank(lines, "Warrior"), ranked);
    }

    // Letters of ASCII and of Latin-1 keep a file one byte a character, the euro sign does not; the
    // micro sign folds beyond Latin-1, and the diaeresis y is the last Latin-1 letter.
    void largeFileRanksAsOneSortWould_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::newRow("ASCII") << u"aAbBz"_s;
        QTest::newRow("Latin-1") << u"aA\u00E9\u00C9\u00B5\u00FFz"_s;
        QTest::newRow("beyond Latin-1") << u"aA\u00E9\u00B5\u20ACz"_s;
    }
    void largeFileRanksAsOneSortWould()
    {
        QFETCH(QString, letters);
        // Enough records of few ratings that each group is sorted in pieces on several threads and
        // merged; names that share long starts and differ in letter case.
        const QStringList starts{"Ring", "ring", "RING of", "Ring of the", "Ring of the Dawn"};
        QRandomGenerator random(7);
        QStringList lines;
        for (int index = 0; index < 20000; ++index) {
            QString name = starts[random.bounded(int(starts.size()))];
            // Adds 0 to 3 letters. With so few letters and starts, many names repeat or differ
            // just in case, which puts the last steps of the order to work.
            for (int letter = random.bounded(4); letter > 0; --letter)
                name += letters[random.bounded(int(letters.size()))];
            const QString weight = random.bounded(5) == 0 ? u" Wgt=10.4;"_s : QString();
            // STR from 0 to 2 gives the ratings 0, 20 and 40. With and without the marker that
            // makes six groups for 20000 lines, so each is large.
            lines << name + u"; STR="_s + QString::number(random.bounded(3)) + u";"_s + weight + u" Classes=All"_s;
        }
        struct Expected {
            int rating;
            bool overweight;
            QString line;
        };
        QList<Expected> expected;
        for (const QString& line : lines) {
            // Each line is ranked in a file of its own, where there is nothing to sort. The
            // expected rating, marker and text thus do not depend on the ordering being tested.
            // Class number 1 has to be the Warrior, whom the last line asks for by name.
            const RankedSlot alone = rankSlot(fileOf({line}), *vocabulary::classByNumber(1), builtInFormulas(), true);
            QCOMPARE(alone.count(), 1);
            expected.append({alone.entry(0).rating, alone.entry(0).overweight, alone.rankedLine(0)});
        }
        // The sort must be stable: identical records compare equal, and they have to stay in file
        // order.
        std::stable_sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) {
            if (a.rating != b.rating)
                return a.rating > b.rating;
            // When the markers differ, a goes first exactly when b is the overweight one.
            if (a.overweight != b.overweight)
                return b.overweight;
            // The arguments are swapped to make the order descending. The rating and the marker
            // are cut off first, so the record text alone is compared.
            return recordLineLess(recordOfRankedLine(b.line), recordOfRankedLine(a.line));
        });
        QStringList ranked;
        for (const Expected& each : expected)
            ranked << each.line;
        QCOMPARE(rank(lines, "Warrior"), ranked);
    }

    // Only the class piece decides who may use a record.
    void usability_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("listed");

        // The class piece names classes by short tokens, here WAR for the Warrior.
        QTest::newRow("class named") << "Helm; Classes=PAL, WAR; Race=All; " << "Warrior" << true;
        QTest::newRow("all classes") << "Helm; Classes=All; Race=All; " << "Necromancer" << true;
        // Neither the letter case of the key and the value nor the blanks around the value may
        // matter.
        QTest::newRow("all in small letters") << "Helm; classes= all ; Race=All; " << "Monk" << true;
        // "Dwarven" contains the letters of WAR and "Necklace" in the next row those of NEC. A
        // search of the whole line for the token would list both records by mistake.
        QTest::newRow("token in the name") << "Dwarven Ring; Classes=PAL; Race=All; " << "Warrior" << false;
        QTest::newRow("token inside a word of the name") << "Necklace of the Owl; Classes=WAR; Race=All; "
                                                         << "Necromancer" << false;
        QTest::newRow("token in the effect") << "Helm; Effect=Swarm, 1; Classes=PAL; Race=All; " << "Warrior"
                                             << false;
        // The Mage's token may carry its own comma, doubled before another class, or come without
        // it; this row and the next two accept each form.
        QTest::newRow("Mage in the middle") << "Orb; Classes=WAR, MAG,, WIZ; Race=All; " << "Mage" << true;
        QTest::newRow("Mage at the end") << "Orb; Classes=WAR, MAG,; Race=All; " << "Mage" << true;
        QTest::newRow("Mage without its comma") << "Orb; Classes=MAG; Race=All; " << "Mage" << true;
        QTest::newRow("Magic flag is no Mage") << "Orb; Magic; Classes=WAR; Race=All; " << "Mage" << false;
        QTest::newRow("All in the race piece only") << "Orb; Classes=WAR; Race=All; " << "Mage" << false;
        // The first class piece decides and a later one is ignored, so the All in the second does
        // not open the record to the Mage.
        QTest::newRow("second class piece") << "Orb; Classes=WAR; Classes=All; " << "Mage" << false;
        QTest::newRow("no class piece") << "Orb; STR=5; Race=All; " << "Warrior" << false;
        // A line without a semicolon has no class piece, even where its whole text looks like one.
        QTest::newRow("no semicolon") << "Classes=All" << "Warrior" << false;
        QTest::newRow("empty line") << "" << "Warrior" << false;
    }
    void usability()
    {
        QFETCH(QString, line);
        QFETCH(QString, className);
        QFETCH(bool, listed);
        // The file has one line, so the size of the list is the answer.
        QCOMPARE(rank({line}, className).size(), listed ? 1 : 0);
    }

    void effectBonusOnlyWhenAsked()
    {
        const QStringList lines{"Wand; INT=1; Effect=Blaze, 3; Classes=MAG,; Race=All; "};
        // INT=1 gives the Mage 20 and an effect of rating 3 adds 99, which makes 119. Without the
        // bonus the 20 remains, and the effect still shows in the record text.
        QCOMPARE(rank(lines, "Mage", true), QStringList{"119 --- Wand; INT=1; Effect=Blaze, 3; Classes=MAG,; Race=All; "});
        QCOMPARE(rank(lines, "Mage", false), QStringList{"20 --- Wand; INT=1; Effect=Blaze, 3; Classes=MAG,; Race=All; "});
    }

    void rankedRecordsStayAsRead()
    {
        // The byte E9 followed by a blank is not valid UTF-8, so the file is read as Latin-1. The
        // two lines end differently, and the tab inside the name has to survive.
        const QByteArray bytes = "Caf\xe9 Ring; STR=1; Classes=All\r\nBell\tTower; STR=2; Classes=All\n";
        const RankedSlot ranked = rankSlot(TextLines::fromBytes(bytes).value(), *vocabulary::classByNumber(1),
                                           builtInFormulas(), true);
        QCOMPARE(ranked.encoding(), Encoding::Latin1);
        QCOMPARE(ranked.count(), 2);
        QCOMPARE(ranked.record(0).toString(), u"Bell\tTower; STR=2; Classes=All");
        QCOMPARE(ranked.record(1).toString(), u"Caf\u00e9 Ring; STR=1; Classes=All");
        // entry().line is the position in the file, not in the list: the lower rated record is
        // second in the ranking but was read first.
        QCOMPARE(ranked.entry(1).line, 0);
    }

    // Asked in parts on the threads: every such line once, in file order, across the parts' bounds.
    void linesNoClassMayUseOfALargeFile()
    {
        // After the item's name; an empty line stands for kind 2.
        const QStringList kinds{"; Classes=WAR", "; Classes=MAG", "", "; Classes=WARRIOR", "; Classes=All", "; Race=All",
                                "; classes= nec ,"};
        QStringList lines;
        QList<qsizetype> expected;
        for (int index = 0; index < 20000; ++index) {
            // 7919 leaves 2 when divided by 7, so the kinds come in the repeating order 0, 2, 4,
            // 6, 1, 3, 5. Each kind is thus spread evenly through the file, wherever a part begins
            // or ends.
            const int kind = (index * 7919) % int(kinds.size());
            lines << (kind == 2 ? QString() : u"Ring "_s + QString::number(index) + kinds[kind]);
            if (kind == 3 || kind == 5)
                expected << index;
        }
        // The ranking is made for the Warrior, yet the question covers all classes: a line for the
        // Mage or the Necromancer is absent from this list but must not be reported.
        const RankedSlot ranked = rankSlot(fileOf(lines), *vocabulary::classByName(u"Warrior"_s), builtInFormulas(), true);
        QCOMPARE(ranked.linesNoClassMayUse(), expected);
    }

    void stoppedBetweenBlocks_data()
    {
        QTest::addColumn<int>("stopAfter");   // asks answered no before the first yes, of every ask, in hundredths
        QTest::newRow("never") << 100;
        QTest::newRow("at the first block") << 0;
        QTest::newRow("half way") << 50;
    }

    // A ranking asked to stop ends at its next block, keeps nothing and says so; one never stopped
    // ranks as one that cannot be.
    void stoppedBetweenBlocks()
    {
        QFETCH(int, stopAfter);
        QStringList lines;
        // The size makes the ranking ask many times, so that stopping half way leaves asks that
        // are never made.
        for (int index = 0; index < 200000; ++index)
            lines << u"Ring %1; STR=%2; Classes=All; Race=All; "_s.arg(QString::number(index),
                                                                       QString::number(index % 7));
        QTemporaryDir folder;
        const QString path = folder.filePath(u"ear.txt"_s);
        QFile file(path);
        // The bytes are those fileOf would decode, so the file's ranking can be compared with one
        // made in memory.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write((lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8()) > 0);
        file.close();
        const CharacterClass& warrior = *vocabulary::classByNumber(1);

        std::atomic<int> allAsks = 0;
        // The callback counts each ask and answers no, since a count that starts at 0 and rises is
        // not below 0. The total is the measure for the second run. The counter is atomic so that
        // asks from different threads are not lost.
        const Result<RankedSlot> whole =
            rankSlotFile(path, warrior, builtInFormulas(), true, [&allAsks] { return ++allAsks < 0; });
        QVERIFY(whole);
        QCOMPARE(rankedLines(whole.value()), rankedLines(rankSlot(fileOf(lines), warrior, builtInFormulas(), true)));

        // With 40 asks in all, half way gives 20 and the 21st ask gets the first yes. At 0 the
        // first ask gets it, and at 100 the limit is the total itself, which an equally long run
        // does not pass.
        const int answeredNo = allAsks * stopAfter / 100;
        std::atomic<int> asks = 0;
        // The count only rises, so once the answer is yes it stays yes for each later ask.
        const Result<RankedSlot> ranked =
            rankSlotFile(path, warrior, builtInFormulas(), true, [&] { return ++asks > answeredNo; });
        if (stopAfter == 100) {
            QVERIFY(ranked);
            QCOMPARE(rankedLines(ranked.value()), rankedLines(whole.value()));
            return;
        }
        QVERIFY(!ranked);
        QCOMPARE(ranked.error().message(), u"%1: the listing was stopped"_s.arg(path));
        // Fewer asks than in the full run show that the work really ended early and was not just
        // thrown away when finished.
        QVERIFY(asks < allAsks);
    }

    void unreadableFileIsAnError()
    {
        // The folder in the path is not expected to exist, so opening fails. The call leaves out
        // the stop callback, which is optional.
        const QString path = QDir::temp().filePath("no such folder/ear.txt");
        const Result<RankedSlot> ranked =
            rankSlotFile(path, *vocabulary::classByNumber(1), builtInFormulas(), true);
        QVERIFY(!ranked);
        // The message has to name the path, so that the user can tell which file was meant.
        QVERIFY(ranked.error().message().contains(path));
    }
};

QTEST_APPLESS_MAIN(SlotListTest)
#include "tst_slot_list.moc"

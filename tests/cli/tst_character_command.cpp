// mvcalc-cli character: the whole character's plan as text and JSON, and its exit statuses.
#include "tests/support/cli_run.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// There are fewer files than the 18 places of a plan, because a slot such as Ear or Ring has one
// file but two places.
const QStringList SlotFiles{u"ear"_s,  u"neck"_s, u"face"_s, u"head"_s,  u"ring"_s,     u"wrist"_s, u"arms"_s,  u"hand"_s,
                            u"back"_s, u"chest"_s, u"legs"_s, u"feet"_s, u"shoulder"_s, u"waist"_s, u"shield"_s};

// The test data's ear file (Zeal Ring and Amber Stud 40, Heavy Hoop 143 with its effect, Ñame Café for
// the Mage only) and ring file (Anneau d'été 21, for Dark Elves only, Plain Band 3), a neck file (Torc and
// Choker 20), every other slot's file empty; the warrior's worn set.
void prepare(const testsupport::FolderCopy& app, const QByteArray& worn)
{
    // This loop has to run first, since it also empties neck.txt, which is filled right after it.
    // A QVERIFY that fails in here returns from prepare alone: the calling test goes on, but is
    // still counted as failed.
    for (const QString& slot : SlotFiles) {
        if (slot != u"ear"_s && slot != u"ring"_s)
            QVERIFY(testsupport::writeBytes(app.path(u"itemdata/%1.txt"_s.arg(slot)), QByteArray()));
    }
    // Both items rate 20 for a Warrior: Torc has 2 STA at 10 each, Choker 1 STR at 20. text()
    // therefore also fixes which of two equals is proposed, and in json() a worn Torc keeps its
    // place because Choker brings no gain.
    QVERIFY(testsupport::writeBytes(app.path(u"itemdata/neck.txt"_s),
                                    "Torc; STA=2; Wgt=1.25; Classes=All; Race=All; \r\n"
                                    "Choker; STR=1; Classes=All; Race=All; \r\n"));
    QVERIFY(QDir().mkpath(app.path(u"worn"_s)));
    QVERIFY(testsupport::writeBytes(app.path(u"worn/warrior.txt"_s), worn));
}

testsupport::CliRun character(const testsupport::FolderCopy& app, const QStringList& arguments)
{
    // The data folder is added after the test's own arguments, so a row with an empty list still
    // runs against the copy.
    return testsupport::runCli(QStringList{u"character"_s} + arguments + QStringList{u"--data"_s, app.root()});
}

// The literal is split after \x91 because a hex escape takes in every hex digit that follows, and
// the a of "ame" is one. The Ear lines fill the Ear places in their order here.
const QByteArray Worn = "Ear=\xc3\x91" "ame Caf\xc3\xa9\r\nEar=Zeal Ring\r\nNeck=Gone\r\n";
// The ring file holds this name in Latin-1, with the single byte E9 for each é, while character
// prints it in UTF-8 as C3 A9.
const QByteArray Anneau = "Anneau d'\xc3\xa9t\xc3\xa9";

} // namespace

// Each test makes its own copy of the app folder, because prepare overwrites files in it and one
// test replaces a file by a folder. The statuses told apart are 0 for a plan made from readable
// files, 1 when a slot file cannot be read and 2 for wrong arguments.
class CharacterCommandTest : public QObject {
    Q_OBJECT

private slots:
    // An unusable worn item and a missing one rate 0 and take the best candidate; a worn item that the
    // best remaining candidate only equals keeps its place.
    void text()
    {
        const testsupport::FolderCopy app(testsupport::testData(u"app"_s));
        prepare(app, Worn);
        // Without --race no race limit applies, so Zeal Ring (ELF) and Anneau d'été (DEF) both
        // count here; json() asks for a Human and loses both.
        const testsupport::CliRun run = character(app, {u"--class"_s, u"Warrior"_s});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        // 18 places; then 22 lines for a blank, three totals, a blank, 16 stats and a blank; then
        // 4 changes; the last 2 are the heading "Next changes" and the empty piece that split
        // leaves after the final newline.
        QCOMPARE(lines.size(), 18 + 22 + 4 + 2);
        QCOMPARE(lines.first(8), (QList<QByteArray>{"Ear\t1\tnot usable by Warrior\t0\tHeavy Hoop\t143\t+143",
                                                    "Ear\t2\tZeal Ring\t40\t\t\t",
                                                    "Neck\t1\tmissing\t0\tTorc\t20\t+20",
                                                    "Face\t1\t\t\t\t\t",
                                                    "Head\t1\t\t\t\t\t",
                                                    "Ring\t1\t\t\t" + Anneau + "\t21\t+21",
                                                    "Ring\t2\t\t\tPlain Band\t3\t+3",
                                                    "Wrist\t1\t\t\t\t\t"}));
        // Worn counts Zeal Ring alone. The gain is 143 + 20 + 21 + 3 = 187, which makes 40 + 187 =
        // 227. The stats are those of the usable worn items: the AGI of the Mage's item is not in
        // them. The changes are ordered by gain, not by slot.
        QCOMPARE(lines.mid(18), (QList<QByteArray>{"", "Worn\t40", "With upgrades\t227", "Gain\t+187", "",
                                                   "STR\t2", "STA\t0", "AGI\t0", "DEX\t0", "INT\t0", "WIS\t0", "CHA\t0",
                                                   "AC\t0", "HP\t0", "SvM\t0", "SvC\t0", "SvF\t0", "SvP\t0", "SvD\t0",
                                                   "Mana\t0", "Wgt\t0.1", "", "Next changes",
                                                   "Ear 1\tHeavy Hoop\t+143", "Ring 1\t" + Anneau + "\t+21",
                                                   "Neck 1\tTorc\t+20", "Ring 2\tPlain Band\t+3", ""}));
    }

    // A race leaves out what it may not use; without effect bonus Heavy Hoop rates 44.
    void json()
    {
        const testsupport::FolderCopy app(testsupport::testData(u"app"_s));
        prepare(app, "Ear=Amber Stud\r\nNeck=Torc\r\n");
        const testsupport::CliRun run =
            character(app, {u"--class"_s, u"Warrior"_s, u"--race"_s, u"Human"_s, u"--no-effect"_s, u"--json"_s});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.endsWith('\n') && run.out.count('\n') == 1);
        const QJsonObject plan = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(plan.value(u"class"_s).toString(), u"Warrior"_s);
        QCOMPARE(plan.value(u"race"_s).toString(), u"Human"_s);
        // The default true makes a missing key fail here instead of passing as false.
        QCOMPARE(plan.value(u"effectBonus"_s).toBool(true), false);
        const QJsonArray places = plan.value(u"places"_s).toArray();
        QCOMPARE(places.size(), 18);
        // Qt writes object keys sorted by name, so the string fixes the keys and values, not the
        // order in which the tool set them.
        const QByteArray ear = QJsonDocument(places[0].toObject()).toJson(QJsonDocument::Compact);
        // The empty second place is the weaker and takes Heavy Hoop; none is left for Amber Stud's place, Zeal
        // Ring being for Wood Elves.
        QCOMPARE(ear, QByteArray("{\"place\":1,\"slot\":\"Ear\",\"unreadable\":null,\"upgrade\":null,"
                                 "\"worn\":{\"findings\":[],\"item\":\"Amber Stud\",\"line\":1,\"missing\":false,"
                                 "\"rating\":40,\"usable\":true}}"));
        QCOMPARE(places[1].toObject().value(u"worn"_s).isNull(), true);
        // 5 STA × 10 is 50, less 6 for two pounds over the limit, gives 44; the place was empty,
        // so the whole rating is gain.
        QCOMPARE(places[1].toObject().value(u"upgrade"_s).toObject().value(u"gain"_s).toInt(), 44);
        QCOMPARE(places[5].toObject().value(u"upgrade"_s).toObject().value(u"item"_s).toString(), u"Plain Band"_s);
        QCOMPARE(places[6].toObject().value(u"upgrade"_s).isNull(), true);
        // Amber Stud 40 and Torc 20 are worn; Heavy Hoop adds 44 and Plain Band 3.
        QCOMPARE(plan.value(u"totals"_s).toObject(),
                 (QJsonObject{{u"worn"_s, 60}, {u"withUpgrades"_s, 107}, {u"gain"_s, 47}}));
        const QJsonObject stats = plan.value(u"stats"_s).toObject();
        QCOMPARE(stats.size(), 16);
        QCOMPARE(stats.value(u"STR"_s).toInt(), 2);
        QCOMPARE(stats.value(u"STA"_s).toInt(), 2);
        // 0.1 of Amber Stud and 1.25 of Torc; Heavy Hoop's 12 pounds would show here if upgrades
        // were counted.
        QCOMPARE(stats.value(u"Wgt"_s).toDouble(), 1.35);
        QCOMPARE(QJsonDocument(plan.value(u"next"_s).toArray()).toJson(QJsonDocument::Compact),
                 QByteArray("[{\"gain\":44,\"item\":\"Heavy Hoop\",\"line\":2,\"place\":2,\"rating\":44,\"slot\":\"Ear\"},"
                            "{\"gain\":3,\"item\":\"Plain Band\",\"line\":2,\"place\":1,\"rating\":3,\"slot\":\"Ring\"}]"));
    }

    // A slot file that cannot be read: the plan is written whole, the file named, exit 1.
    void unreadableSlotFile()
    {
        const testsupport::FolderCopy app(testsupport::testData(u"app"_s));
        prepare(app, "Ring=Plain Band\r\n");
        // The file has to go first, since no folder can be made under a name that is taken. A
        // folder cannot be read as a file even by root.
        QVERIFY(QFile::remove(app.path(u"itemdata/ring.txt"_s)));
        QVERIFY(QDir().mkpath(app.path(u"itemdata/ring.txt"_s)));
        const testsupport::CliRun run = character(app, {u"--class"_s, u"Warrior"_s});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(app.path(u"itemdata/ring.txt"_s).toUtf8()), run.err.constData());
        const QList<QByteArray> lines = run.out.split('\n');
        // value() gives an empty array when the output is too short, so the test fails instead of
        // reading past the list.
        QVERIFY(lines.value(5).startsWith("Ring\t1\tunreadable: "));
        QVERIFY(lines.value(6).startsWith("Ring\t2\tunreadable: "));
        QVERIFY(lines.contains("Next changes"));
        QVERIFY(lines.contains("Ear 1\tHeavy Hoop\t+143"));
        const testsupport::CliRun json = character(app, {u"--class"_s, u"Warrior"_s, u"--json"_s});
        QCOMPARE(json.exitCode, 1);
        const QJsonObject ring = QJsonDocument::fromJson(json.out).object().value(u"places"_s).toArray()[5].toObject();
        QVERIFY(!ring.value(u"unreadable"_s).toString().isEmpty());
        QCOMPARE(ring.value(u"worn"_s).toObject().value(u"item"_s).toString(), u"Plain Band"_s);
        // The worn item is known from the worn set, but its line number would have to come from
        // the file that cannot be read.
        QCOMPARE(ring.value(u"worn"_s).toObject().value(u"line"_s).isNull(), true);
        QCOMPARE(ring.value(u"upgrade"_s).isNull(), true);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no class") << QStringList() << QByteArray("character needs --class");
        QTest::newRow("unknown race") << QStringList{u"--class"_s, u"Warrior"_s, u"--race"_s, u"Elf"_s}
                                      << QByteArray("unknown race \"Elf\"");
        // --slot and --count are options of other commands; character covers every slot and
        // refuses them.
        QTest::newRow("a slot") << QStringList{u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s}
                                << QByteArray("unknown option --slot for character");
        QTest::newRow("a count") << QStringList{u"--class"_s, u"Warrior"_s, u"--count"_s, u"3"_s}
                                 << QByteArray("unknown option --count for character");
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const testsupport::FolderCopy app(testsupport::testData(u"app"_s));
        const testsupport::CliRun run = character(app, arguments);
        QCOMPARE(run.exitCode, 2);
        // Nothing may reach standard output, so that a caller never takes a fault for a plan.
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains(message), run.err.constData());
    }
};

QTEST_GUILESS_MAIN(CharacterCommandTest)
#include "tst_character_command.moc"

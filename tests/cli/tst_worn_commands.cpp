/*
 * Runs the commands that show or change what a Warrior wears (worn, wear, take-off) and those that
 * weigh items up (upgrades, compare). A row of commands_data gives the worn file beforehand, the
 * arguments and an Outcome; commands puts that file into a fresh copy of the fixtures, runs the
 * tool and checks stdout, stderr, the exit status and the file left behind. In the rows where a
 * command fails or just reads, the file must keep its bytes. unreadableWornSet covers a worn file
 * that cannot be opened.
 */
#include "tests/support/cli_run.h"
#include "tests/support/test_data.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// At the standard +20 for STR, amber and zeal both rate 40; hoop rates 143, or 44 without its
// effect. The ratings and gains expected below follow from these.
const QByteArray amber = "Amber Stud; STR=2; Wgt=0.1; Classes=All; Race=All; ";
const QByteArray hoop = "Heavy Hoop; STA=5; Wgt=12; Effect=Glow, 3; Classes=WAR, PAL; Race=HUM; ";
const QByteArray zeal = "Zeal Ring; STR=2; Wgt=0.1; Classes=WAR; Race=ELF; ";

// What a command did: its status, what it wrote, and the worn set file after it.
struct Outcome {
    // Rows fill the fields by position, so their order is part of the table. 0 means done, 1 that
    // the command could not do its work, 2 a wrong command line.
    int exitCode;
    QByteArray out;
    QByteArray errPart;   // a part of what it wrote on stderr; empty: nothing at all
    QByteArray file;      // the warrior's worn file after the command
    bool startOnly = false;   // out is the start of what it wrote: --json lines for every slot
};

// JSON written with ' for ", to be read in a table.
QByteArray json(const char* text)
{
    // {'a':40} becomes {"a":40}, so a text with an apostrophe cannot be written this way. The
    // results are compared byte for byte, which is why the keys in the table stand in the tool's
    // order, here alphabetical.
    return QByteArray(text).replace('\'', '"');
}

} // namespace

// Lets an Outcome be a column of a Qt Test table. The macro has to stand after the complete struct
// and outside the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)

class WornCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void commands_data()
    {
        QTest::addColumn<QByteArray>("before");      // the warrior's worn file; empty: none
        QTest::addColumn<QStringList>("arguments");  // --data follows
        QTest::addColumn<Outcome>("outcome");

        // Both places of Ear are taken, and the two items rate the same.
        const QByteArray pair = "Ear=Amber Stud\r\nEar=Zeal Ring\r\n";
        // The list ends with --item, so a row has to add the item's name first and further options
        // after it.
        const QStringList wear{u"wear"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--item"_s};
        // The slot is given in small letters here and is still found; the messages call it Ear.
        const QStringList takeOff{u"take-off"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"ear"_s, u"--item"_s};

        // With no worn file beforehand commands makes no worn folder, so the tool has to. A file
        // it starts gets "\r\n" line ends.
        QTest::newRow("wear into a free place, folder made")
            << QByteArray() << wear + QStringList{u"Amber Stud"_s}
            << Outcome{0, "Ear: Amber Stud\n", {}, "Ear=Amber Stud\r\n"};
        QTest::newRow("wear into the second place; a hand-edited file rewritten")
            << QByteArray("ear=Amber Stud\nstray line") << wear + QStringList{u"Zeal Ring"_s}
            << Outcome{0, "Ear: Amber Stud, Zeal Ring\n", "line 3: it has no \"=\", kept as it is: stray line",
                       "ear=Amber Stud\nEar=Zeal Ring\nstray line"};
        QTest::newRow("full pair without --replace")
            << pair << wear + QStringList{u"Heavy Hoop"_s}
            << Outcome{1, {}, "both places of Ear are taken (Amber Stud and Zeal Ring)", pair};
        // Heavy Hoop takes over the line of Amber Stud, so Zeal Ring stays second.
        QTest::newRow("full pair, --replace keeps the other's place")
            << pair << wear + QStringList{u"Heavy Hoop"_s, u"--replace"_s, u"Amber Stud"_s}
            << Outcome{0, "Ear: Heavy Hoop, Zeal Ring\n", {}, "Ear=Heavy Hoop\r\nEar=Zeal Ring\r\n"};
        QTest::newRow("--replace of what is not worn")
            << pair << wear + QStringList{u"Heavy Hoop"_s, u"--replace"_s, u"Band"_s}
            << Outcome{1, {}, "Band is not worn in Ear; nothing is changed", pair};
        // The name has to match in full: the beginning of "Amber Stud" finds nothing.
        QTest::newRow("an item the slot file does not hold")
            << pair << wear + QStringList{u"Amber"_s} << Outcome{1, {}, "holds no item named \"Amber\"", pair};
        // Both places are taken here too, but the message is about the item worn already and not
        // about the full pair.
        QTest::newRow("worn already") << pair << wear + QStringList{u"Zeal Ring"_s}
                                      << Outcome{1, {}, "Zeal Ring is worn in Ear already", pair};
        // take-off works from the worn file, so an entry can be removed that the slot's items no
        // longer include.
        QTest::newRow("take off a missing entry")
            << QByteArray("Ear=Gone\r\nEar=Zeal Ring\r\n") << takeOff + QStringList{u"Gone"_s}
            << Outcome{0, "Ear: Zeal Ring\n", {}, "Ear=Zeal Ring\r\n"};
        QTest::newRow("take off an item worn twice: told as the file reads after")
            << QByteArray("Ear=Zeal Ring\r\n# note\r\nEar=Zeal Ring\r\n") << takeOff + QStringList{u"Zeal Ring"_s}
            << Outcome{0, "Ear: Zeal Ring\nEar now holds Zeal Ring, from line 2\n", "line 1: it has no \"=\", kept as it is",
                       "# note\r\nEar=Zeal Ring\r\n"};
        QTest::newRow("take off what is not worn")
            << pair << takeOff + QStringList{u"Heavy Hoop"_s} << Outcome{1, {}, "Heavy Hoop is not worn in Ear", pair};
        // The status is 1 because of Neck, which is left out of the list and whose neck.txt is
        // named on stderr; the other slots are still shown. An item missing from its slot file is
        // no failure by itself, as the JSON row below ends with 0.
        QTest::newRow("worn: ratings, missing and empty places")
            << QByteArray("Ear=Heavy Hoop\nRing=Gone\nNeck=Torc\n")
            << QStringList{u"worn"_s, u"--class"_s, u"Warrior"_s}
            << Outcome{1,
                       "Ear: Heavy Hoop: 143\nEar: empty place\nFace: nothing worn\nHead: nothing worn\n"
                       "Ring: Gone: missing from ring.txt\nRing: empty place\nWrist: nothing worn\nArms: nothing worn\n"
                       "Hand: nothing worn\nBack: nothing worn\nChest: nothing worn\nLegs: nothing worn\n"
                       "Feet: nothing worn\nShoulder: nothing worn\nWaist: nothing worn\nShield: nothing worn\n",
                       "neck.txt", "Ear=Heavy Hoop\nRing=Gone\nNeck=Torc\n"};
        // The slots that follow Ear in the tool's order. With nothing worn there they report one
        // empty place, and neck.txt causes no message.
        QByteArray unworn;
        for (const char* slot : {"Neck", "Face", "Head"})
            unworn += json("{'class':'Warrior','effectBonus':true,'lowest':0,'places':1,'slot':'") + QByteArray(slot)
                      + json("','worn':[{'item':null,'missing':false,'rating':0,'usable':false}]}") + "\n";
        // lowest is the smallest rating of the slot's places: Amber Stud has 40, but the missing
        // item counts 0. The last true limits the comparison to the start of the output, as more
        // slots follow Head.
        QTest::newRow("worn --json")
            << QByteArray("Ear=Amber Stud\r\nEar=Gone\r\n")
            << QStringList{u"worn"_s, u"--class"_s, u"Warrior"_s, u"--json"_s}
            << Outcome{0,
                       json("{'class':'Warrior','effectBonus':true,'lowest':0,'places':2,'slot':'Ear','worn':[{'item':'Amber Stud','missing':false,'rating':40,'usable':true},{'item':'Gone','missing':true,'rating':0,'usable':false}]}")
                           + "\n" + unworn,
                       {}, "Ear=Amber Stud\r\nEar=Gone\r\n", true};
        // The gain is counted from the lowest place: 143 - 40 = 103. Both worn items rate 40, and
        // the first of them is the one named.
        QTest::newRow("upgrades over the weaker of a pair")
            << pair << QStringList{u"upgrades"_s, u"--class"_s, u"Warrior"_s}
            << Outcome{0, "Ear: +103 over Amber Stud: 143 * --- " + hoop + "\n", {}, pair};
        // An empty place counts 0, so the gain is the whole rating. Zeal Ring, which is worn, is
        // not among the offers.
        QTest::newRow("upgrades over an empty place, at most --count, equal ratings none")
            << QByteArray("Ear=Zeal Ring\r\n")
            << QStringList{u"upgrades"_s, u"--class"_s, u"Warrior"_s, u"--count"_s, u"2"_s}
            << Outcome{0, "Ear: +143 over an empty place: 143 * --- " + hoop + "\nEar: +40 over an empty place: 40 --- " +
                              amber + "\n",
                       {}, "Ear=Zeal Ring\r\n"};
        // Heavy Hoop is for Race=HUM and drops out for a Wood Elf; Amber Stud, for Race=All,
        // stays.
        QTest::newRow("upgrades for a race: what it may not use is left out")
            << QByteArray("Ear=Zeal Ring\r\n")
            << QStringList{u"upgrades"_s, u"--class"_s, u"Warrior"_s, u"--race"_s, u"Wood Elf"_s}
            << Outcome{0, "Ear: +40 over an empty place: 40 --- " + amber + "\n", {}, "Ear=Zeal Ring\r\n"};
        // Without the effect's 99 Heavy Hoop rates 143 - 99 = 44, which is 4 more than the lowest
        // worn item.
        QTest::newRow("upgrades --json without effect bonus, one slot")
            << pair
            << QStringList{u"upgrades"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--no-effect"_s, u"--json"_s}
            << Outcome{0,
                       json("{'class':'Warrior','effectBonus':false,'lowest':40,'places':2,'slot':'Ear','upgrades':[{'gain':4,'item':'Heavy Hoop','line':2,'rating':44}],'worn':[{'item':'Amber Stud','missing':false,'rating':40,'usable':true},{'item':'Zeal Ring','missing':false,'rating':40,'usable':true}]}") + "\n",
                       {}, pair};
        // The difference is the second item less the first. STA 5 x 10 gives 50, 2 pounds over the
        // limit at -3 each give -6, and with the effect's 99 the total is 143. compare needs no
        // worn file and makes none.
        QTest::newRow("compare")
            << QByteArray()
            << QStringList{u"compare"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--item"_s, u"Amber Stud"_s,
                           u"--item"_s, u"Heavy Hoop"_s}
            << Outcome{0,
                       "Rated for Warrior with effect bonus:\n"
                       "                                     Amber Stud  Heavy Hoop  difference\n"
                       "  STR                                       +40           0         -40\n"
                       "  STA                                         0         +50         +50\n"
                       "  Penalty for each pound over limit           0          -6          -6\n"
                       "  Effect 3                                    0         +99         +99\n"
                       "  Total                                      40         143        +103\n",
                       {}, {}};
        // Without the effect bonus its row stays, as plain Effect with 0 on both sides, and the
        // total is 50 - 6 = 44. The options are written as --item=name here, which has to work
        // like two separate arguments.
        QTest::newRow("compare --json --no-effect")
            << QByteArray()
            << QStringList{u"compare"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--item=Amber Stud"_s,
                           u"--item=Heavy Hoop"_s, u"--json"_s, u"--no-effect"_s}
            << Outcome{0,
                       json("{'class':'Warrior','difference':4,'effectBonus':false,'items':['Amber Stud','Heavy Hoop'],'slot':'Ear','terms':[{'a':40,'b':0,'difference':-40,'subject':'STR'},{'a':0,'b':50,'difference':50,'subject':'STA'},{'a':0,'b':-6,'difference':-6,'subject':'Penalty for each pound over limit'},{'a':0,'b':0,'difference':0,'subject':'Effect'}],'totals':[40,44],'usable':[true,true]}") + "\n",
                       {}, {}};
        // The column is as wide as the name's 9 characters, not its 11 UTF-8 bytes. The literals
        // are split before "ame" because an a straight after \x91 would be read as another digit
        // of the escape.
        QTest::newRow("compare with an item the class may not use: 0, as a worn one")
            << QByteArray()
            << QStringList{u"compare"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--item"_s, u"Amber Stud"_s,
                           u"--item"_s, u"Ñame Café"_s}
            << Outcome{0,
                       "Rated for Warrior with effect bonus:\n"
                       "         Amber Stud  \xc3\x91" "ame Caf\xc3\xa9  difference\n"
                       "  STR           +40          0         -40\n"
                       "  Wgt             0          0           0\n"
                       "  Total          40          0         -40\n"
                       "\xc3\x91" "ame Caf\xc3\xa9: not usable by Warrior, counts 0\n",
                       {}, {}};
        // The items are the other way round here, so the difference is 40 - 0 = +40, and usable
        // follows the order of the arguments.
        QTest::newRow("compare --json: not usable, rated 0")
            << QByteArray()
            << QStringList{u"compare"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--item=Ñame Café"_s,
                           u"--item=Amber Stud"_s, u"--json"_s}
            << Outcome{0,
                       json("{'class':'Warrior','difference':40,'effectBonus':true,'items':['\xc3\x91" "ame Caf\xc3\xa9','Amber Stud'],'slot':'Ear','terms':[{'a':0,'b':40,'difference':40,'subject':'STR'},{'a':0,'b':0,'difference':0,'subject':'Wgt'}],'totals':[0,40],'usable':[false,true]}") + "\n",
                       {}, {}};
        QTest::newRow("compare an item that is not there")
            << QByteArray()
            << QStringList{u"compare"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--item"_s, u"Amber Stud"_s,
                           u"--item"_s, u"Nothing"_s}
            << Outcome{1, {}, "holds no item named \"Nothing\"", {}};

        // The rows from here on are wrong command lines. Names such as A and B need not exist,
        // since it is the options that are reported, and the worn file stays as it was.
        const QByteArray usage = "usage: mvcalc-cli";
        QTest::newRow("wear without --item") << pair << QStringList{u"wear"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s}
                                             << Outcome{2, {}, "wear needs --item", pair};
        QTest::newRow("wear without --slot") << pair << QStringList{u"wear"_s, u"--class"_s, u"Warrior"_s, u"--item"_s, u"A"_s}
                                             << Outcome{2, {}, "wear needs --slot", pair};
        QTest::newRow("take-off --replace") << pair << takeOff + QStringList{u"A"_s, u"--replace"_s, u"B"_s}
                                            << Outcome{2, {}, "unknown option --replace for take-off", pair};
        QTest::newRow("upgrades --count 0")
            << pair << QStringList{u"upgrades"_s, u"--class"_s, u"Warrior"_s, u"--count"_s, u"0"_s}
            << Outcome{2, {}, "--count must be a whole number from 1 on, not \"0\"", pair};
        // The word All is refused like any other text that is no number.
        QTest::newRow("upgrades --count All")
            << pair << QStringList{u"upgrades"_s, u"--class"_s, u"Warrior"_s, u"--count"_s, u"All"_s}
            << Outcome{2, {}, "--count must be a whole number from 1 on", pair};
        QTest::newRow("compare with one item")
            << pair << QStringList{u"compare"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--item"_s, u"A"_s}
            << Outcome{2, {}, "compare needs --item twice", pair};
        QTest::newRow("compare with three items")
            << pair
            << QStringList{u"compare"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--item"_s, u"A"_s,
                           u"--item"_s, u"B"_s, u"--item"_s, u"C"_s}
            << Outcome{2, {}, "--item is given more than twice", pair};
        // The class has to be spelled exactly, unlike the slot, which take-off accepts as "ear".
        QTest::newRow("worn of an unknown class")
            << pair << QStringList{u"worn"_s, u"--class"_s, u"warrior"_s} << Outcome{2, {}, usage, pair};
    }
    void commands()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, arguments);
        QFETCH(Outcome, outcome);

        // A copy for each row, as commands write into the data folder.
        const testsupport::FolderCopy app(testsupport::testData(u"app"_s));
        const QString wornFile = app.path(u"worn/warrior.txt"_s);
        if (!before.isEmpty()) {
            QVERIFY(QDir().mkpath(app.path(u"worn"_s)));
            QVERIFY(testsupport::writeBytes(wornFile, before));
        }
        const testsupport::CliRun run = testsupport::runCli(arguments + QStringList{u"--data"_s, app.root()});
        // first() may not be asked for more bytes than there are, hence the min. An output that is
        // too short is then compared whole and fails.
        QCOMPARE(outcome.startOnly ? run.out.first(std::min(run.out.size(), outcome.out.size())) : run.out, outcome.out);
        // Every text contains an empty one, so a row that expects no message needs the exact
        // comparison.
        if (outcome.errPart.isEmpty())
            QCOMPARE(run.err, QByteArray());
        else
            QVERIFY2(run.err.contains(outcome.errPart), run.err.constData());
        QCOMPARE(run.exitCode, outcome.exitCode);
        // Empty means that no file may exist; a file of 0 bytes would fail here.
        if (outcome.file.isEmpty())
            QVERIFY(!QFile::exists(wornFile));
        else
            QCOMPARE(testsupport::readBytes(wornFile), outcome.file);
    }

    // A worn set that cannot be read or written: exit 1 naming it, nothing else written.
    void unreadableWornSet()
    {
        const testsupport::FolderCopy app(testsupport::testData(u"app"_s));
        // Makes a folder where the worn file should be. Opening it as a file then fails even for a
        // user whom file permissions do not stop.
        QVERIFY(QDir().mkpath(app.path(u"worn/warrior.txt"_s)));
        // One command that reads the worn set and one that also writes it. Both run on the same
        // copy, as neither may get as far as changing it.
        for (const QStringList& command :
             {QStringList{u"worn"_s, u"--class"_s, u"Warrior"_s},
              QStringList{u"wear"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--item"_s, u"Zeal Ring"_s}}) {
            const testsupport::CliRun run = testsupport::runCli(command + QStringList{u"--data"_s, app.root()});
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.out, QByteArray());
            // The message has to give the full path, so that the user can find what stands in the
            // way.
            QVERIFY2(run.err.contains(app.path(u"worn/warrior.txt"_s).toUtf8()), run.err.constData());
        }
    }
};

// The tests run without a GUI application, as they just start the tool and compare bytes.
QTEST_GUILESS_MAIN(WornCommandsTest)
#include "tst_worn_commands.moc"

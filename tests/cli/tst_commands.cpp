/*
 * Runs the command line tool as a child process and holds its standard output, standard error and
 * exit status against expected bytes. Tests that come in pairs take their rows from the _data
 * function, and runOnFixtures turns the "@" of an argument into the fixture folder before it
 * starts the tool. The status is 0 for success, 1 when a file or a record cannot be had or check
 * has findings, and 2 for wrong arguments. Tests that need files of their own build them in a
 * temporary folder or a copy, so the fixtures stay unchanged. The later tests turn to names and
 * contents in other encodings, where the bytes themselves matter.
 */
#include "tests/support/cli_run.h"
#include "tests/support/reading_agreement.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

// Set before main runs, and so before there is an application object; testData has to work without
// one.
const QString fixtures = testsupport::testData();

using testsupport::CliRun;

// "@" in an argument stands for the fixture folder.
CliRun runOnFixtures(const QStringList& arguments, const QString& program = testsupport::cliProgram())
{
    QStringList expanded;
    // The copy is needed because replace changes the string it is called on. Every "@" is
    // replaced, so an argument with a literal one cannot be passed through here.
    for (const QString& argument : arguments)
        expanded.append(QString(argument).replace(u'@', fixtures));
    return testsupport::runCli(expanded, program);
}

// QFile::copy neither creates the target's folder nor overwrites a file that is there, so the
// folder is made first and each target has to be new. A failed check returns from this helper
// alone; the calling test goes on, but is counted as failed.
void copyFile(const QString& from, const QString& to)
{
    QVERIFY(QDir().mkpath(QFileInfo(to).path()));
    QVERIFY(QFile::copy(from, to));
}

// The records as they stand in the fixture files, without line ends. The blank after the last
// semicolon belongs to them, since the tool prints records byte for byte. cafe is UTF-8 and anneau
// Latin-1, which lets the two files test both encodings.
const QByteArray amber = "Amber Stud; STR=2; Wgt=0.1; Classes=All; Race=All; ";
const QByteArray hoop = "Heavy Hoop; STA=5; Wgt=12; Effect=Glow, 3; Classes=WAR, PAL; Race=HUM; ";
const QByteArray zeal = "Zeal Ring; STR=2; Wgt=0.1; Classes=WAR; Race=ELF; ";
// Split after \x91, because the escape would otherwise take in the a of "ame" as a further hex
// digit.
const QByteArray cafe = "\xc3\x91" "ame Caf\xc3\xa9; AGI=1; Classes=MAG,; Race=All; ";
const QByteArray anneau = "Anneau d'\xe9t\xe9; DEX=3; Wgt=0.1; Classes=All; Race=DEF; ";
const QByteArray band = "Plain Band; AC=1; Classes=All; Race=All; ";

// Heavy Hoop: 5 STA × 10 = 50, less 2 pounds over the limit × 3 = 6, plus 99 for its effect, is
// 143. The two others have 2 STR × 20 = 40. cafe is missing because its class is MAG. These two
// constants are built from the ones above and have to stay below them: objects in one source file
// are set up in the order of their definitions.
const QByteArray warriorEar = "143 * --- " + hoop + "\n40 --- " + zeal + "\n40 --- " + amber + "\n";
const QByteArray warriorRing = "21 --- " + anneau + "\n3 --- " + band + "\n";

} // namespace

class CliTest : public QObject {
    Q_OBJECT

private slots:
    // Successful runs, where the whole output is fixed to the byte. The two commands rate
    // differently: rank counts the effect bonus unless told not to, while report leaves it out.
    void output_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");

        QTest::newRow("rank a slot") << QStringList{"rank", "--class", "Warrior", "--slot", "Ear", "--data", "@/app"}
                                     << warriorEar;
        // Slot names are taken in any of these spellings, unlike class names: wrongArguments
        // expects "warrior" to be refused.
        QTest::newRow("slot in small letters, options with =")
            << QStringList{"rank", "--class=Warrior", "--slot=ear", "--data=@/app"} << warriorEar;
        // 143 less the 99 of the effect gives 44. The star stays, so it does not stand for the
        // effect bonus.
        QTest::newRow("rank without effect bonus")
            << QStringList{"rank", "--no-effect", "--class", "Warrior", "--slot", "Ear", "--data", "@/app"}
            << "44 * --- " + hoop + "\n40 --- " + zeal + "\n40 --- " + amber + "\n";
        // The formulas depend on the class: Amber Stud's 2 STR bring a Mage 4, where they bring a
        // Warrior 40. Heavy Hoop and Zeal Ring are left out because their classes do not include
        // MAG.
        QTest::newRow("rank a file, UTF-8 kept")
            << QStringList{"rank", "--class", "Mage", "--file", "@/app/itemdata/ear.txt", "--data", "@/app"}
            << "10 --- " + cafe + "\n4 --- " + amber + "\n";
        QTest::newRow("rank a Latin-1 file byte for byte")
            << QStringList{"rank", "--class", "Warrior", "--slot", "RING", "--data", "@/app"} << warriorRing;
        // A Human may not use Zeal Ring or Anneau d'été, so the best ring left is Plain Band.
        // Heavy Hoop shows 44 without any --no-effect, and a blank line ends each slot.
        QTest::newRow("report one per slot")
            << QStringList{"report", "--class", "Warrior", "--race", "Human", "--count", "1", "--data", "@/app"}
            << "EAR SLOT\n44 * --- " + hoop + "\n\nRING SLOT\n3 --- " + band + "\n\n";
        // For a Dark Elf it is the other way round: Heavy Hoop (HUM) and Zeal Ring (ELF) fall out,
        // and both rings stay. warriorRing ends with its own newline, so one more makes the blank
        // line.
        QTest::newRow("report All")
            << QStringList{"report", "--class", "Warrior", "--race", "Dark Elf", "--count", "All", "--data", "@/app"}
            << "EAR SLOT\n40 --- " + amber + "\n\nRING SLOT\n" + warriorRing + "\n";
    }
    void output()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        const CliRun run = runOnFixtures(arguments);
        // Standard error comes first, so that a failing run shows its message rather than just a
        // difference in the output.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, out);
        QCOMPARE(run.exitCode, 0);
    }

    // Without --data the tool looks for formula and itemdata beside its own program file. The
    // program is therefore copied into a folder that holds just the two files this ranking needs;
    // if the tool used the working folder or the place of the original program, they would not be
    // the ones found.
    void dataDefaultsToTheProgramFolder()
    {
        QTemporaryDir folder;
        const QDir app(folder.path());
        const QString program = app.filePath("mvcalc-cli");
        copyFile(testsupport::cliProgram(), program);
        copyFile(fixtures + "/app/formula/standard.for", app.filePath("formula/standard.for"));
        copyFile(fixtures + "/app/itemdata/ring.txt", app.filePath("itemdata/ring.txt"));
        const CliRun run = runOnFixtures({"rank", "--class", "Warrior", "--slot", "Ring"}, program);
        QCOMPARE(run.out, warriorRing);
        QCOMPARE(run.exitCode, 0);
    }

    void help()
    {
        const CliRun run = runOnFixtures({"--help"});
        QCOMPARE(run.exitCode, 0);
        // Asked for, the usage goes to standard output with status 0; after a wrong argument it
        // goes to standard error with status 2.
        QVERIFY(run.out.startsWith("usage: mvcalc-cli rank --class CLASS"));
    }

    // Every argument is checked before a file is read: the data folder here does not exist.
    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("fault");

        // Bases for the rows below. Each lacks just what its rows are about: rank has no --slot or
        // --file, report no --count. A row that adds the missing part can then fail for its own
        // reason alone.
        const QStringList rank{"rank", "--class", "Warrior", "--data", "@/nowhere"};
        const QStringList report{"report", "--class", "Warrior", "--race", "Human", "--data", "@/nowhere"};
        QTest::newRow("no command") << QStringList{} << "no command";
        QTest::newRow("unknown command") << QStringList{"rate", "--class", "Warrior"} << "unknown command \"rate\"";
        QTest::newRow("no class") << QStringList{"rank", "--slot", "Ear"} << "rank needs --class";
        QTest::newRow("class with one z") << QStringList{"rank", "--class", "Wizard", "--slot", "Ear"}
                                          << "unknown class \"Wizard\"";
        QTest::newRow("class in small letters") << QStringList{"report", "--class", "warrior", "--race", "Human",
                                                               "--count", "1"}
                                                << "unknown class \"warrior\"";
        QTest::newRow("no slot or file") << rank << "exactly one of --slot and --file";
        QTest::newRow("slot and file") << rank + QStringList{"--slot", "Ear", "--file", "x.txt"}
                                       << "exactly one of --slot and --file";
        // The tool refuses this slot name with the same message as a name it does not know.
        QTest::newRow("hidden slot") << rank + QStringList{"--slot", "Range"} << "unknown slot \"Range\"";
        QTest::newRow("slot without a value") << rank + QStringList{"--slot"} << "--slot needs a value";
        // An empty value after the equals sign counts as no value, so it is not tried as a file
        // name.
        QTest::newRow("empty file name") << rank + QStringList{"--file="} << "--file needs a value";
        QTest::newRow("option given twice") << rank + QStringList{"--slot", "Ear", "--slot", "Neck"}
                                            << "--slot is given more than once";
        // Ear is the value of --slot, which leaves Neck belonging to no option.
        QTest::newRow("stray argument") << rank + QStringList{"--slot", "Ear", "Neck"} << "unexpected argument \"Neck\"";
        QTest::newRow("switch with a value") << rank + QStringList{"--slot", "Ear", "--no-effect=yes"}
                                             << "--no-effect takes no value";
        // The option exists, but for report: each command accepts its own set, and the message
        // names the command as well as the option.
        QTest::newRow("race for rank") << rank + QStringList{"--slot", "Ear", "--race", "Human"}
                                       << "unknown option --race for rank";
        QTest::newRow("unknown option") << rank + QStringList{"--slot", "Ear", "--verbose"}
                                        << "unknown option --verbose for rank";
        QTest::newRow("no race") << QStringList{"report", "--class", "Warrior", "--count", "1"} << "report needs --race";
        QTest::newRow("no count") << report << "report needs --count";
        QTest::newRow("race in small letters")
            << QStringList{"report", "--class", "Warrior", "--race", "dark elf", "--count", "1"}
            << "unknown race \"dark elf\"";
        // 0 and 11 lie just outside the range. "03" and " 3" would pass a plain conversion to a
        // number, so they show that the text itself has to be in the plain form; "all" shows that
        // capitals count.
        for (const char* count : {"0", "11", "all", "03", " 3", "-1"})
            QTest::addRow("count \"%s\"", count) << report + QStringList{"--count", count} << "--count must be 1 to 10 or All";
        QTest::newRow("no effect for report") << report + QStringList{"--count", "1", "--no-effect"}
                                              << "unknown option --no-effect for report";
        const QStringList explain{"explain", "--class", "Warrior", "--slot", "Ear", "--data", "@/nowhere"};
        QTest::newRow("explain without item or line") << explain << "explain needs exactly one of --item and --line";
        QTest::newRow("explain with item and line") << explain + QStringList{"--item", "Amber Stud", "--line", "1"}
                                                    << "explain needs exactly one of --item and --line";
        // As with --count, a leading zero is refused although it would convert to a valid number.
        for (const char* line : {"0", "-1", "x", "01", "1.5"})
            QTest::addRow("line \"%s\"", line) << explain + QStringList{"--line", line}
                                               << "--line must be a line number from 1 on";
        QTest::newRow("explain without class") << QStringList{"explain", "--slot", "Ear", "--line", "1"}
                                               << "explain needs --class";
        // rank accepts --json as an option, but not alone; the message therefore differs from that
        // for an unknown option.
        QTest::newRow("json for rank") << rank + QStringList{"--slot", "Ear", "--json"} << "rank takes --json only with --versus";
        QTest::newRow("class for check") << QStringList{"check", "--class", "Warrior"}
                                         << "unknown option --class for check";
        QTest::newRow("check with slot and file") << QStringList{"check", "--slot", "Ear", "--file", "x.txt"}
                                                  << "check takes at most one of --slot and --file";
    }
    void wrongArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, fault);
        const CliRun run = runOnFixtures(arguments);
        QCOMPARE(run.exitCode, 2);
        // A script that reads the output must not find half a result there, so message and usage
        // both go to standard error.
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains(fault.toUtf8()), run.err.constData());
        QVERIFY(run.err.contains("usage: mvcalc-cli rank"));
    }

    // Arguments that are well formed but lead to a file or folder that cannot be used: status 1,
    // and a message that names the path. The "@" in the expected message is replaced like that in
    // the arguments.
    void fileErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("bad formula file")
            << QStringList{"rank", "--class", "Warrior", "--slot", "Ear", "--data", "@/app", "--formulas", "@/bad.for"}
            << "@/bad.for, line 3: the line has no \"===\"";
        QTest::newRow("missing standard formula file")
            << QStringList{"report", "--class", "Warrior", "--race", "Human", "--count", "All", "--data", "@/nowhere"}
            << "@/nowhere/formula/standard.for";
        // The fixture folder holds slot files for Ear and Ring and none for Shield.
        QTest::newRow("missing slot file") << QStringList{"rank", "--class", "Warrior", "--slot", "Shield", "--data", "@/app"}
                                           << "@/app/itemdata/shield.txt";
        QTest::newRow("folder as slot file")
            << QStringList{"rank", "--class", "Warrior", "--file", "@/app/itemdata", "--data", "@/app"}
            << "@/app/itemdata";
        // Reading to the end of /dev/zero would not finish, so the tool has to look at the kind of
        // file before it reads. The next row asks the same of the formula file.
        QTest::newRow("endless device as slot file")
            << QStringList{"rank", "--class", "Warrior", "--file", "/dev/zero", "--data", "@/app"}
            << "/dev/zero: the file cannot be read (not a regular file)";
        QTest::newRow("device as formula file")
            << QStringList{"rank", "--class", "Warrior", "--slot", "Ear", "--data", "@/app", "--formulas", "/dev/urandom"}
            << "/dev/urandom: the file cannot be read (not a regular file)";
        // The data folder given here has no itemdata. It has no formula/standard.for either, so
        // --formulas names the file directly; otherwise the missing formulas would be reported and
        // the item folder not be reached.
        QTest::newRow("missing item folder")
            << QStringList{"report", "--class", "Warrior", "--race", "Human", "--count", "1", "--data", "@/app/formula",
                           "--formulas", "@/app/formula/standard.for"}
            << "The item folder @/app/formula/itemdata cannot be read.";
    }
    void fileErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliRun run = runOnFixtures(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        // replace changes the fetched copy of the message in place; the row itself keeps its "@".
        QVERIFY2(run.err.contains(message.replace(u'@', fixtures).toUtf8()), run.err.constData());
    }

    void reportWithUnreadableFileIsPrintedWhole()
    {
        QTemporaryDir folder;
        const QDir app(folder.path());
        copyFile(fixtures + "/app/formula/standard.for", app.filePath("formula/standard.for"));
        // This copy also creates itemdata, which has to exist before the link below can be made in
        // it.
        copyFile(fixtures + "/app/itemdata/ring.txt", app.filePath("itemdata/ring.txt"));
        // Reading this file fails even for root, unlike one without read permission.
        QVERIFY(QFile::link("/proc/self/mem", app.filePath("itemdata/bad.txt")));
        const CliRun run = runOnFixtures({"report", "--class", "Warrior", "--race", "Human", "--count", "All", "--data", app.path()});
        // The slot that cannot be read keeps its header with nothing under it, and the slots after
        // it are still printed. Unlike in fileErrors, output and status 1 come together.
        QCOMPARE(run.out, "BAD SLOT\n\nRING SLOT\n3 --- " + band + "\n\n");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(app.filePath("itemdata/bad.txt").toUtf8()), run.err.constData());
    }

    // explain: the breakdown of the chosen lines; the exit status 1 names what is not there.
    void explain_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QString>("err");

        const QStringList explain{"explain", "--class", "Warrior", "--data", "@/app"};
        // The amounts add up to the total: 50 - 6 + 99 = 143. The second row shows how the penalty
        // comes about: 12 pounds are 2 over the limit of 10, at -3 each.
        QTest::newRow("a line of a slot")
            << explain + QStringList{"--slot", "Ear", "--line", "2"} << 0
            << "@/app/itemdata/ear.txt:2: " + hoop + "\n"
               "Rated for Warrior with effect bonus:\n"
               "  STA                                5 × 10                                                                      +50\n"
               "  Penalty for each pound over limit  12 over the limit 10 by 2, 2 pounds × Penalty for each pound over limit -3   -6\n"
               "  Effect 3                           Glow, rating 3: Effect 3 +99                                                +99\n"
               "  Total                                                                                                          143  overweight\n"
            << QString();
        // Both lines named Amber Stud are explained, with a blank line between them. Columns count
        // from 1: "Amber Stud; " takes 12 characters, so STRR=5 starts at 13. The unknown key
        // brings no term at all. The second record is still rated at 2 × 20 = 40 although a
        // Warrior may not use it; a note says that the ranking leaves it out.
        QTest::newRow("every line of an item name, without effect bonus")
            << explain + QStringList{"--file", "@/typos.txt", "--item", "Amber Stud", "--no-effect"} << 0
            << QByteArray("@/typos.txt:1: Amber Stud; STRR=5; Wgt=1,5; Classes=All; Race=All; \n"
                          "Rated for Warrior without effect bonus:\n"
                          "  Wgt    \"1,5\" reads 1 within the limit 10  0\n"
                          "  Total                                     0\n"
                          "  column 13: STRR=5: no key that the rules read: did you mean \"STR=\"?\n"
                          "  column 21: Wgt=1,5: not a number: read as 1\n"
                          "\n"
                          "@/typos.txt:2: Amber Stud; STR=2; Effect=Haste; Classes=WRR, PAL; Race=All; \n"
                          "Rated for Warrior without effect bonus:\n"
                          "  (Warrior may not use it: the ranking leaves it out)\n"
                          "  STR     2 × 20                                            +40\n"
                          "  Wgt     0 (none given) within the limit 10                  0\n"
                          "  Effect  Haste, rating 0: no effect bonus in this ranking    0\n"
                          "  Total                                                      40\n"
                          "  column 20: Effect=Haste: no effect rating after a comma: no effect bonus\n"
                          "  column 34: Classes=WRR, PAL: no class token: WRR\n")
            << QString();
        // Item names are compared with regard to capitals, so "amber stud" does not find "Amber
        // Stud".
        QTest::newRow("no such item") << explain + QStringList{"--slot", "Ear", "--item", "amber stud"} << 1
                                      << QByteArray() << "@/app/itemdata/ear.txt holds no item named \"amber stud\"";
        // The message gives the number of lines there are, so that the user can see how far off
        // the request was.
        QTest::newRow("no such line") << explain + QStringList{"--slot", "Ear", "--line", "5"} << 1 << QByteArray()
                                      << "@/app/itemdata/ear.txt has no line 5 (it has 4)";
        QTest::newRow("missing file") << explain + QStringList{"--slot", "Shield", "--line", "1"} << 1 << QByteArray()
                                      << "@/app/itemdata/shield.txt";
    }
    void explain()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QString, err);
        const CliRun run = runOnFixtures(arguments);
        // The expected output names files by "@" too, since the fixture folder differs from one
        // machine to the next.
        QCOMPARE(run.out, QByteArray(out).replace('@', fixtures.toUtf8()));
        QVERIFY2(run.err.contains(err.replace(u'@', fixtures).toUtf8()), run.err.constData());
        QCOMPARE(run.exitCode, status);
    }

    void explainAsJson()
    {
        // Heavy Hoop lists PAL beside WAR, and its total for a Paladin is the same 143.
        const CliRun run = runOnFixtures({"explain", "--class", "Paladin", "--slot", "Ear", "--item", "Heavy Hoop", "--json",
                                "--data", "@/app"});
        QCOMPARE(run.exitCode, 0);
        // The JSON is a single line: its one newline is the last byte.
        QVERIFY(run.out.endsWith("}\n") && run.out.count('\n') == 1);
        const QJsonObject object = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(object.value("line").toInt(), 2);
        QCOMPARE(object.value("total").toInt(), 143);
        QCOMPARE(object.value("overweight").toBool(), true);
        QStringList kinds;
        double sum = 0;
        for (const QJsonValue term : object.value("terms").toArray()) {
            kinds << term.toObject().value("kind").toString();
            sum += term.toObject().value("amount").toDouble();
        }
        QCOMPARE(kinds, (QStringList{"stat", "overweight", "effect"}));
        // The amounts have to account for the whole total, here 50 - 6 + 99; a term left out of
        // the JSON would show as a difference.
        QCOMPARE(sum, 143.0);
        const QJsonObject stat = object.value("terms").toArray().first().toObject();
        QCOMPARE(stat.value("subject").toString(), "STA");
        QCOMPARE(stat.value("value").toString(), "5");
        // The weight is text with its sign, as the formula file writes it, whereas product is a
        // number.
        QCOMPARE(stat.value("weight").toString(), "+10");
        QCOMPARE(stat.value("product").toInt(), 50);
    }

    // Each term is named by the formula entry that gives its amount, as the formulas window labels it:
    // in explain and compare alike, in their JSON and in the first column of their tables.
    void subjectsAreTheFormulaLabels_data()
    {
        QTest::addColumn<QByteArray>("pieces");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("subject");

        QTest::newRow("stat") << QByteArray("STR=2; ") << "stat" << "STR";
        // The same key gives two subjects. 2 pounds lie within the limit of 10 and the term is
        // named Wgt; the 13 pounds of the next row exceed it, and the term takes the name of the
        // penalty.
        QTest::newRow("weight within the limit") << QByteArray("Wgt=2; ") << "overweight" << "Wgt";
        QTest::newRow("weight over the limit") << QByteArray("Wgt=13; ") << "overweight" << "Penalty for each pound over limit";
        QTest::newRow("effect bonus") << QByteArray("Effect=Glow, 2; ") << "effect" << "Effect 2";
        QTest::newRow("effect without a rating") << QByteArray("Effect=Glow; ") << "effect" << "Effect";
        QTest::newRow("Magic") << QByteArray("Magic; ") << "flag" << "Magic";
        QTest::newRow("No Drop") << QByteArray("No Drop; ") << "flag" << "No Drop";
        // -5 STR × 20 would give -100, so the rating is held at its lower bound, and that
        // correction is a term of its own.
        QTest::newRow("lower bound") << QByteArray("STR=-5; ") << "lowerBound" << "lower bound";
        // 5000 STA × 10 gives 50000, above 32767, the largest signed 16-bit number, so the clamp
        // appears as a term.
        QTest::newRow("16-bit clamp") << QByteArray("STA=5000; ") << "clamp" << "16-bit clamp";
    }
    void subjectsAreTheFormulaLabels()
    {
        QFETCH(QByteArray, pieces);
        QFETCH(QString, kind);
        QFETCH(QString, subject);

        const testsupport::FolderCopy app(testsupport::testData(u"app"_s));
        // Case carries the piece under test. Plain has nothing to rate and serves as the other
        // side for compare, which needs two items.
        QVERIFY(testsupport::writeBytes(app.path(u"itemdata/ring.txt"_s),
                                        "Case; " + pieces + "Classes=All; Race=All; \r\nPlain; Classes=All; Race=All; \r\n"));
        const QStringList explain{"explain", "--class", "Warrior", "--slot", "Ring", "--line", "1", "--data", app.root()};
        const QStringList compare{"compare", "--class", "Warrior", "--slot", "Ring", "--item", "Plain", "--item", "Case",
                                  "--data", app.root()};
        // The subject column is as wide as its longest subject, two blanks before the next column.
        const QByteArray rowStart = "  " + subject.toUtf8() + "  ";
        // The two blanks at the end of rowStart matter: without them the subject "Effect" would
        // also match a row that begins "Effect 2".
        const auto hasRow = [&rowStart](const QByteArray& table) {
            const QList<QByteArray> rows = table.split('\n');
            return std::any_of(rows.begin(), rows.end(), [&](const QByteArray& row) { return row.startsWith(rowStart); });
        };

        const CliRun explained = testsupport::runCli(explain + QStringList{"--json"});
        QCOMPARE(explained.exitCode, 0);
        QStringList subjects;
        for (const QJsonValue term : QJsonDocument::fromJson(explained.out).object().value("terms").toArray()) {
            if (term.toObject().value("kind").toString() == kind)
                subjects << term.toObject().value("subject").toString();
        }
        // Exactly one term of this kind is expected, so a doubled term fails as well as a wrongly
        // named one.
        QCOMPARE(subjects, QStringList{subject});
        const CliRun explainedTable = testsupport::runCli(explain);
        QVERIFY2(hasRow(explainedTable.out), explainedTable.out.constData());

        const CliRun compared = testsupport::runCli(compare + QStringList{"--json"});
        QCOMPARE(compared.exitCode, 0);
        subjects.clear();
        for (const QJsonValue term : QJsonDocument::fromJson(compared.out).object().value("terms").toArray())
            subjects << term.toObject().value("subject").toString();
        // The terms of compare are not filtered by kind, so others may stand beside the one looked
        // for; containing it is enough.
        QVERIFY2(subjects.contains(subject), qPrintable(subjects.join(u", "_s)));
        const CliRun comparedTable = testsupport::runCli(compare);
        QVERIFY2(hasRow(comparedTable.out), comparedTable.out.constData());
    }

    // Seen from outside: for every line of the edge pieces, no finding of explain --json contradicts
    // the terms of the same line, and findings name what the rating read.
    void explainedFindingsAgreeWithTheirTerms()
    {
        const QString edges = testsupport::edgePiecesFile();
        const int lineCount = int(testsupport::readBytes(edges).count('\n'));
        // Guards the loop below: with an empty or shortened file it would run few times or not at
        // all, and the test would pass without having looked at anything.
        QVERIFY(lineCount > 50);
        QMap<QString, QJsonObject> firstFindings;
        for (int line = 1; line <= lineCount; ++line) {
            // Neither --data nor --formulas is given, so the formulas come from the folder of the
            // tool. The tool is started once for each line, which makes this test slow to extend.
            const CliRun run = testsupport::runCli(
                {"explain", "--class", "Warrior", "--file", edges, "--line", QString::number(line), "--json"});
            QCOMPARE(run.exitCode, 0);
            const QJsonObject object = QJsonDocument::fromJson(run.out).object();
            const QJsonArray findings = object.value("findings").toArray();
            const QStringList contradictions =
                testsupport::findingContradictions(findings, object.value("terms").toArray());
            QVERIFY2(contradictions.isEmpty(),
                     qPrintable(object.value("record").toString() + QLatin1Char('\n') + contradictions.join(u'\n')));
            // The key is the record's text up to its first semicolon, the item name. Names have to
            // differ for the lookups below: insert replaces an earlier entry of the same name.
            if (!findings.isEmpty())
                firstFindings.insert(object.value("record").toString().section(u';', 0, 0), findings.first().toObject());
        }
        // An effect rating of 2.4 is read as 2 and still earns its bonus, while 3.5 earns none.
        const QJsonObject effect = firstFindings.value("Effect '2.4'");
        QCOMPARE(effect.value("readAs").toDouble(), 2.0);
        QCOMPARE(effect.value("effectBonus").toBool(), true);
        QCOMPARE(firstFindings.value("Effect '3.5'").value("effectBonus").toBool(), false);
        const QJsonObject misspelt = firstFindings.value("Misspelt class key");
        // isNull holds for a key that is there with the value null, not for a missing one, so this
        // also shows that the record was found. effectBonus, in contrast, must be absent, since
        // the finding is not about an effect.
        QVERIFY(misspelt.value("readAs").isNull());
        QVERIFY(!misspelt.contains("effectBonus"));
        // -32768 is the smallest signed 16-bit number; the value one below it is held there.
        QCOMPARE(firstFindings.value("Stat STR '-32769'").value("readAs").toDouble(), -32768.0);
    }

    // check: one finding a line, then the summary; 1 when there are findings or a file cannot be read.
    void check_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");

        QTest::newRow("a file with typos")
            << QStringList{"check", "--file", "@/typos.txt"} << 1
            << QByteArray("@/typos.txt:1: STRR=5: no key that the rules read: did you mean \"STR=\"?\n"
                          "@/typos.txt:1: Wgt=1,5: not a number: read as 1\n"
                          "@/typos.txt:2: Amber Stud: the item name of line 1 again: the worn set takes line 1 for "
                          "it, and a save of the item replaces both\n"
                          "@/typos.txt:2: Effect=Haste: no effect rating after a comma: no effect bonus\n"
                          "@/typos.txt:2: Classes=WRR, PAL: no class token: WRR\n"
                          "@/typos.txt:3: Magik: no key or flag that the rules read: did you mean \"Magic\"?\n"
                          "@/typos.txt:3: Classes=: missing: no class can use the item\n"
                          "7 findings in 3 records of 1 file\n");
        // Four records in the Ear file and two in the Ring file. With neither --slot nor --file,
        // check goes through the whole item folder.
        QTest::newRow("the item folder") << QStringList{"check", "--data", "@/app"} << 0
                                         << QByteArray("no findings in 6 records of 2 files\n");
        QTest::newRow("one slot") << QStringList{"check", "--slot", "Ring", "--data", "@/app"} << 0
                                  << QByteArray("no findings in 2 records of 1 file\n");
        // The counts belong to the data shipped with the program: adding or removing a record
        // there means changing this row too.
        QTest::newRow("the shipped data") << QStringList{"check", "--data", MVCALC_SHIPPED_DATA} << 0
                                          << QByteArray("no findings in 181 records of 15 files\n");
    }
    void check()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        const CliRun run = runOnFixtures(arguments);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, QByteArray(out).replace('@', fixtures.toUtf8()));
        QCOMPARE(run.exitCode, status);
    }

    void checkNamesWhatItCannotRead()
    {
        // The file that cannot be read still counts as one of the files, and the summary says
        // separately that it was not read. "no findings" alone would sound like success, so the
        // status is 1 all the same.
        const CliRun missing = runOnFixtures({"check", "--slot", "Shield", "--data", "@/app"});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains((fixtures + "/app/itemdata/shield.txt").toUtf8()), missing.err.constData());
        QCOMPARE(missing.out, "no findings in 0 records of 1 file; 1 file could not be read\n");
        const CliRun noFolder = runOnFixtures({"check", "--data", "@/nowhere"});
        QCOMPARE(noFolder.exitCode, 1);
        QVERIFY2(noFolder.err.contains("The item folder"), noFolder.err.constData());
    }

    // "%1" to "%9" in a file name, an item name or an effect name are printed as they stand, never
    // taken for the place of another text.
    void placeholdersInNamesStayThemselves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("printed");  // "{}" stands for the file's path

        // The shipped formulas with their first line made wrong. split cuts at the newline and
        // leaves each carriage return in place, so the new line has to bring its own.
        QList<QByteArray> formulaLines = testsupport::readBytes(MVCALC_SHIPPED_DATA "/formula/standard.for").split('\n');
        formulaLines[0] = "999===+20\r";
        const QByteArray badFormulas = formulaLines.join('\n');
        for (int digit = 1; digit <= 9; ++digit) {
            const QString mark = u'%' + QString::number(digit);
            // The next digit, with 1 after 9: for 4 it is %5, for 9 it is 9 % 9 + 1 = 1. With two
            // neighbouring marks in each name, a message that fills in its texts one after another
            // would put a later text into a name filled in earlier.
            const QString other = u'%' + QString::number(digit % 9 + 1);
            const QString name = u"x"_s + mark + u"y"_s + other + u".txt"_s;
            const QString record = u"Ring "_s + mark + u" of "_s + other + u"; STRR=5; Effect=Haste "_s + mark
                                   + u" of "_s + other + u", 2; Classes=All; Race=All; "_s;
            const QByteArray contents = record.toUtf8() + "\r\n";
            const QStringList explain{"explain", "--class", "Warrior", "--data", MVCALC_SHIPPED_DATA, "--file", "{}"};
            QTest::addRow("check, %s", qPrintable(mark))
                << name << contents << QStringList{"check", "--file", "{}"}
                << QStringList{"{}:1: STRR=5: no key that the rules read: did you mean \"STR=\"?\n"};
            // The two marks occur in the path, the item name and the effect name at once, and all
            // three have to come out unchanged.
            QTest::addRow("explain, %s", qPrintable(mark))
                << name << contents << explain + QStringList{"--line", "1"}
                << QStringList{u"{}:1: "_s + record + u'\n', u"Effect 2  Haste "_s + mark + u" of "_s + other
                                                                 + u", rating 2: Effect 2 +50"_s};
            QTest::addRow("explain, no such line, %s", qPrintable(mark))
                << name << contents << explain + QStringList{"--line", "2"} << QStringList{"{} has no line 2 (it has 1)"};
            // Here the file written is a formula file, not an item file; the tool stops at its
            // first line, before any ranking.
            QTest::addRow("formula file, %s", qPrintable(mark))
                << name << badFormulas << QStringList{"rank", "--class", "Warrior", "--slot", "Ear", "--formulas", "{}"}
                << QStringList{"{}, line 1: the index \"999\" is not between 0 and 234"};
        }
    }
    void placeholdersInNamesStayThemselves()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, printed);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        QVERIFY(testsupport::writeBytes(path, contents));
        // replaceInStrings changes the fetched list itself and returns it. "{}" is used in place
        // of "@" because the path lies in a temporary folder that the _data function cannot know.
        const CliRun run = testsupport::runCli(arguments.replaceInStrings(u"{}"_s, path));
        for (QString text : printed) {
            text.replace(u"{}"_s, path);
            // Depending on the row the text is a result or a message, so both streams are searched
            // together.
            const QByteArray both = run.out + run.err;
            QVERIFY2(both.contains(text.toUtf8()), both.constData());
        }
    }

    void pipeIsRefusedWithoutWaiting()
    {
        QTemporaryDir folder;
        const QString pipe = folder.filePath("ear.txt");
        // Opening a pipe for reading waits until somebody writes to it, and nobody does here. The
        // tool has to see from the kind of file that it must not open it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // runCli gives up on a tool that does not finish, and the process goes with it.
        const CliRun run = runOnFixtures({"rank", "--class", "Warrior", "--file", pipe, "--data", "@/app"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QByteArray(pipe.toUtf8() + ": the file cannot be read (not a regular file)")), run.err.constData());
    }

    void namesThatAreNotUtf8AreRead()
    {
        QTemporaryDir folder;
        const QDir app(folder.path());
        copyFile(fixtures + "/app/formula/standard.for", app.filePath("formula/standard.for"));
        // fopen does not create folders, and no copyFile has made this one.
        QVERIFY(app.mkdir("itemdata"));
        // The byte EF starts a longer sequence in UTF-8 and the n after it cannot continue one, so
        // the name is not valid UTF-8. It is put together as bytes and opened with fopen, since a
        // QString could not carry it to QFile.
        const QByteArray nativeName = QFile::encodeName(app.filePath("itemdata")) + "/r\xEFng.txt";
        FILE* file = std::fopen(nativeName.constData(), "wb");
        QVERIFY(file);
        std::fputs(band.constData(), file);
        std::fclose(file);

        // The shell hands over the name's bytes; QProcess would encode the argument as UTF-8.
        QProcess rank;
        // 357 is EF in octal; the doubled backslash leaves the escape for the shell's printf to
        // read. exec puts the tool in the shell's place, so the exit code and both streams are the
        // tool's own. After the script come $0, the tool, and $1, the folder.
        rank.start("/bin/sh", {"-c", "exec \"$0\" rank --class Warrior --data \"$1\" --file \"$1/itemdata/$(printf 'r\\357ng.txt')\"",
                               testsupport::cliProgram(), app.path()});
        QVERIFY(rank.waitForFinished(30000));
        QCOMPARE(rank.readAllStandardError(), QByteArray());
        QCOMPARE(rank.readAllStandardOutput(), "3 --- " + band + "\n");
        QCOMPARE(rank.exitCode(), 0);

        // Here the name is not given but met while listing the folder, a second way for its bytes
        // to get lost.
        const CliRun run = runOnFixtures({"report", "--class", "Warrior", "--race", "Human", "--count", "All", "--data", app.path()});
        QCOMPARE(run.err, QByteArray());
        // The header shows the byte that is no letter as U+FFFD.
        QCOMPARE(run.out, "R\xEF\xBF\xBDNG SLOT\n3 --- " + band + "\n\n");
        QCOMPARE(run.exitCode, 0);
        // QTemporaryDir cannot see the name to remove it.
        QCOMPARE(std::remove(nativeName.constData()), 0);
    }

    void dataFolderThatIsNotUtf8_data()
    {
        QTest::addColumn<QString>("command");   // "$0" is the tool, "$data" the folder
        QTest::addColumn<QByteArray>("out");

        QTest::newRow("rank") << "\"$0\" rank --class Warrior --slot Ring --data \"$data\"" << warriorRing;
        // Race Human leaves Plain Band alone; Anneau d'été is for Dark Elves.
        QTest::newRow("report") << "\"$0\" report --class Warrior --race Human --count All --data \"$data\""
                                << "RING SLOT\n3 --- " + band + "\n\n";
        // The output is thrown away, so this row rests on the empty standard error and on status
        // 0, which check gives when it could read the file and found nothing.
        QTest::newRow("check") << "\"$0\" check --slot Ring --data \"$data\" >/dev/null" << QByteArray();
        // Without --data the tool has to work out the folder from its own path, which contains the
        // odd byte.
        QTest::newRow("a portable copy in it") << "\"$data/mvcalc-cli\" rank --class Warrior --slot Ring" << warriorRing;
    }
    // The folder's name is taken by its bytes, from the command line and from the program's own path.
    void dataFolderThatIsNotUtf8()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, out);
        QTemporaryDir parent;
        // The path is built from bytes with std::filesystem, because QDir and QFile would have to
        // pass the name through a QString. The byte E9 at its end is no complete UTF-8 character.
        const std::filesystem::path data = QByteArray(QFile::encodeName(parent.path()) + "/caf\xE9").toStdString();
        std::filesystem::create_directories(data / "formula");
        std::filesystem::create_directories(data / "itemdata");
        std::filesystem::copy_file(QFile::encodeName(fixtures + "/app/formula/standard.for").toStdString(),
                                   data / "formula/standard.for");
        std::filesystem::copy_file(QFile::encodeName(fixtures + "/app/itemdata/ring.txt").toStdString(),
                                   data / "itemdata/ring.txt");
        std::filesystem::copy_file(QFile::encodeName(testsupport::cliProgram()).toStdString(), data / "mvcalc-cli");

        // The shell hands over the name's bytes; QProcess would encode the argument as UTF-8.
        QProcess run;
        // 351 is E9 in octal, so the shell arrives at the same folder name as the code above. The
        // command follows exec unquoted, as a part of the script, so that its own $0, $data and
        // redirection take effect.
        run.start("/bin/sh", {"-c", "data=\"$1/$(printf 'caf\\351')\"; exec " + command, testsupport::cliProgram(),
                              parent.path()});
        QVERIFY(run.waitForFinished(30000));
        const QByteArray err = run.readAllStandardError();
        QCOMPARE(err, QByteArray());
        QCOMPARE(run.readAllStandardOutput(), out);
        QCOMPARE(run.exitCode(), 0);
        // QTemporaryDir cannot see the name to remove it.
        std::filesystem::remove_all(data);
    }

    void explainKeepsTheFileEncoding_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("record");   // as it stands in the output
        // The format is just a marker: anything but "--json" leaves the arguments as they are.
        // Text output repeats the file's Latin-1 bytes, while JSON has to be UTF-8, so there the
        // same record is expected converted.
        QTest::newRow("text: the file's bytes") << "--line" << anneau;
        QTest::newRow("JSON: UTF-8") << "--json" << QString::fromLatin1(anneau).toUtf8();
    }
    void explainKeepsTheFileEncoding()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, record);
        QTemporaryDir folder;
        // The byte E9 followed by a t is not valid UTF-8, which makes the file a Latin-1 one.
        QVERIFY(testsupport::writeBytes(folder.filePath("ring.txt"), anneau + "\r\n"));
        QStringList arguments{"explain", "--class", "Warrior", "--data", "@/app", "--file", folder.filePath("ring.txt")};
        arguments << "--line" << "1";
        if (format == "--json")
            arguments << "--json";
        const CliRun run = runOnFixtures(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(record), run.out.constData());
    }

    // Each record has 1 STR and so rates 20 for a Warrior; what differs is the encoding, the mark
    // at the start and the line end, which is CR LF, CR or LF. The mark is not part of the first
    // item's name and does not appear in the output.
    void linesKeepTheirFileEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("out");

        const QByteArray ring = "K\xC3\xB6nigsring; STR=1; Classes=All; Race=All; ";
        const QByteArray latin1Ring = "K\xF6nigsring; STR=1; Classes=All; Race=All; ";
        // The carriage return is put in before the conversion, so that the line end is in UTF-16
        // as well.
        QString utf16 = QString::fromUtf8(ring + "\r");
        QTest::newRow("UTF-8") << ring + "\r\n" << "20 --- " + ring + "\n";
        QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + ring + "\r" << "20 --- " + ring + "\n";
        // The text is taken in the byte order of the machine, which agrees with the mark FF FE on
        // a little-endian one. Two bytes go to each unit. The output is UTF-8, not UTF-16.
        QTest::newRow("UTF-16 LE") << "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)
                                   << "20 --- " + ring + "\n";
        QTest::newRow("Latin-1") << latin1Ring + "\n" << "20 --- " + latin1Ring + "\n";
        // A mark does not settle the matter: F6 is not valid in UTF-8, so the record is read and
        // printed as Latin-1 in spite of it.
        QTest::newRow("UTF-8 mark, then Latin-1") << "\xEF\xBB\xBF" + latin1Ring + "\n"
                                                  << "20 --- " + latin1Ring + "\n";
        // Output is encoded a piece at a time, ASCII apart: letters far above Latin-1 after a long ASCII
        // start, and a pair where a piece of a very long line would end.
        const QByteArray dragon = "Ring of the Dragon \xE9\xBE\x8D \xF0\x9F\x90\x89; STR=1; Classes=All; Race=All; ";
        QTest::newRow("UTF-8 beyond Latin-1") << dragon + "\r\n" << "20 --- " + dragon + "\n";
        // In UTF-16 the é and the 65534 letters take 65535 units, so the dragon's pair lies on
        // units 65536 and 65537. A cut after 65536 units would separate its halves, and each half
        // alone cannot be encoded.
        const QByteArray longDragon = "\xC3\xA9" + QByteArray(65534, 'a') + "\xF0\x9F\x90\x89; STR=1; Classes=All; Race=All; ";
        QTest::newRow("UTF-8, a pair across pieces") << longDragon + "\r\n" << "20 --- " + longDragon + "\n";
        // 200000 letters outside ASCII, each of which has to come out as the one byte it was,
        // across several pieces.
        const QByteArray longLatin1 = QByteArray(200000, '\xF6') + "; STR=1; Classes=All; Race=All; ";
        QTest::newRow("Latin-1, longer than a piece") << longLatin1 + "\n" << "20 --- " + longLatin1 + "\n";
    }
    void linesKeepTheirFileEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, out);
        QTemporaryDir folder;
        QFile file(folder.filePath("ear.txt"));
        // Opened without the Text flag, so that no line end is changed on the way to the file.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing writes out what is still buffered; the tool, a process of its own, would
        // otherwise find an incomplete file.
        file.close();
        const CliRun run = runOnFixtures({"rank", "--class", "Warrior", "--file", file.fileName(), "--data", "@/app"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, out);
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(CliTest)
#include "tst_commands.moc"

/*
 * Runs the command-line tool as a separate process on a copy of the fixture folder and checks how
 * formula sets pass between their two forms, a file of numbered entries and a line of text. init
 * makes a new copy before each test function or data row, runHere points the tool at it, and
 * formulaFile builds the bytes a formula file must have. Commands that should work are checked by
 * their output and the files they leave; refused imports by snapshots of the folder before and
 * after. Exit status 1 stands for input or files that will not do, 2 for a wrong command line.
 */
#include "tests/support/cli_run.h"
#include "tests/support/test_data.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using testsupport::CliRun;

namespace {

// Two changes against the standard set. WAR.STR is entry 0 of a formula file and NoRent entry 233,
// so this line and formulaFile({{0, "+30"}, {233, "-40"}}) hold the same set, and the tests
// compare one with the other.
const QByteArray Raid = "(mvcalc-formulas 1 \"Raid\": WAR.STR=+30; NoRent=-40; )";
// Built from Raid, so it must stay below it: globals of one source file are initialised from top
// to bottom.
const QString RaidText = QString::fromLatin1(Raid);

// The standard formula file's lines with these entries changed.
QByteArray formulaFile(const QMap<int, QByteArray>& changed = {})
{
    // Entries are keyed by the index of their line, from 0: {{0, "+30"}} makes the first line
    // "0===+30\r\n" and copies the other 234.
    QByteArray bytes;
    // Split at '\n' alone, a line keeps a '\r' before it, which is why a changed line is given its
    // own "\r".
    const QList<QByteArray> lines = testsupport::readBytes(testsupport::testData("app/formula/standard.for")).split('\n');
    // The fixture must have at least 235 lines, as the list is indexed without a check; what
    // follows them is dropped.
    for (qsizetype index = 0; index < 235; ++index) {
        const QByteArray& line = lines[index];
        bytes += changed.contains(int(index)) ? QByteArray::number(index) + "===" + changed[int(index)] + "\r" : line;
        bytes += '\n';
    }
    return bytes;
}

} // namespace

// formulas export, import and show, and --formulas-line wherever --formulas is taken, on a copy of the
// fixture folder ("@" in an argument).
class FormulasCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls init before each data row as well, so a file that one row's command writes
        // is not there for the next.
        m_app = std::make_unique<testsupport::FolderCopy>(testsupport::testData("app"));
        // The same set as Raid, under a file name with a blank that differs from the name in the
        // line.
        QVERIFY(testsupport::writeBytes(m_app->path("formula/raid night.for"), formulaFile({{0, "+30"}, {233, "-40"}})));
    }

    void output_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");

        // The standard file differs from the standard set in nothing, so the line has no entries,
        // and it carries no name either.
        QTest::newRow("export the standard file") << QStringList{"formulas", "export"} << QByteArray("(mvcalc-formulas 1: )\n");
        QTest::newRow("export a file, named after it")
            << QStringList{"formulas", "export", "--formulas", "@/formula/raid night.for"}
            << QByteArray("(mvcalc-formulas 1 \"raid night\": WAR.STR=+30; NoRent=-40; )\n");
        // --name takes the place of the file's name. A percent sign begins an escape in a line, so
        // a literal one is written as %25.
        QTest::newRow("export under another name")
            << QStringList{"formulas", "export", "--formulas", "@/formula/raid night.for", "--name", "Solo 50%"}
            << QByteArray("(mvcalc-formulas 1 \"Solo 50%25\": WAR.STR=+30; NoRent=-40; )\n");
        // The line is picked out of the words around it and written again without them.
        QTest::newRow("export a line again") << QStringList{"formulas", "export", "--formulas-line", u"see: "_s + RaidText + u" ok"_s}
                                             << Raid + "\n";
        // STR=2 at +30 gives 60. Heavy Hoop has no STR and rates 143: STA 5 x 10 = 50, less 6 for
        // 2 pounds over the limit of 10 at -3 each, plus 99 for its effect.
        QTest::newRow("rank under a line")
            << QStringList{"rank", "--class", "Warrior", "--slot", "Ear", "--formulas-line", RaidText}
            << QByteArray("143 * --- Heavy Hoop; STA=5; Wgt=12; Effect=Glow, 3; Classes=WAR, PAL; Race=HUM; \n"
                          "60 --- Zeal Ring; STR=2; Wgt=0.1; Classes=WAR; Race=ELF; \n"
                          "60 --- Amber Stud; STR=2; Wgt=0.1; Classes=All; Race=All; \n");
        // Must give the ranking of the row above: the same set rates alike from a line and from a
        // file.
        QTest::newRow("rank under the same file")
            << QStringList{"rank", "--class", "Warrior", "--slot", "Ear", "--formulas", "@/formula/raid night.for"}
            << QByteArray("143 * --- Heavy Hoop; STA=5; Wgt=12; Effect=Glow, 3; Classes=WAR, PAL; Race=HUM; \n"
                          "60 --- Zeal Ring; STR=2; Wgt=0.1; Classes=WAR; Race=ELF; \n"
                          "60 --- Amber Stud; STR=2; Wgt=0.1; Classes=All; Race=All; \n");
    }

    void output()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        const CliRun run = runHere(arguments);
        // Compared first, since a failed comparison ends the function: the tool's own message then
        // shows in the report.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, out);
        QCOMPARE(run.exitCode, 0);
    }

    void showIsATable()
    {
        const CliRun run = runHere({"formulas", "show", "--formulas-line", RaidText});
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        // One header, 14 classes, 11 rows for values that belong to no class, and the empty piece
        // that split leaves after the last line end: 27.
        QCOMPARE(lines.size(), 1 + 14 + 11 + 1);
        QCOMPARE(lines[0], "\tSTR\tSTA\tAGI\tDEX\tINT\tWIS\tCHA\tWgt\tAC\tHP\tSvM\tSvC\tSvF\tSvP\tSvD\tMana");
        // WAR.STR from the line shows as +30, while the Monk row below has +20 in the same column.
        QCOMPARE(lines[1], "Warrior\t+30\t+10\t+13\t+7\t+1\t+1\t+1\t10\t+3\t+2\t+2\t+2\t+2\t+1\t+1\t0");
        QCOMPARE(lines[2], "Monk\t+20\t+10\t+13\t+7\t+1\t+1\t+1\t1\t+3\t+2\t+2\t+2\t+2\t+1\t+1\t0");
        QCOMPARE(lines[14], "Necromancer\t+2\t+1\t+10\t+3\t+20\t+1\t+2\t4\t+1\t0\t+2\t+2\t+2\t+1\t+1\t+2");
        // Index 15 is the first row after the header and the 14 classes; index 25 is the last one
        // before the empty piece.
        QCOMPARE(lines[15], "Effect 1\t+10");
        QCOMPARE(lines[18], "Weapons: Dam/Dly ratio (hidden)\t+10");
        QCOMPARE(lines[24], "No Rent\t-40");
        QCOMPARE(lines[25], "Penalty for each pound over limit\t-3");
    }

    void importWritesTheFileOnce()
    {
        const QString written = m_app->path("formula/Raid.for");
        // The line comes on standard input here, behind a line of other text that import has to
        // skip.
        CliRun run = runHere({"formulas", "import"}, "my set:\n" + Raid + "\n");
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, written.toUtf8() + "\n");
        QCOMPARE(run.exitCode, 0);
        // The written file is complete, with all 235 entries, and not just the two that the line
        // changes.
        QCOMPARE(testsupport::readBytes(written), formulaFile({{0, "+30"}, {233, "-40"}}));

        // Never over a file without --overwrite, that file in other letter case included.
        const QByteArray other = "(mvcalc-formulas 1: WAR.STR=+1; )";
        // The line in other carries no name, so --name has to give one. For RAID too, the message
        // names Raid.for, the file that is really there.
        for (const QString& name : {u"Raid"_s, u"RAID"_s}) {
            run = runHere({"formulas", "import", "--name", name, other});
            QCOMPARE(run.err, "mvcalc-cli: " + written.toUtf8() + " exists; give --overwrite to replace it\n");
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(testsupport::readBytes(written), formulaFile({{0, "+30"}, {233, "-40"}}));
        }
        run = runHere({"formulas", "import", "--overwrite", "--name", "RAID", other});
        QCOMPARE(run.exitCode, 0);
        // The new set replaces the old one whole and is not merged into it: NoRent, -40 before, is
        // back at its standard value.
        QCOMPARE(testsupport::readBytes(written), formulaFile({{0, "+1"}}));
        // No RAID.for has appeared beside Raid.for. entryList sorts by name and ignores case by
        // default, and a blank comes before a dot, which puts "raid night.for" first.
        QCOMPARE(QDir(m_app->path("formula")).entryList(QDir::Files),
                 (QStringList{"raid night.for", "Raid.for", "standard.for"}));

        // And back: the file gives the line it was made of.
        run = runHere({"formulas", "export", "--formulas", written});
        // The overwritten file kept its spelling, so the line says Raid although the import asked
        // for RAID.
        QCOMPARE(run.out, "(mvcalc-formulas 1 \"Raid\": WAR.STR=+1; )\n");
    }

    // A line given as the argument: standard input, a terminal or the input of the script's loop, is left
    // unread and open.
    void lineGivenLeavesStandardInput()
    {
        // QProcess is used directly, as the test has to hold the tool's standard input open while
        // it runs.
        QProcess import;
        import.start(testsupport::cliProgram(), {u"formulas"_s, u"import"_s, u"--data"_s, m_app->root(), RaidText});
        QVERIFY(import.waitForStarted());
        // 23 is the length of the text with its line end. The write channel is not closed
        // afterwards, so a tool that read to the end of its input would not finish.
        QCOMPARE(import.write("the script's next line\n"), 23);
        // After 60 seconds the wait returns false, and the test fails with this message instead of
        // hanging.
        QVERIFY2(import.waitForFinished(60'000), "the import waits for standard input to end");
        QCOMPARE(import.exitCode(), 0);
        QCOMPARE(testsupport::readBytes(m_app->path("formula/Raid.for")), formulaFile({{0, "+30"}, {233, "-40"}}));
    }

    // Imports of one name at once: one makes the file, every other finds it there, however they meet.
    void importsAtOnceReplaceNothing()
    {
        const QString written = m_app->path("formula/Race.for");
        // A QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> imports;
        // Eight processes are started before the first is waited for, so that they can overlap.
        // Each gives STR another value, 1 to 8, by which the file tells who made it.
        for (int number = 1; number <= 8; ++number) {
            imports.push_back(std::make_unique<QProcess>());
            imports.back()->start(testsupport::cliProgram(),
                                  {u"formulas"_s, u"import"_s, u"--data"_s, m_app->root(),
                                   u"(mvcalc-formulas 1 \"Race\": WAR.STR=%1; )"_s.arg(number)});
        }
        // The imports are numbered from 1, which leaves 0 to mean that none has succeeded yet.
        int madeBy = 0;
        for (qsizetype number = 1; number <= qsizetype(imports.size()); ++number) {
            QProcess& import = *imports[size_t(number - 1)];
            QVERIFY(import.waitForFinished(60'000));
            if (import.exitCode() == 0) {
                // A second success would find madeBy set and fail here.
                QCOMPARE(madeBy, 0);
                madeBy = int(number);
            } else {
                QCOMPARE(import.readAllStandardError(),
                         "mvcalc-cli: " + written.toUtf8() + " exists; give --overwrite to replace it\n");
            }
        }
        // If all eight had been refused, the loop would still pass, so one success is asked for
        // here.
        QVERIFY(madeBy > 0);
        // The file must be whole and hold the winner's value: if the third import made it, its
        // first line is "0===3".
        QCOMPARE(testsupport::readBytes(written), formulaFile({{0, QByteArray::number(madeBy)}}));
    }

    // Nothing is written when the line or its name will not do.
    void importRefuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");

        // Positions count from 1: the text up to the blank before WAR takes 24 characters and
        // "WAR.STR=" eight more, so the percent sign is character 33.
        QTest::newRow("bad line") << QStringList{"formulas", "import", "(mvcalc-formulas 1 \"x\": WAR.STR=%G; )"}
                                  << QByteArray() << 1 << QByteArray("mvcalc-cli: a bad escape at character 33: %G\n");
        QTest::newRow("bad line on standard input") << QStringList{"formulas", "import"} << QByteArray("(mvcalc-formulas 2: )")
                                                    << 1 << QByteArray("mvcalc-cli: written by a newer version (2) at character 18: 2\n");
        QTest::newRow("nothing on standard input") << QStringList{"formulas", "import"} << QByteArray() << 1
                                                   << QByteArray("mvcalc-cli: no \"(mvcalc-formulas\" in the text at character 1: \n");
        QTest::newRow("line without a name") << QStringList{"formulas", "import", "(mvcalc-formulas 1: )"} << QByteArray() << 1
                                             << QByteArray("mvcalc-cli: the line names no formula set: give the file's name with --name\n");
        // A name that cannot be a file name ends with 1 when the line brings it and with 2 when
        // --name gives it, as in the next row.
        QTest::newRow("line's name leaves the folder")
            << QStringList{"formulas", "import", "(mvcalc-formulas 1 \"../up\": )"} << QByteArray() << 1
            << QByteArray("mvcalc-cli: the line's name \"../up\" cannot be a file name: Please use a formula file name without / \\ : characters\n");
        QTest::newRow("--name leaves the folder") << QStringList{"formulas", "import", "--name", "a:b", RaidText} << QByteArray() << 2
                                                  << QByteArray("mvcalc-cli: Please use a formula file name without / \\ : characters\n");
        // A value of nothing but blanks counts as no value.
        QTest::newRow("--name of blanks") << QStringList{"formulas", "import", "--name", "  ", RaidText} << QByteArray() << 2
                                          << QByteArray("mvcalc-cli: --name needs a value\n");
        QTest::newRow("two lines") << QStringList{"formulas", "import", RaidText, RaidText} << QByteArray() << 2
                                   << "mvcalc-cli: unexpected argument \"" + Raid + "\"\n";
    }

    void importRefuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        // Taken after init has written its file, so that any difference found later comes from the
        // command.
        const auto before = testsupport::snapshot(m_app->root());
        const CliRun run = runHere(arguments, input);
        QCOMPARE(run.out, QByteArray());
        // Just the first line is compared, as more may follow it. Without a line end indexOf gives
        // -1, left(0) is empty, and the comparison fails.
        QCOMPARE(run.err.left(run.err.indexOf('\n') + 1), err);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(testsupport::snapshot(m_app->root()), before);
    }

    void formulaLineErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");

        // The rows that use this give x as the formula file, which need not exist: the clash of
        // the two options is what gets reported.
        const QByteArray both = "takes at most one of --formulas and --formulas-line\n";
        QTest::newRow("rank with both") << QStringList{"rank", "--class", "Warrior", "--slot", "Ear", "--formulas", "x",
                                                       "--formulas-line", RaidText}
                                        << 2 << "mvcalc-cli: rank " + both;
        QTest::newRow("show with both") << QStringList{"formulas", "show", "--formulas-line", RaidText, "--formulas", "x"}
                                        << 2 << "mvcalc-cli: formulas show " + both;
        // 29 is the length of the whole argument, which lacks the closing "; )"; the position is
        // that of the line's start.
        QTest::newRow("worn, bad line") << QStringList{"worn", "--class", "Warrior", "--formulas-line", "(mvcalc-formulas 1: WAR.STR=1"}
                                        << 1 << QByteArray("mvcalc-cli: the line is cut off after 29 characters at character 1: (mvcalc-formulas 1: WAR.STR=1\n");
        QTest::newRow("report, bad line")
            << QStringList{"report", "--class", "Warrior", "--race", "Human", "--count", "1", "--formulas-line", "(mvcalc-formulas 1: X=1; )"}
            << 1 << QByteArray("mvcalc-cli: an unknown key at character 21: X=1\n");
        QTest::newRow("export, bad file") << QStringList{"formulas", "export", "--formulas", "@/none.for"} << 1
                                          << QByteArray("mvcalc-cli: @/none.for: the file cannot be read");
        // Entry 1 is WAR.STA, and its 1,001 characters are one more than a line holds.
        // formulaLineErrors writes the file.
        QTest::newRow("export of a set the line cannot carry")
            << QStringList{"formulas", "export", "--formulas", "@/formula/long.for"} << 1
            << QByteArray("mvcalc-cli: The entry WAR.STA (Warrior STA) is longer than 1,000 characters, more than a line holds.\n");
        QTest::newRow("no subcommand") << QStringList{"formulas"} << 2 << QByteArray("mvcalc-cli: formulas needs export, import or show\n");
        QTest::newRow("unknown subcommand") << QStringList{"formulas", "list"} << 2
                                            << QByteArray("mvcalc-cli: unknown command \"formulas list\" (formulas export, import or show)\n");
        QTest::newRow("--overwrite is for import") << QStringList{"formulas", "export", "--overwrite"} << 2
                                                   << QByteArray("mvcalc-cli: unknown option --overwrite for formulas export\n");
    }

    void formulaLineErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        // runHere puts the same path for "@" in the arguments, so the message and the argument
        // name one file.
        err.replace('@', m_app->root().toUtf8());
        QVERIFY(testsupport::writeBytes(m_app->path("formula/long.for"), formulaFile({{1, QByteArray(1001, '1')}})));
        const CliRun run = runHere(arguments);
        QCOMPARE(run.out, QByteArray());
        // The start is enough, as a message may go on after it, for example with why a file cannot
        // be read.
        QVERIFY2(run.err.startsWith(err), run.err.constData());
        QCOMPARE(run.exitCode, exitCode);
    }

private:
    // Runs the tool on the copy: "@" stands for its folder, which is the data folder too.
    CliRun runHere(QStringList arguments, const QByteArray& input = {}) const
    {
        // This reaches formula lines too, so a test's line cannot hold an "@" of its own.
        for (QString& argument : arguments)
            argument.replace(u'@', m_app->root());
        // first() needs a list that is not empty: a call has to name a command.
        const QString command = arguments.first();
        // A bare "formulas" is run without --data, so that nothing stands where its subcommand is
        // missing.
        if (command != u"formulas"_s || arguments.size() > 1)
            arguments << u"--data"_s << m_app->root();
        return testsupport::runCli(arguments, testsupport::cliProgram(), input);
    }

    // Null until init first runs; each new copy takes the place of the one before.
    std::unique_ptr<testsupport::FolderCopy> m_app;
};

// Runs the tests without a GUI application. The .moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(FormulasCommandsTest)
#include "tst_formulas_commands.moc"

/*
 * Runs rank on the Ear slot for a Warrior with a second, reference formula set and checks how the
 * two rankings are set side by side, as text and as JSON. rankEar builds the common command line,
 * and strongStrFile writes the reference file into a temporary folder, which the caller must keep
 * until the tool has run. In the results A is the reference set and B the standard one that orders
 * the lines. The error rows expect nothing on stdout, with status 2 for a wrong command line and 1
 * for formulas that do not read.
 */
#include "tests/support/cli_run.h"
#include "tests/support/test_data.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString fixtures = testsupport::testData();

// The items as rank prints them, with the blank after the last semicolon; with a reference a tab
// follows directly.
const QByteArray amber = "Amber Stud; STR=2; Wgt=0.1; Classes=All; Race=All; ";
const QByteArray hoop = "Heavy Hoop; STA=5; Wgt=12; Effect=Glow, 3; Classes=WAR, PAL; Race=HUM; ";
const QByteArray zeal = "Zeal Ring; STR=2; Wgt=0.1; Classes=WAR; Race=ELF; ";

// The standard formula file with the Warrior's STR at +80, so that both STR items rate 160 there.
QString strongStrFile(const QTemporaryDir& folder)
{
    QFile standard(fixtures + "/app/formula/standard.for");
    if (!standard.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = standard.readAll();
    // The first replacement is for a fixture with "\r\n" line ends, the second for one with "\n".
    text.replace("0===+20\r\n", "0===+80\r\n");
    text.replace("0===+20\n", "0===+80\n");
    const QString path = folder.filePath(u"strong.for"_s);
    QFile file(path);
    // A short write counts as a failure too, which the empty path tells the caller. On return the
    // file is closed, so its text is written out before the tool reads it.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

QStringList rankEar(const QStringList& more)
{
    // more goes last, so that a row can end the command line with an option that lacks its value.
    return QStringList{u"rank"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--data"_s, fixtures + u"/app"_s}
           + more;
}

} // namespace

class VersusCommandTest : public QObject {
    Q_OBJECT

private slots:
    // The ranked lines under the standard set, each with its rank and rating under the reference set,
    // from a formula file or a formula line.
    void rankedLinesWithTheirReference_data()
    {
        QTest::addColumn<bool>("asLine");
        QTest::newRow("file") << false;
        QTest::newRow("line") << true;
    }
    void rankedLinesWithTheirReference()
    {
        QFETCH(bool, asLine);
        QTemporaryDir folder;
        const QString reference = strongStrFile(folder);
        QVERIFY(!reference.isEmpty());
        // The line names just the entry that differs from the standard set, and must give the same
        // output as the whole file.
        const testsupport::CliRun run = testsupport::runCli(
            rankEar(asLine ? QStringList{u"--versus-line"_s, u"(mvcalc-formulas 1: WAR.STR=+80; )"_s}
                           : QStringList{u"--versus"_s, reference}));
        QCOMPARE(run.err, QByteArray());
        // Heavy Hoop has no STR and keeps 143. The STR=2 items go from 2 x 20 = 40 to 2 x 80 = 160
        // and pass it. The move is the reference rank less the printed one: 3 - 1 = +2 for Heavy
        // Hoop, 1 - 2 = -1 for Zeal Ring.
        QCOMPARE(run.out, "143 * --- " + hoop + "\t(A: #3 143, move +2)\n40 --- " + zeal
                              + "\t(A: #1 160, move -1)\n40 --- " + amber + "\t(A: #2 160, move -1)\n");
        QCOMPARE(run.exitCode, 0);
    }

    void json()
    {
        QTemporaryDir folder;
        const QString reference = strongStrFile(folder);
        const testsupport::CliRun run = testsupport::runCli(rankEar({u"--versus"_s, reference, u"--json"_s}));
        QCOMPARE(run.exitCode, 0);
        // trimmed takes off the last line end, which would otherwise give a fourth, empty piece.
        // Each line is a JSON document of its own.
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(first, (QJsonObject{{u"item"_s, u"Heavy Hoop"_s}, {u"line"_s, 2}, {u"rankA"_s, 3}, {u"rankB"_s, 1},
                                     {u"ratingA"_s, 143}, {u"ratingB"_s, 143}, {u"difference"_s, 0}, {u"move"_s, 2}}));
        const QJsonObject last = QJsonDocument::fromJson(lines[2]).object();
        // The difference is ratingB less ratingA: 40 - 160 = -120.
        QCOMPARE(last[u"difference"_s].toInt(), -120);
        QCOMPARE(last[u"move"_s].toInt(), -1);
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");

        QTest::newRow("json without a reference") << QStringList{u"--json"_s} << 2
                                                  << QByteArray("rank takes --json only with --versus");
        QTest::newRow("versus without a file") << QStringList{u"--versus"_s} << 2 << QByteArray("--versus needs a value");
        // The clash of the options is reported, although x would not read as a formula line
        // either.
        QTest::newRow("a file and a line") << QStringList{u"--versus"_s, u"a.for"_s, u"--versus-line"_s, u"x"_s} << 2
                                           << QByteArray("rank takes at most one of --versus and --versus-line");
        QTest::newRow("a line that does not read")
            << QStringList{u"--versus-line"_s, u"(mvcalc-formulas 1: WAR.STRR=+80; )"_s} << 1
            << QByteArray("unknown key at character 21: WAR.STRR=+80");
        QTest::newRow("a reference that does not read")
            << QStringList{u"--versus"_s, fixtures + u"/bad.for"_s} << 1
            << (fixtures + u"/bad.for, line 3: the line has no \"===\""_s).toUtf8();
    }
    void errors()
    {
        QFETCH(QStringList, more);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        const testsupport::CliRun run = testsupport::runCli(rankEar(more));
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains(message), run.err.constData());
    }
};

QTEST_GUILESS_MAIN(VersusCommandTest)
#include "tst_versus_command.moc"

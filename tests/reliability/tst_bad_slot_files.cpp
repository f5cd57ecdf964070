// Slot files as users' editors, copies and cut-off disks leave them: every one is listed without a
// crash, and a save into it keeps every line that was there, byte for byte.
#include "core/formula_set.h"
#include "core/item_record.h"
#include "rating/rating.h"
#include "rating/slot_list.h"
#include "reliability_support.h"

#include <QtTest>

#include <QRandomGenerator>

#include <algorithm>

using namespace mv;
using namespace reliability;
using namespace Qt::StringLiterals;

namespace {

const QByteArray GoodRecords = "Garnet Band; STR=3; Classes=All; Race=All; \r\nOnyx Band; HP=10; Classes=WAR; Race=HUM; \r\n";
const QString SavedRecord = u"Reliability Ring; AC=1; Classes=All; Race=All; "_s;

QByteArray garbage(qsizetype size)
{
    QRandomGenerator random(42);
    QByteArray bytes(size, Qt::Uninitialized);
    std::generate(bytes.begin(), bytes.end(), [&random] { return char(random.bounded(256)); });
    return bytes;
}

// A file's lines as bytes: split at LF, one CR before it dropped, empty lines left out.
QList<QByteArray> nonEmptyLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

QList<QByteArray> sortedBytes(QList<QByteArray> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

qsizetype lineCount(const QByteArray& output) { return output.count('\n'); }

const CharacterClass& warrior() { return *vocabulary::classByName(u"Warrior"); }

} // namespace

class BadSlotFileTest : public QObject {
    Q_OBJECT

private slots:
    void listedAndKeptOnSave_data();
    void listedAndKeptOnSave();
    void millionLines();
    void oddStatValues_data();
    void oddStatValues();
};

void BadSlotFileTest::listedAndKeptOnSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("usable");   // records a Warrior may use

    QTest::newRow("binary garbage around two records") << garbage(65536) + '\n' + GoodRecords + garbage(65536) << 2;
    QTest::newRow("NUL bytes") << QByteArray("Jade\0 Band; STR=3\0; Classes=All; Race=All; \r\n\0\0\0\r\n", 47) + GoodRecords << 3;
    QTest::newRow("invalid UTF-8") << "Broken \xC3\x28 Band; STR=1; Classes=All; Race=All; \r\n" + GoodRecords << 3;
    QTest::newRow("Latin-1 text") << "\xC9p\xE9" "e Band; STR=1; Classes=WAR; Race=All; \r\n" + GoodRecords << 3;
    QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + GoodRecords << 2;
    QTest::newRow("CR-only line ends make one line") << QByteArray(GoodRecords).replace("\r\n", "\r") << 1;
    QTest::newRow("a line of 10 MB")
        << "Long Band; STR=1; Classes=All; Race=All; " + QByteArray(10 * 1024 * 1024, 'x') + "\r\n" + GoodRecords << 3;
    QTest::newRow("empty, blank and bare lines") << "\r\n\n   \r\nno semicolon here\r\n" + GoodRecords + "\r\n" << 2;
    QTest::newRow("cut off in the middle of a record") << GoodRecords + "Half Band; STR=4; Clas" << 2;
}

void BadSlotFileTest::listedAndKeptOnSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, usable);
    AppFolder app;
    QVERIFY(app.isValid());
    const QString path = slotFilePath(app.root(), 0);
    QVERIFY(writeBytes(path, bytes));

    // Listed as the slot list lists it, each line loaded into the editor as a click loads it.
    const Result<RankedSlot> ranked = rankSlotFile(path, warrior(), designTimeFormulas(), true);
    QVERIFY(ranked.ok());
    QCOMPARE(ranked.value().count(), usable);
    const ClassFormulas formulas = ClassFormulas::read(designTimeFormulas(), warrior().number);
    for (qsizetype index = 0; index < ranked.value().count(); ++index)
        QVERIFY(!editorRating(draftFromRankedLine(ranked.value().rankedLine(index)), formulas).isEmpty());

    const CliRun cli = runCli({u"rank"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--data"_s, app.root()});
    QCOMPARE(cli.exitCode, 0);
    QCOMPARE(lineCount(cli.out), usable);

    // A save keeps every other line byte for byte; only empty lines go.
    const Result<MergeOutcome> saved = mergeRecordIntoFile(path, SavedRecord, recordName(SavedRecord).toString(), [] { return true; });
    QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error().message()));
    const QByteArray after = readBytes(path);
    QVERIFY(after.endsWith("\r\n"));
    QCOMPARE(sortedBytes(nonEmptyLines(after)), sortedBytes(nonEmptyLines(bytes) << SavedRecord.toLatin1()));
}

void BadSlotFileTest::millionLines()
{
    constexpr int lines = 1000000;
    AppFolder app;
    QVERIFY(app.isValid());
    const QString path = slotFilePath(app.root(), 0);
    QByteArray bytes;
    bytes.reserve(lines * 48);
    for (int number = 0; number < lines; ++number)
        bytes += "Item " + QByteArray::number(number) + "; STR=" + QByteArray::number(number % 97) + "; Classes=WAR; Race=All; \r\n";
    QVERIFY(writeBytes(path, bytes));

    const Result<RankedSlot> ranked = rankSlotFile(path, warrior(), designTimeFormulas(), true);
    QVERIFY(ranked.ok());
    QCOMPARE(ranked.value().count(), lines);
    QCOMPARE(ranked.value().rankedLine(0).left(9), u"1920 --- "_s);

    const CliRun cli = runCli({u"rank"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--data"_s, app.root()});
    QCOMPARE(cli.exitCode, 0);
    QCOMPARE(lineCount(cli.out), lines);

    QVERIFY(mergeRecordIntoFile(path, SavedRecord, recordName(SavedRecord).toString(), [] { return true; }).ok());
    const QByteArray after = readBytes(path);
    QCOMPARE(after.size(), bytes.size() + SavedRecord.size() + 2);
    QCOMPARE(lineCount(after), lines + 1);
}

void BadSlotFileTest::oddStatValues_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("rankedRating");   // as the slot list shows it, marker included
    QTest::addColumn<QString>("editorRating");

    // Warrior: STR weighs +20, the weight limit is 10, a pound over it costs -3, effect 1 adds +10.
    QTest::newRow("STR beyond 16 bits") << u"STR=99999999999999999999"_s << u"32767"_s << u"32767"_s;
    QTest::newRow("STR far below") << u"STR=-99999999999999999999"_s << u"0"_s << u"-32768"_s;
    QTest::newRow("STR -0") << u"STR=-0"_s << u"0"_s << u"0"_s;
    QTest::newRow("STR 1e5 reads 1") << u"STR=1e5"_s << u"20"_s << u"20"_s;
    QTest::newRow("STR + 5 reads 5") << u"STR=+ 5"_s << u"100"_s << u"100"_s;
    QTest::newRow("STR without a number") << u"STR=abc"_s << u"0"_s << u"0"_s;
    QTest::newRow("weight beyond 16 bits") << u"Wgt=99999999999999999999"_s << u"0 *"_s << u"-32768"_s;
    QTest::newRow("weight 1e5 reads 1") << u"Wgt=1e5"_s << u"0"_s << u"0"_s;
    QTest::newRow("effect rating beyond 16 bits") << u"Effect=Haste, 99999999999999999999"_s << u"0"_s << u"0"_s;
    QTest::newRow("effect rating 1e5 reads 1") << u"Effect=Haste, 1e5"_s << u"10"_s << u"10"_s;
}

void BadSlotFileTest::oddStatValues()
{
    QFETCH(QString, part);
    QFETCH(QString, rankedRating);
    QFETCH(QString, editorRating);
    AppFolder app;
    QVERIFY(app.isValid());
    const QString path = slotFilePath(app.root(), 0);
    const QString record = u"Odd Band; %1; Classes=All; Race=All; "_s.arg(part);
    QVERIFY(writeBytes(path, record.toUtf8() + "\r\n"));

    const Result<RankedSlot> ranked = rankSlotFile(path, warrior(), designTimeFormulas(), true);
    QVERIFY(ranked.ok());
    QCOMPARE(ranked.value().count(), 1);
    const QString rankedLine = ranked.value().rankedLine(0);
    QCOMPARE(rankedLine, rankedRating + u" --- "_s + record);
    const ClassFormulas formulas = ClassFormulas::read(designTimeFormulas(), warrior().number);
    QCOMPARE(mv::editorRating(draftFromRankedLine(rankedLine), formulas), editorRating);

    const CliRun cli = runCli({u"rank"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--data"_s, app.root()});
    QCOMPARE(cli.exitCode, 0);
    QCOMPARE(QString::fromUtf8(cli.out), rankedLine + u'\n');
}

QTEST_GUILESS_MAIN(BadSlotFileTest)
#include "tst_bad_slot_files.moc"

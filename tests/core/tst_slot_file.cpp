/*
 * Checks how one item record is merged into a slot file, first on lines in memory and then on
 * files on disk. A slot ending in _data builds a table of rows, and its partner runs once for each
 * row and fetches the columns by name, so names and types must agree in both. Tests on disk work
 * in a fresh temporary folder and compare the returned result, the file's bytes and what the
 * folder holds afterwards. Several expectations are one sorted list adapted by index, so a change
 * to its order shifts them together.
 */
#include "core/native_files.h"
#include "core/record_view.h"
#include "core/slot_file.h"

#include "tests/support/test_data.h"
#include "tests/support/test_files.h"

#include <QTest>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

// STR=5 tells this record from the STR=1 and STR=2 records of the same name in the expected lists,
// so a replaced line can be told from a kept one.
const QString NewMight = u"Ring of Might; STR=5; Classes=All; Race=All; "_s;

// Builds the bytes a saved file should have, without a byte-order mark: {"a", "b"} gives a CR LF b
// CR LF. The result of encode is dereferenced directly, so the lines must be text that the
// encoding can hold.
QByteArray crlfLines(const QStringList& lines, Encoding encoding = Encoding::Utf8)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += *encode(line, encoding) + "\r\n";
    return bytes;
}

// The unsorted fixture after every "Ring of Might" line has become the new record.
const QStringList UnsortedWithNewMight{
    "   ",
    "Amber Ring; Classes=WAR; Race=HUM; ",
    "amber Ring; Classes=WAR; Race=HUM; ",
    NewMight,
    NewMight,
    "Torch",
    "Zeal Band; STR=1; Classes=All; Race=All; ",
};

} // namespace

class RecordMergeTest : public QObject {
    Q_OBJECT

private slots:
    void recordLineOrder_data();
    void recordLineOrder();
    void mergesLines_data();
    void mergesLines();
    void mergesIntoFile_data();
    void mergesIntoFile();
    void refusesToWrite_data();
    void refusesToWrite();
    void unreadableFileIsAnError();
};

void RecordMergeTest::recordLineOrder_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("less");

    // In exact order "B" (0x42) would come before "a" (0x61), so this row holds only when letter
    // case is ignored.
    QTest::newRow("letter case ignored") << "apple; " << "Banana; " << true;
    QTest::newRow("exact order breaks ties") << "Ring; " << "ring; " << true;
    QTest::newRow("exact order breaks ties, reversed") << "ring; " << "Ring; " << false;
    // Neither of two equal lines may be less than the other, as a sort needs a strict order.
    QTest::newRow("equal lines") << "Ring; " << "Ring; " << false;
    // The underscore is 0x5F, between "C" (0x43) and "c" (0x63), so the expected order needs
    // letters compared in their lower-case form.
    QTest::newRow("underscore before letters") << "AB_; " << "ABC; " << true;
    QTest::newRow("blank before letters") << "Ring ; " << "Ringa; " << true;
    QTest::newRow("shorter first") << "Ring" << "Ring of Might; " << true;
    QTest::newRow("folded beyond ASCII") << u"\u00C4rmel b"_s << u"\u00E4rmel c"_s << true;
    // U+1D504 is stored as the surrogates D835 DD04. Compared by UTF-16 unit, D835 would come
    // before FFFD, so the order has to go by code point.
    QTest::newRow("code points beyond U+FFFF last") << u"\uFFFD"_s << u"\U0001D504"_s << true;
}

void RecordMergeTest::recordLineOrder()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, less);
    QCOMPARE(recordLineLess(left, right), less);
}

void RecordMergeTest::mergesLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<bool>("addIfNew");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("matched");

    const QByteArray unsorted = readBytes(testData("unsorted_slot.txt"));
    const QString newTorch = u"Torch; Classes=All; Race=All; "_s;
    // The lists are derived step by step: index 3 and 4 get the two old Might records back, index
    // 5 the new Torch. Putting the bare "Torch" back then gives the fixture merely sorted.
    QStringList torchReplaced = UnsortedWithNewMight;
    torchReplaced.replace(3, "Ring of Might; STR=1; Classes=All; Race=All; ");
    torchReplaced.replace(4, "Ring of Might; STR=2; Classes=All; Race=All; ");
    torchReplaced.replace(5, newTorch);
    QStringList noMatch = torchReplaced;
    noMatch.replace(5, "Torch");
    QStringList otherCase = noMatch;
    const QString lowerMight = u"ring of might; Classes=All; Race=All; "_s;
    // Index 3 is before both stored Might records: with letter case ignored the names tie, and
    // "Classes" sorts before "STR".
    otherCase.insert(3, lowerMight);

    QTest::newRow("every matching line replaced, all sorted")
        << unsorted << NewMight << "Ring of Might" << false << UnsortedWithNewMight << true;
    QTest::newRow("line without semicolon is its own name")
        << unsorted << newTorch << "Torch" << false << torchReplaced << true;
    // The lines come back sorted even when nothing matched and nothing was added.
    QTest::newRow("no match and not added") << unsorted << lowerMight << "ring of might" << false << noMatch << false;
    // Names are matched with letter case, unlike the sorting, so "ring of might" does not replace
    // "Ring of Might" and joins as a further line.
    QTest::newRow("name in other letter case added beside")
        << unsorted << lowerMight << "ring of might" << true << otherCase << false;
    // "beta" belongs before "Gamma" although "b" (0x62) is above "G" (0x47) in exact order.
    QTest::newRow("new record joins at its place")
        << QByteArray("Alpha; \r\nGamma; \r\n") << u"beta; "_s << "beta" << true
        << QStringList{"Alpha; ", "beta; ", "Gamma; "} << false;
    QTest::newRow("empty file") << QByteArray() << NewMight << "Ring of Might" << true << QStringList{NewMight}
                                << false;
    // A line's name ends at its first semicolon, here "Ring", which is not the name "Ring;x" asked
    // for. The record is therefore added beside its identical twin, and matched stays false.
    QTest::newRow("name holding a semicolon never matches")
        << QByteArray("Ring;x; Classes=All; Race=All; \r\n") << u"Ring;x; Classes=All; Race=All; "_s << "Ring;x"
        << true << QStringList{"Ring;x; Classes=All; Race=All; ", "Ring;x; Classes=All; Race=All; "} << false;
}

void RecordMergeTest::mergesLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, record);
    QFETCH(QString, itemName);
    QFETCH(bool, addIfNew);
    QFETCH(QStringList, lines);
    QFETCH(bool, matched);
    const MergedLines merged = mergeRecord(TextLines::fromBytes(file).value(), record, itemName, addIfNew);
    QCOMPARE(merged.lines, lines);
    QCOMPARE(merged.matched, matched);
}

void RecordMergeTest::mergesIntoFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("after");   // the file's bytes afterwards

    const QByteArray unsorted = readBytes(testData("unsorted_slot.txt"));
    const QByteArray latin1 = readBytes(testData("latin1_slot.txt"));
    const QString opal = u"Opal Ring; Classes=All; Race=All; "_s;
    QStringList withOpal = UnsortedWithNewMight;
    withOpal.replace(3, "Ring of Might; STR=1; Classes=All; Race=All; ");
    withOpal.replace(4, "Ring of Might; STR=2; Classes=All; Race=All; ");
    // Opal goes after the two Amber lines and before the Might records, at index 3.
    withOpal.insert(3, opal);
    const QString dagger = u"Dolch der K\u00F6nigin; STR=3; Classes=ROG; Race=HUM; "_s;
    const QString glowingBand = u"Band; Effect=Gl\u00FChen, 1; Classes=All; Race=All; "_s;

    // The callback would answer no here, yet the file is written: a stored item must be replaced
    // without consulting it.
    QTest::newRow("stored item replaced without asking")
        << true << unsorted << NewMight << "Ring of Might" << false << false << true << crlfLines(UnsortedWithNewMight);
    QTest::newRow("new item agreed") << true << unsorted << opal << "Opal Ring" << true << true << true
                                     << crlfLines(withOpal);
    // Declining leaves the original bytes, so not even the sorting reaches the file.
    QTest::newRow("new item declined") << true << unsorted << opal << "Opal Ring" << false << true << false << unsorted;
    QTest::newRow("empty file, new item agreed") << true << QByteArray() << opal << "Opal Ring" << true << true
                                                 << true << crlfLines({opal});
    QTest::newRow("missing file created when agreed") << false << QByteArray() << dagger << "Dolch der K\u00F6nigin"
                                                      << true << true << true << crlfLines({dagger});
    // With no file before or after, the runner skips the byte comparison and the last column is
    // not used.
    QTest::newRow("missing file declined") << false << QByteArray() << dagger << "Dolch der K\u00F6nigin" << false
                                           << true << false << QByteArray();
    QTest::newRow("Latin-1 file stays Latin-1")
        << true << latin1 << glowingBand << "Band" << false << false << true
        << crlfLines({glowingBand, dagger}, Encoding::Latin1);
}

void RecordMergeTest::mergesIntoFile()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, initial);
    QFETCH(QString, record);
    QFETCH(QString, itemName);
    QFETCH(bool, agree);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("ring.txt");
    if (exists)
        QVERIFY(writeBytes(path, initial));

    int questions = 0;
    // Counting the calls shows both that a new item is asked about exactly once and that a stored
    // one is not asked about. Declined is a successful result, so the merge must not return an
    // error for it.
    const Result<MergeOutcome> merged = mergeRecordIntoFile(path, record, itemName, [&] {
        ++questions;
        return agree;
    });
    QVERIFY2(merged, merged ? "" : qPrintable(merged.error().message()));
    QCOMPARE(merged.value(), written ? MergeOutcome::Written : MergeOutcome::Declined);
    QCOMPARE(questions, asked ? 1 : 0);
    QCOMPARE(nameExists(path), exists || written);
    if (exists || written)
        QCOMPARE(readBytes(path), after);
    // A single file, or none after a declined creation, shows that no additional file was left in
    // the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), exists || written ? 1 : 0);
}

void RecordMergeTest::refusesToWrite_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QFileDevice::Permissions>("permissions");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("reason");

    const QFileDevice::Permissions readOnly(QFileDevice::ReadOwner);
    const QFileDevice::Permissions writable(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTest::newRow("read-only file") << "unsorted_slot.txt" << readOnly << NewMight << "the file is read-only";
    // U+0141 is above U+00FF, the last character Latin-1 has. The merge must fail rather than
    // substitute a character or change the file's encoding.
    QTest::newRow("character Latin-1 cannot hold")
        << "latin1_slot.txt" << writable << u"Band; Effect=\u0141una, 1; Classes=All; Race=All; "_s
        << u"the file is kept in Latin-1, which cannot hold the character \"\u0141\""_s;
}

void RecordMergeTest::refusesToWrite()
{
    QFETCH(QString, fixtureName);
    QFETCH(QFileDevice::Permissions, permissions);
    QFETCH(QString, record);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("ring.txt");
    const QByteArray initial = readBytes(testData(fixtureName));
    QVERIFY(writeBytes(path, initial));
    // The permissions come after the contents, as the read-only row would otherwise stop the
    // test's own write.
    QVERIFY(QFile::setPermissions(path, permissions));

    const QString itemName = recordName(record).toString();
    // The callback agrees, so a refusal cannot come from a declined question.
    const Result<MergeOutcome> merged = mergeRecordIntoFile(path, record, itemName, [] { return true; });
    QVERIFY(!merged);
    QCOMPARE(merged.error().message(), path + ": " + reason);
    QCOMPARE(readBytes(path), initial);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ring.txt"});
}

void RecordMergeTest::unreadableFileIsAnError()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ring.txt");
    // A folder takes the file's name. Unlike a missing file, which may be created after a
    // question, a name that exists but cannot be read has to end in an error.
    QVERIFY(QDir(dir.path()).mkdir("ring.txt"));

    bool asked = false;
    const Result<MergeOutcome> merged = mergeRecordIntoFile(path, NewMight, "Ring of Might", [&] {
        asked = true;
        return true;
    });
    QVERIFY(!merged);
    QVERIFY2(merged.error().message().startsWith(path + ": the file cannot be read ("),
             qPrintable(merged.error().message()));
    // The read has to fail before the user is asked about anything.
    QVERIFY(!asked);
    QVERIFY(QFileInfo(path).isDir());
}

QTEST_APPLESS_MAIN(RecordMergeTest)
#include "tst_slot_file.moc"

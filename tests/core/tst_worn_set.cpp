/*
 * Checks how a character's worn items are read from a text file, changed and written back.
 * Expected files are given as bytes, since line ends, encodings and stray lines are part of what
 * is tested. readWornSet only reads; changeWornSet reads the file itself, passes the set to a
 * callback, here mostly wearItem or takeOffItem, and writes unless the callback returns a refusal.
 * A refusal comes back inside a successful result, whereas a held lock or an unwritable path gives
 * a failed one. The rules for places are also tested on a WornSet in memory.
 */
#include "core/worn_set.h"
#include "core/app_folder.h"
#include "core/file_lock.h"
#include "tests/support/test_files.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace mv;

namespace {

// Slot numbers, used as indexes into WornSet::items; they must agree with the order of
// vocabulary::itemSlots(), from which described takes the captions.
constexpr int Ear = 0;
constexpr int Neck = 1;
constexpr int Ring = 4;

// The slot of each entry and its items, "Ear=A|B; Neck=C", for comparisons that show the whole set.
QString described(const WornSet& worn)
{
    QStringList entries;
    for (int slot = 0; slot < FileSlotCount; ++slot) {
        // Empty slots are left out, so an empty set gives an empty text.
        if (!worn.inSlot(slot).isEmpty())
            entries << vocabulary::itemSlots()[size_t(slot)].caption + u'=' + worn.inSlot(slot).join(u'|');
    }
    return entries.join(u"; "_s);
}

// Returning no refusal lets changeWornSet go on to write, so this tests the rewriting alone.
const WornChange unchanged = [](WornSet&) { return std::optional<QString>(); };

} // namespace

class WornSetTest : public QObject {
    Q_OBJECT

private slots:
    // A hand-edited file is read line by line; a change that leaves every entry as it is writes the file
    // back as it stood, and one with a byte-order mark whole in its encoding.
    void readAndRewrite_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QByteArray>("rewritten");

        // Blanks around a caption are dropped for the lookup, yet the line goes back with them.
        // The entries come out in slot order, not in file order.
        QTest::newRow("entries in any order, captions in any case")
            << QByteArray("ring=Band\nNECK=Torc\n Ear =Stud\r\n")
            << u"Ear=Stud; Neck=Torc; Ring=Band"_s << QStringList()
            << QByteArray("ring=Band\nNECK=Torc\n Ear =Stud\r\n");
        // A lone CR ends a line. The second line splits at its first "=", which gives the item
        // A=B, and the blank after "b stud" belongs to the name.
        QTest::newRow("places in line order, names exactly as written")
            << QByteArray("Ear=b stud \rEar=A=B\r") << u"Ear=b stud |A=B"_s << QStringList()
            << QByteArray("Ear=b stud \rEar=A=B\r");
        QTest::newRow("unreadable lines kept where they stand")
            << QByteArray("no separator\nElbow=Pad\nNeck=Torc\nNeck=Chain\nEar=\nEar=Stud\nEar=Stud\n\nEar=Hoop")
            << u"Ear=Stud|Hoop; Neck=Torc"_s
            << QStringList{u"line 1: it has no \"=\""_s, u"line 2: \"Elbow\" is no slot"_s,
                           u"line 4: Neck has 1 place(s), taken by earlier lines"_s, u"line 5: it names no item"_s,
                           u"line 7: Stud is worn in Ear already"_s}
            << QByteArray("no separator\nElbow=Pad\nNeck=Torc\nNeck=Chain\nEar=\nEar=Stud\nEar=Stud\n\nEar=Hoop");
        QTest::newRow("a third line for a paired slot")
            << QByteArray("Ring=A\nRing=B\nRing=C\n") << u"Ring=A|B"_s
            << QStringList{u"line 3: Ring has 2 place(s), taken by earlier lines"_s}
            << QByteArray("Ring=A\nRing=B\nRing=C\n");
        // The length is given because the text holds NULs, and the literal is split because the E
        // would otherwise be read as a digit of \xfe. The LF comes back as CR LF, two bytes more:
        // 14 become 16.
        QTest::newRow("UTF-16 with its mark, read and rewritten whole")
            << QByteArray("\xff\xfe" "E\0a\0r\0=\0\xe9\0\n\0", 14) << u"Ear=é"_s << QStringList()
            << QByteArray("\xff\xfe" "E\0a\0r\0=\0\xe9\0\r\0\n\0", 16);
        // Without a mark the encoding is chosen line by line: the first is valid UTF-8, the second
        // is not and is read as Latin-1.
        QTest::newRow("a UTF-8 name and a Latin-1 note, each read as it is")
            << QByteArray("Neck=Coll\xc3\xa9\nnote: coll\xe9\n") << u"Neck=Collé"_s
            << QStringList{u"line 2: it has no \"=\""_s} << QByteArray("Neck=Coll\xc3\xa9\nnote: coll\xe9\n");
        QTest::newRow("Latin-1")
            << QByteArray("Neck=Coll\xe9\n") << u"Neck=Collé"_s << QStringList() << QByteArray("Neck=Coll\xe9\n");
        // With a mark the file is written whole, so here too the LF turns into CR LF.
        QTest::newRow("UTF-8 mark is no part of the first caption, and stays")
            << QByteArray("\xef\xbb\xbf" "Ear=Stud\n") << u"Ear=Stud"_s << QStringList()
            << QByteArray("\xef\xbb\xbf" "Ear=Stud\r\n");
    }
    void readAndRewrite()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, entries);
        QFETCH(QStringList, reasons);
        QFETCH(QByteArray, rewritten);

        QTemporaryDir folder;
        const QString path = folder.filePath(u"worn/warrior.txt"_s);
        QVERIFY(QDir().mkpath(folder.filePath(u"worn"_s)));
        QVERIFY(testsupport::writeBytes(path, file));
        const Result<WornSet> read = readWornSet(path);
        QVERIFY(read);
        QCOMPARE(described(read.value()), entries);
        QStringList found;
        for (const UnreadWornLine& unread : read.value().unread)
            found << u"line %1: %2"_s.arg(QString::number(unread.line), unread.reason);
        QCOMPARE(found, reasons);

        // Goes through the same reading and writing as a real change, on the file just read.
        const Result<WornChangeOutcome> changed = changeWornSet(path, unchanged);
        QVERIFY(changed);
        QCOMPARE(testsupport::readBytes(path), rewritten);
        // What was rewritten reads as it was read.
        QCOMPARE(described(readWornSet(path).value()), entries);
    }

    // A change rewrites only what it changes: every other line keeps its bytes and its place, a changed
    // entry stays where it stood, a new one follows its slot's last line; new lines are UTF-8 and end as
    // the first line does. What the change reports is what the rewritten file reads as.
    void changeKeepsOtherLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("change");   // "wear <slot> <item> [<replaced>]" or "off <slot> <item>"
        QTest::addColumn<QByteArray>("rewritten");
        QTest::addColumn<QString>("reported");  // the set, then every kept line that took a place

        QTest::newRow("a wear beside a UTF-8 name and a Latin-1 note")
            << QByteArray("Ear=Caf\xc3\xa9 Stud\nnote: coll\xe9\n") << u"wear Neck Torc\u00e9"_s
            << QByteArray("Ear=Caf\xc3\xa9 Stud\nnote: coll\xe9\nNeck=Torc\xc3\xa9\n")
            << u"Ear=Café Stud; Neck=Torcé"_s;
        // Only the first line goes; the note's byte E9, which is no UTF-8, must not be converted
        // on the way.
        QTest::newRow("a take-off leaves the other lines as they were")
            << QByteArray("ring=A\r\nnote \xe9\r\nRing=B\r\n") << u"off Ring A"_s
            << QByteArray("note \xe9\r\nRing=B\r\n") << u"Ring=B"_s;
        QTest::newRow("a replaced entry where it stood")
            << QByteArray("Ring=A\nRing=B\n# x\n") << u"wear Ring C A"_s << QByteArray("Ring=C\nRing=B\n# x\n")
            << u"Ring=C|B"_s;
        // No replaced item is named, as the slot has one place. The new line takes the caption
        // from the table and drops the blanks, but keeps the LF.
        QTest::newRow("a one-place slot's item replaced where it stood")
            << QByteArray("neck = Torc\nEar=A\n") << u"wear Neck Chain"_s << QByteArray("Neck=Chain\nEar=A\n")
            << u"Ear=A; Neck=Chain"_s;
        // "Ear=" names no item but still counts as a line of its slot, so the new entry goes below
        // it and not below "Ear=A".
        QTest::newRow("a new entry after its slot's last line")
            << QByteArray("Ear=A\nNeck=T\nEar=\n# end\n") << u"wear Ear B"_s
            << QByteArray("Ear=A\nNeck=T\nEar=\nEar=B\n# end\n") << u"Ear=A|B; Neck=T"_s;
        // Without the added CR LF the new entry would run on in the same line as "Ring=A".
        QTest::newRow("a last line without a line end gets the first line's")
            << QByteArray("Neck=T\r\nRing=A") << u"wear Ear B"_s << QByteArray("Neck=T\r\nRing=A\r\nEar=B\r\n")
            << u"Ear=B; Neck=T; Ring=A"_s;
        // There is no line end to copy here, so CR LF is the default.
        QTest::newRow("a single line without an end: CR LF")
            << QByteArray("Neck=T") << u"wear Ear B"_s << QByteArray("Neck=T\r\nEar=B\r\n") << u"Ear=B; Neck=T"_s;
        // The 16 bytes of the rewritten first line are followed by 8 characters of two bytes each,
        // 32 in all.
        QTest::newRow("UTF-16 with its mark, rewritten whole")
            << QByteArray("\xff\xfe" "E\0a\0r\0=\0\xe9\0\n\0", 14) << u"wear Neck T"_s
            << QByteArray("\xff\xfe" "E\0a\0r\0=\0\xe9\0\r\0\n\0N\0e\0c\0k\0=\0T\0\r\0\n\0", 32)
            << u"Ear=é; Neck=T"_s;
        // Chain was over the limit of one place while Torc stood above it. With that line gone it
        // is read as worn, and its number is the one in the rewritten file: 1, not 2.
        QTest::newRow("a kept line takes the freed place, and is named")
            << QByteArray("Neck=Torc\nNeck=Chain\n") << u"off Neck Torc"_s << QByteArray("Neck=Chain\n")
            << u"Neck=Chain; Neck now holds Chain, from line 1"_s;
        QTest::newRow("the same ring twice: taken off, it is still worn")
            << QByteArray("Ring=A\nRing=B\nRing=A\n") << u"off Ring A"_s << QByteArray("Ring=B\nRing=A\n")
            << u"Ring=B|A; Ring now holds A, from line 2"_s;
        // A lone CR before an empty line's LF would make one line end of the two: the CR gets its LF.
        QTest::newRow("a replaced entry with a lone CR keeps the empty line after it")
            << QByteArray("Neck=Torc\rEar=A\n\nRing=B\r") << u"wear Ear C A"_s
            << QByteArray("Neck=Torc\rEar=C\r\n\nRing=B\r") << u"Ear=C; Neck=Torc; Ring=B"_s;
        // Here the line before the removed one ends in the lone CR, so that line, otherwise
        // untouched, gets the LF.
        QTest::newRow("a take-off after a lone CR keeps the empty line")
            << QByteArray("Neck=Torc\rEar=A\n\nRing=B\r") << u"off Ear A"_s
            << QByteArray("Neck=Torc\r\n\nRing=B\r") << u"Neck=Torc; Ring=B"_s;
        // Read whole as Latin-1 while a line is no UTF-8; once that line goes the file reads as UTF-8, and
        // the ring's line names another item.
        QTest::newRow("a UTF-8 mark and a Latin-1 line, the line taken off")
            << QByteArray("\xef\xbb\xbfRing=B\xc3\xa5g\r\nNeck=Coll\xe9\r\n") << u"off Neck Coll\u00e9"_s
            << QByteArray("\xef\xbb\xbfRing=B\xc3\xa5g\r\n") << u"Ring=B\u00e5g; Ring now holds B\u00e5g, from line 1"_s;
    }
    void changeKeepsOtherLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, change);
        QFETCH(QByteArray, rewritten);
        QFETCH(QString, reported);

        QTemporaryDir folder;
        const QString path = folder.filePath(u"warrior.txt"_s);
        QVERIFY(testsupport::writeBytes(path, file));
        // Splitting at blanks means that the items in these rows must be single words.
        const QStringList words = change.split(u' ');
        // The pointer is used unchecked, so a row must name a caption that has a file slot.
        const int slot = vocabulary::fileSlotByCaption(words[1])->number;
        const Result<WornChangeOutcome> changed = changeWornSet(path, [&](WornSet& worn) {
            return words[0] == u"wear"
                       ? wearItem(worn, slot, words[2], words.size() > 3 ? std::optional<QString>(words[3]) : std::nullopt)
                       : takeOffItem(worn, slot, words[2]);
        });
        QVERIFY(changed);
        // A refusal would leave the file as it was, and the comparison of bytes below would then
        // fail without showing why.
        QVERIFY(!changed.value().refusal);
        QCOMPARE(testsupport::readBytes(path), rewritten);
        // Each kept line that took a place adds a sentence after the set, so a row without one
        // also checks that none is reported.
        QStringList told{described(changed.value().worn)};
        for (const TakenPlace& taken : changed.value().taken)
            told << takenPlaceText(taken);
        QCOMPARE(told.join(u"; "_s), reported);
        // Reads the file anew, so the reported set is held against what is really on disk.
        QCOMPARE(described(readWornSet(path).value()), described(changed.value().worn));
    }

    void missingFileAndFolder()
    {
        QTemporaryDir folder;
        const QString path = wornSetPath(folder.path(), *vocabulary::classByName(u"Shadowknight"));
        QCOMPARE(path, folder.filePath(u"worn/shadowknight.txt"_s));
        const Result<WornSet> read = readWornSet(path);
        // A missing file is no error but an empty set.
        QVERIFY(read);
        QCOMPARE(described(read.value()), QString());
        // The first change makes the folder.
        const Result<WornChangeOutcome> changed =
            changeWornSet(path, [](WornSet& worn) { return wearItem(worn, Neck, u"Torc"_s, std::nullopt); });
        QVERIFY(changed);
        // A new file has no first line to follow, so its lines end in CR LF.
        QCOMPARE(testsupport::readBytes(path), QByteArray("Neck=Torc\r\n"));
    }

    // Wearing fills a free place, replaces the single item of a one-place slot, and in a full pair
    // replaces only the item named.
    void wear_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("worn");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("result");

        QTest::newRow("free place of a pair") << Ear << QStringList() << u"A"_s << QString() << u"Ear=A"_s;
        QTest::newRow("second place of a pair") << Ear << QStringList{u"A"_s} << u"B"_s << QString() << u"Ear=A|B"_s;
        // With two candidates the callee does not choose; the refusal names both so that the
        // caller can ask.
        QTest::newRow("full pair without a choice")
            << Ear << QStringList{u"A"_s, u"B"_s} << u"C"_s << QString()
            << u"refused: both places of Ear are taken (A and B): name the one to replace"_s;
        // The new item takes the index of the old one: C replaces B at the second place and A
        // stays first.
        QTest::newRow("full pair, the second replaced keeps its place")
            << Ring << QStringList{u"A"_s, u"B"_s} << u"C"_s << u"B"_s << u"Ring=A|C"_s;
        QTest::newRow("full pair, the first replaced")
            << Ring << QStringList{u"A"_s, u"B"_s} << u"C"_s << u"A"_s << u"Ring=C|B"_s;
        QTest::newRow("replacing what is not worn")
            << Ring << QStringList{u"A"_s, u"B"_s} << u"C"_s << u"D"_s << u"refused: D is not worn in Ring"_s;
        QTest::newRow("one place taken is replaced") << Neck << QStringList{u"A"_s} << u"B"_s << QString() << u"Neck=B"_s;
        QTest::newRow("worn already") << Ear << QStringList{u"A"_s} << u"A"_s << QString()
                                      << u"refused: A is worn in Ear already"_s;
        // Item names are compared exactly, unlike captions, so A and a are two items and fill both
        // places.
        QTest::newRow("names differ in letter case") << Ear << QStringList{u"A"_s} << u"a"_s << QString() << u"Ear=A|a"_s;
        QTest::newRow("a line without a name") << Ear << QStringList() << QString() << QString()
                                               << u"refused: a line without an item name cannot be worn"_s;
        // Its entry would be two lines, the second another slot's.
        QTest::newRow("a name holding a line break")
            << Neck << QStringList() << u"Torc\r\nHead=Crown"_s << QString()
            << u"refused: an item name holding a line break cannot be worn"_s;
        QTest::newRow("a name holding a lone CR") << Neck << QStringList() << u"Torc\rHead=Crown"_s << QString()
                                                  << u"refused: an item name holding a line break cannot be worn"_s;
    }
    void wear()
    {
        QFETCH(int, slot);
        QFETCH(QStringList, worn);
        QFETCH(QString, item);
        QFETCH(QString, replace);
        QFETCH(QString, result);

        WornSet set;
        // Fills the slot directly, so that the starting state does not depend on reading a file.
        set.items[size_t(slot)] = worn;
        // An empty cell in the table stands for no choice, which wearItem expects as an empty
        // optional.
        const std::optional<QString> refusal =
            wearItem(set, slot, item, replace.isEmpty() ? std::nullopt : std::optional<QString>(replace));
        // A row that expects a refusal compares the text alone; the set is not looked at then.
        QCOMPARE(refusal ? u"refused: "_s + *refusal : described(set), result);
    }

    void takeOff()
    {
        WornSet set;
        set.items[Ear] = QStringList{u"A"_s, u"B"_s};
        // The refused call comes first on the same set, so the last comparison would also show if
        // it had removed B.
        QCOMPARE(takeOffItem(set, Ear, u"C"_s), std::optional<QString>(u"C is not worn in Ear"_s));
        QCOMPARE(takeOffItem(set, Ear, u"A"_s), std::nullopt);
        // The item left moves up to the first place; no gap remains.
        QCOMPARE(described(set), u"Ear=B"_s);
    }

    // A refused change writes nothing, not even the rewritten form of a hand-edited file.
    void refusalWritesNothing()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"warrior.txt"_s);
        // Written with a lower-case caption and a stray line, so that a tidied rewrite would show
        // in the bytes.
        const QByteArray file("ear=A\nstray\n");
        QVERIFY(testsupport::writeBytes(path, file));
        const Result<WornChangeOutcome> changed =
            changeWornSet(path, [](WornSet& worn) { return takeOffItem(worn, Ear, u"B"_s); });
        QVERIFY(changed);
        // The call itself succeeded; callers have to look at the refusal separately, as a check of
        // the result alone would pass.
        QVERIFY(changed.value().refusal);
        QCOMPARE(testsupport::readBytes(path), file);
    }

    // The change is made on the file as it is under the lock, not on what was read before.
    void changeReadsUnderTheLock()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"warrior.txt"_s);
        QVERIFY(testsupport::writeBytes(path, "Neck=Torc\n"));
        const Result<WornSet> before = readWornSet(path);
        // Stands for another save between the reading and the change. If the set in before were
        // the basis, the Ring line would be lost.
        QVERIFY(testsupport::writeBytes(path, "Neck=Torc\nRing=Band\n"));
        const Result<WornChangeOutcome> changed =
            changeWornSet(path, [](WornSet& worn) { return wearItem(worn, Ear, u"Stud"_s, std::nullopt); });
        QVERIFY(changed);
        QCOMPARE(testsupport::readBytes(path), QByteArray("Neck=Torc\nRing=Band\nEar=Stud\n"));
        // The set read earlier is a copy of its own and does not follow the file.
        QCOMPARE(described(before.value()), u"Neck=Torc"_s);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::newRow("lock held by another save") << u"lock"_s;
        QTest::newRow("folder cannot be written") << u"read-only"_s;
        QTest::newRow("file is a folder") << u"folder"_s;
    }
    void failures()
    {
        QFETCH(QString, setUp);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"warrior.txt"_s);
        QVERIFY(testsupport::writeBytes(path, "Neck=Torc\n"));
        // Declared outside the branch so that a lock taken there is still held while changeWornSet
        // runs.
        std::optional<Result<FileLock>> lock;
        if (setUp == u"lock"_s) {
            lock.emplace(FileLock::take(path, 0));
            QVERIFY(lock->ok());
        } else if (setUp == u"read-only"_s) {
            // Root is not bound by the permission bits, so the change would succeed and the row
            // would fail.
            if (geteuid() == 0)
                QSKIP("root writes into a read-only folder");
            // Read and search rights stay, so the file can still be read; what fails is making a
            // new file in the folder.
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // The file must go first, since a folder cannot be made under a name in use.
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        }
        const Result<WornChangeOutcome> changed =
            changeWornSet(path, [](WornSet& worn) { return wearItem(worn, Ear, u"Stud"_s, std::nullopt); });
        // Restored before the checks, because a failing one leaves the function at once and
        // QTemporaryDir could then not empty the folder.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!changed);
        // The message has to name the file, so that the user learns which one could not be saved.
        QVERIFY2(changed.error().message().contains(path), qPrintable(changed.error().message()));
        // After a failure the old content must be there unharmed. In the folder case there is no
        // file left to compare.
        if (setUp != u"folder"_s)
            QCOMPARE(testsupport::readBytes(path), QByteArray("Neck=Torc\n"));
    }
};

QTEST_GUILESS_MAIN(WornSetTest)
#include "tst_worn_set.moc"

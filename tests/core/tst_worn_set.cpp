#include "core/worn_set.h"
#include "core/app_folder.h"
#include "core/file_lock.h"
#include "tests/support/test_files.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace mv;

namespace {

constexpr int Ear = 0;
constexpr int Neck = 1;
constexpr int Ring = 4;

// The slot of each entry and its items, "Ear=A|B; Neck=C", for comparisons that show the whole set.
QString described(const WornSet& worn)
{
    QStringList entries;
    for (int slot = 0; slot < FileSlotCount; ++slot) {
        if (!worn.inSlot(slot).isEmpty())
            entries << vocabulary::itemSlots()[size_t(slot)].caption + u'=' + worn.inSlot(slot).join(u'|');
    }
    return entries.join(u"; "_s);
}

const WornChange unchanged = [](WornSet&) { return std::optional<QString>(); };

} // namespace

class WornSetTest : public QObject {
    Q_OBJECT

private slots:
    // A hand-edited file is read line by line and rewritten in slot order, UTF-8 with CR LF, every
    // line that names no place kept at the end as it stood.
    void readAndRewrite_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QByteArray>("rewritten");

        QTest::newRow("slot order, captions in any case")
            << QByteArray("ring=Band\nNECK=Torc\n Ear =Stud\r\n")
            << u"Ear=Stud; Neck=Torc; Ring=Band"_s << QStringList()
            << QByteArray("Ear=Stud\r\nNeck=Torc\r\nRing=Band\r\n");
        QTest::newRow("places in line order, names exactly as written")
            << QByteArray("Ear=b stud \rEar=A=B\r") << u"Ear=b stud |A=B"_s << QStringList()
            << QByteArray("Ear=b stud \r\nEar=A=B\r\n");
        QTest::newRow("unreadable lines kept at the end")
            << QByteArray("no separator\nElbow=Pad\nNeck=Torc\nNeck=Chain\nEar=\nEar=Stud\nEar=Stud\n\nEar=Hoop")
            << u"Ear=Stud|Hoop; Neck=Torc"_s
            << QStringList{u"line 1: it has no \"=\""_s, u"line 2: \"Elbow\" is no slot"_s,
                           u"line 4: Neck has 1 place(s), taken by earlier lines"_s, u"line 5: it names no item"_s,
                           u"line 7: Stud is worn in Ear already"_s}
            << QByteArray("Ear=Stud\r\nEar=Hoop\r\nNeck=Torc\r\nno separator\r\nElbow=Pad\r\nNeck=Chain\r\nEar=\r\n"
                          "Ear=Stud\r\n");
        QTest::newRow("a third line for a paired slot")
            << QByteArray("Ring=A\nRing=B\nRing=C\n") << u"Ring=A|B"_s
            << QStringList{u"line 3: Ring has 2 place(s), taken by earlier lines"_s}
            << QByteArray("Ring=A\r\nRing=B\r\nRing=C\r\n");
        QTest::newRow("UTF-16 with its mark is read, rewritten in UTF-8 without one")
            << QByteArray("\xff\xfe" "E\0a\0r\0=\0\xe9\0\n\0", 14) << u"Ear=é"_s << QStringList()
            << QByteArray("Ear=\xc3\xa9\r\n");
        QTest::newRow("Latin-1")
            << QByteArray("Neck=Coll\xe9\n") << u"Neck=Collé"_s << QStringList() << QByteArray("Neck=Coll\xc3\xa9\r\n");
        QTest::newRow("UTF-8 mark is no part of the first caption")
            << QByteArray("\xef\xbb\xbf" "Ear=Stud\n") << u"Ear=Stud"_s << QStringList() << QByteArray("Ear=Stud\r\n");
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

        const Result<WornChangeOutcome> changed = changeWornSet(path, unchanged);
        QVERIFY(changed);
        QCOMPARE(testsupport::readBytes(path), rewritten);
        // What was rewritten reads as it was read.
        QCOMPARE(described(readWornSet(path).value()), entries);
    }

    void missingFileAndFolder()
    {
        QTemporaryDir folder;
        const QString path = wornSetPath(folder.path(), *vocabulary::classByName(u"Shadowknight"));
        QCOMPARE(path, folder.filePath(u"worn/shadowknight.txt"_s));
        const Result<WornSet> read = readWornSet(path);
        QVERIFY(read);
        QCOMPARE(described(read.value()), QString());
        // The first change makes the folder.
        const Result<WornChangeOutcome> changed =
            changeWornSet(path, [](WornSet& worn) { return wearItem(worn, Neck, u"Torc"_s, std::nullopt); });
        QVERIFY(changed);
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
        QTest::newRow("full pair without a choice")
            << Ear << QStringList{u"A"_s, u"B"_s} << u"C"_s << QString()
            << u"refused: both places of Ear are taken (A and B): name the one to replace"_s;
        QTest::newRow("full pair, the second replaced keeps its place")
            << Ring << QStringList{u"A"_s, u"B"_s} << u"C"_s << u"B"_s << u"Ring=A|C"_s;
        QTest::newRow("full pair, the first replaced")
            << Ring << QStringList{u"A"_s, u"B"_s} << u"C"_s << u"A"_s << u"Ring=C|B"_s;
        QTest::newRow("replacing what is not worn")
            << Ring << QStringList{u"A"_s, u"B"_s} << u"C"_s << u"D"_s << u"refused: D is not worn in Ring"_s;
        QTest::newRow("one place taken is replaced") << Neck << QStringList{u"A"_s} << u"B"_s << QString() << u"Neck=B"_s;
        QTest::newRow("worn already") << Ear << QStringList{u"A"_s} << u"A"_s << QString()
                                      << u"refused: A is worn in Ear already"_s;
        QTest::newRow("names differ in letter case") << Ear << QStringList{u"A"_s} << u"a"_s << QString() << u"Ear=A|a"_s;
    }
    void wear()
    {
        QFETCH(int, slot);
        QFETCH(QStringList, worn);
        QFETCH(QString, item);
        QFETCH(QString, replace);
        QFETCH(QString, result);

        WornSet set;
        set.items[size_t(slot)] = worn;
        const std::optional<QString> refusal =
            wearItem(set, slot, item, replace.isEmpty() ? std::nullopt : std::optional<QString>(replace));
        QCOMPARE(refusal ? u"refused: "_s + *refusal : described(set), result);
    }

    void takeOff()
    {
        WornSet set;
        set.items[Ear] = QStringList{u"A"_s, u"B"_s};
        QCOMPARE(takeOffItem(set, Ear, u"C"_s), std::optional<QString>(u"C is not worn in Ear"_s));
        QCOMPARE(takeOffItem(set, Ear, u"A"_s), std::nullopt);
        QCOMPARE(described(set), u"Ear=B"_s);
    }

    // A refused change writes nothing, not even the rewritten form of a hand-edited file.
    void refusalWritesNothing()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"warrior.txt"_s);
        const QByteArray file("ear=A\nstray\n");
        QVERIFY(testsupport::writeBytes(path, file));
        const Result<WornChangeOutcome> changed =
            changeWornSet(path, [](WornSet& worn) { return takeOffItem(worn, Ear, u"B"_s); });
        QVERIFY(changed);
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
        QVERIFY(testsupport::writeBytes(path, "Neck=Torc\nRing=Band\n"));
        const Result<WornChangeOutcome> changed =
            changeWornSet(path, [](WornSet& worn) { return wearItem(worn, Ear, u"Stud"_s, std::nullopt); });
        QVERIFY(changed);
        QCOMPARE(testsupport::readBytes(path), QByteArray("Ear=Stud\r\nNeck=Torc\r\nRing=Band\r\n"));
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
        std::optional<Result<FileLock>> lock;
        if (setUp == u"lock"_s) {
            lock.emplace(FileLock::take(path, 0));
            QVERIFY(lock->ok());
        } else if (setUp == u"read-only"_s) {
            if (geteuid() == 0)
                QSKIP("root writes into a read-only folder");
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        }
        const Result<WornChangeOutcome> changed =
            changeWornSet(path, [](WornSet& worn) { return wearItem(worn, Ear, u"Stud"_s, std::nullopt); });
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!changed);
        QVERIFY2(changed.error().message().contains(path), qPrintable(changed.error().message()));
        if (setUp != u"folder"_s)
            QCOMPARE(testsupport::readBytes(path), QByteArray("Neck=Torc\n"));
    }
};

QTEST_GUILESS_MAIN(WornSetTest)
#include "tst_worn_set.moc"

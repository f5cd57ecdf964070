/*
 * Checks how file names that are not valid UTF-8 travel between the bytes on disk and a QString,
 * and how folders with such names are listed and searched. A byte that cannot be decoded becomes a
 * lone low surrogate, and the way back must turn it into the same byte. The first check tests that
 * mapping in memory; the others make real files in a temporary folder, through plain C calls where
 * Qt cannot spell the name. Those files have to be removed by hand before the temporary folder
 * goes out of scope.
 */
#include "core/native_files.h"

#include "tests/support/test_files.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

// Takes the path as raw bytes, so a name that is not UTF-8 reaches the file system unchanged. A
// failed close counts as failure too, and an existing file would be emptied.
bool createNative(const QByteArray& path)
{
    FILE* file = std::fopen(path.constData(), "wb");
    return file && std::fclose(file) == 0;
}

// A byte that is not part of valid UTF-8, as a name holds it.
QString kept(char16_t byte) { return QString(QChar(char16_t(0xDC00 + byte))); }

} // namespace

// QTest runs each private slot as a test and takes a slot ending in _data as the row table of the
// slot it is named after, so the two names must change together.
class NativeFilesTest : public QObject {
    Q_OBJECT

private slots:
    void namesKeepTheirBytes_data();
    void namesKeepTheirBytes();
    void listsRegularFilesOnly();
    void folderNamedBesideSuchACharacterIsReachable();
    void findsTheNameInAnyLetterCase_data();
    void findsTheNameInAnyLetterCase();
};

void NativeFilesTest::namesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");

    QTest::newRow("UTF-8") << QByteArray("K\xC3\xB6nig.txt") << u"K\u00F6nig.txt"_s;
    // EF opens a three-byte sequence, but the "n" after it cannot continue one, so that single
    // byte is kept as U+DCEF and "ng" stays text.
    QTest::newRow("Latin-1 byte") << QByteArray("r\xEFng.txt") << u"r"_s + kept(0xEF) + u"ng.txt"_s;
    // E2 82 are two bytes of a three-byte sequence that the point breaks off; each is kept on its
    // own, as U+DCE2 and U+DC82.
    QTest::newRow("sequence cut short") << QByteArray("a\xE2\x82.txt") << u"a"_s + kept(0xE2) + kept(0x82) + u".txt"_s;
    // These bytes would decode to U+D800, which UTF-8 does not allow, so three kept bytes are
    // expected instead of one surrogate.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << kept(0xED) + kept(0xA0) + kept(0x80);
    QTest::newRow("valid letters beside a bad byte") << QByteArray("\xC3\xB6\xFF\xF0\x9D\x94\x84")
                                                     << u"\u00F6"_s + kept(0xFF) + u"\U0001D504"_s;
    // U+1F480 is D83D DC80: its low surrogate looks like the escape of the byte 0x80.
    QTest::newRow("a bad byte before a character whose low half looks like an escape")
        << QByteArray("\xFF\xF0\x9F\x92\x80") << kept(0xFF) + u"\U0001F480"_s;
    // U+1F4FF is D83D DCFF, so the name ends in DCFF twice. The first belongs to the pair and the
    // second is the byte FF; the way back must take the pair as a whole.
    QTest::newRow("a bad byte after it") << QByteArray("\xF0\x9F\x93\xBF\xFF") << u"\U0001F4FF"_s + kept(0xFF);
}

void NativeFilesTest::namesKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QCOMPARE(nameFromNative(bytes), name);
    // The way back must give the very bytes, or a listed file could not be opened by its name.
    QCOMPARE(nameToNative(name), bytes);
}

void NativeFilesTest::listsRegularFilesOnly()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QVERIFY(writeBytes(dir.filePath("ear.txt"), "Ring; \r\n"));
    QVERIFY(writeBytes(dir.filePath(".hidden.txt"), ""));
    QVERIFY(createNative(folder + "/r\xEFng.txt"));
    // A link counts as what it leads to: this one reaches a regular file and is listed, while the
    // links to a device and to nothing below are not.
    QVERIFY(QFile::link(dir.filePath("ear.txt"), dir.filePath("linked.txt")));
    QVERIFY(QFile::link("/dev/null", dir.filePath("null.txt")));
    QVERIFY(QFile::link(dir.filePath("gone.txt"), dir.filePath("dangling.txt")));
    QVERIFY(QDir(dir.path()).mkdir("folder.txt"));

    std::optional<QStringList> names = regularFileNames(dir.path());
    QVERIFY(names);
    // Sorted here so that the check does not depend on the order in which the folder is read.
    names->sort();
    QCOMPARE(*names, (QStringList{".hidden.txt", "ear.txt", "linked.txt", u"r"_s + kept(0xEF) + u"ng.txt"_s}));
    // A folder that cannot be read gives no list at all, which differs from the empty list of an
    // empty folder.
    QCOMPARE(regularFileNames(dir.filePath("missing")), std::nullopt);
    // QTemporaryDir cannot see the name to remove it.
    QCOMPARE(std::remove(QByteArray(folder + "/r\xEFng.txt").constData()), 0);
}

// A folder whose name holds a bad byte and a character whose low half looks like an escaped byte opens
// by the very bytes it was made with.
void NativeFilesTest::folderNamedBesideSuchACharacterIsReachable()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/\xFF\xF0\x9F\x92\x80";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    QVERIFY(createNative(folder + "/ear.txt"));
    const QString name = nameFromNative(folder);
    QVERIFY(isFolder(name));
    QCOMPARE(regularFileNames(name), std::optional<QStringList>(QStringList{u"ear.txt"_s}));
    // QTemporaryDir cannot see the name to remove it.
    QCOMPARE(std::remove(QByteArray(folder + "/ear.txt").constData()), 0);
    // rmdir takes only an empty folder, so the file inside has to be removed first.
    QCOMPARE(::rmdir(folder.constData()), 0);
}

void NativeFilesTest::findsTheNameInAnyLetterCase_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");

    QTest::newRow("exact name") << QStringList{"mine.for"} << "mine.for" << "mine.for";
    QTest::newRow("listed in capitals") << QStringList{"UPPER.FOR"} << "UPPER.for" << "UPPER.FOR";
    QTest::newRow("typed in other letters") << QStringList{"Mine.For"} << "mine.for" << "Mine.For";
    // Both files must exist side by side, so this row needs a file system that tells letter case
    // apart.
    QTest::newRow("exact before any other") << QStringList{"MINE.FOR", "mine.for"} << "mine.for" << "mine.for";
    // Neither file matches exactly; "MINE.for" wins because capital M (4D) sorts before small m
    // (6D), although it is created second.
    QTest::newRow("first in exact order among others") << QStringList{"mine.FOR", "MINE.for"} << "Mine.for"
                                                       << "MINE.for";
    // Without a match the typed name comes back as it is, which gives the path for a new file.
    QTest::newRow("no such file") << QStringList{"other.for"} << "new.for" << "new.for";
}

void NativeFilesTest::findsTheNameInAnyLetterCase()
{
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(QString, found);
    QTemporaryDir dir;
    for (const QString& file : files)
        QVERIFY(writeBytes(dir.filePath(file), ""));
    QCOMPARE(pathIgnoringCase(dir.path(), name), dir.filePath(found));
}

QTEST_APPLESS_MAIN(NativeFilesTest)
#include "tst_native_files.moc"

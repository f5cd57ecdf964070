#include "core/text_file.h"

#include "tests/support/test_data.h"
#include "tests/support/test_files.h"

#include <QtTest>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(mv::Encoding)

namespace {

QStringList linesOf(const TextLines& file)
{
    QStringList lines;
    for (qsizetype index = 0; index < file.count(); ++index)
        lines.append(file.line(index).toString());
    return lines;
}

QByteArray allBytesButLineFeed()
{
    QByteArray bytes;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\n')
            bytes.append(char(byte));
    }
    return bytes;
}

} // namespace

class TextFileTest : public QObject {
    Q_OBJECT

private slots:
    void splitsAndDecodes_data();
    void splitsAndDecodes();
    void untouchedLineKeepsItsBytes_data();
    void untouchedLineKeepsItsBytes();
    void latin1CannotHoldEverything();
    void readErrorsNameTheFile();
    void missingIsNotUnreadable();
    void writesLinesWithCrLf_data();
    void writesLinesWithCrLf();
    void refusesWithoutWriting_data();
    void refusesWithoutWriting();
};

void TextFileTest::splitsAndDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Encoding>("encoding");

    const auto utf8 = Encoding::Utf8;
    const auto latin1 = Encoding::Latin1;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << utf8;
    QTest::newRow("one line ending in LF") << QByteArray("a\n") << QStringList{"a"} << utf8;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"} << utf8;
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"} << utf8;
    QTest::newRow("mixed line ends") << QByteArray("a\nb\r\nc\n") << QStringList{"a", "b", "c"} << utf8;
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << QStringList{"a", "b"} << utf8;
    QTest::newRow("CR as the very last byte") << QByteArray("a\r\nb\r") << QStringList{"a", "b"} << utf8;
    QTest::newRow("lone CR stays in the line") << QByteArray("a\rb\r\nc") << QStringList{"a\rb", "c"} << utf8;
    QTest::newRow("only one CR belongs to the line end") << QByteArray("a\r\r\n") << QStringList{"a\r"} << utf8;
    QTest::newRow("empty and blank lines") << QByteArray("\n\r\n \n") << QStringList{"", "", " "} << utf8;
    QTest::newRow("NUL is an ordinary character")
        << QByteArray("a\0b\n", 4) << QStringList{QString::fromLatin1("a\0b", 3)} << utf8;
    QTest::newRow("byte-order mark stays in the first line")
        << QByteArray("\xEF\xBB\xBFRing; \r\nBand; \r\n") << QStringList{u"\uFEFFRing; "_s, "Band; "} << utf8;
    QTest::newRow("UTF-8 letters") << QByteArray("K\xC3\xB6nig\r\n") << QStringList{u"K\u00F6nig"_s} << utf8;
    QTest::newRow("Latin-1 letters") << QByteArray("K\xF6nig\r\n") << QStringList{u"K\u00F6nig"_s} << latin1;
    QTest::newRow("one bad byte makes the whole file Latin-1")
        << QByteArray("K\xC3\xB6nig\n\xFF\n") << QStringList{u"K\u00C3\u00B6nig"_s, u"\u00FF"_s} << latin1;
    QTest::newRow("stray continuation byte") << QByteArray("\x80") << QStringList{u"\u0080"_s} << latin1;
    QTest::newRow("sequence cut at the end") << QByteArray("ab\xC3") << QStringList{u"ab\u00C3"_s} << latin1;
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QStringList{u"\u00C0\u00AF"_s} << latin1;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QStringList{u"\u00ED\u00A0\u0080"_s}
                                       << latin1;
}

void TextFileTest::splitsAndDecodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(Encoding, encoding);
    const TextLines file = TextLines::fromBytes(bytes);
    QCOMPARE(linesOf(file), lines);
    QCOMPARE(file.encoding(), encoding);
}

void TextFileTest::untouchedLineKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("ASCII") << QByteArray("Ring of Might; STR=5; ");
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF" "Dolch der K\xC3\xB6nigin; ");
    QTest::newRow("Latin-1") << QByteArray("Dolch der K\xF6nigin; ");
    QTest::newRow("NUL and lone CR") << QByteArray("a\0b\rc", 5);
    QTest::newRow("every byte but LF") << allBytesButLineFeed();
}

void TextFileTest::untouchedLineKeepsItsBytes()
{
    QFETCH(QByteArray, line);
    const TextLines file = TextLines::fromBytes(line + "\r\n");
    QCOMPARE(file.count(), 1);
    QCOMPARE(encode(file.line(0), file.encoding()), std::optional<QByteArray>(line));
}

void TextFileTest::latin1CannotHoldEverything()
{
    QCOMPARE(encode(u"K\u00F6nig", Encoding::Latin1), std::optional<QByteArray>("K\xF6nig"));
    QCOMPARE(encode(u"Ring \u0100", Encoding::Latin1), std::nullopt);
    QCOMPARE(encode(u"Ring \u0100", Encoding::Utf8), std::optional<QByteArray>("Ring \xC4\x80"));
}

void TextFileTest::readErrorsNameTheFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("ear.txt");
    const Result<TextLines> notThere = readTextFile(missing);
    QVERIFY(!notThere);
    QCOMPARE(notThere.error().message(), missing + ": the file cannot be read (No such file or directory)");

    const Result<TextLines> folder = readTextFile(dir.path());
    QVERIFY(!folder);
    QVERIFY2(folder.error().message().startsWith(dir.path() + ": the file cannot be read ("),
             qPrintable(folder.error().message()));
}

void TextFileTest::missingIsNotUnreadable()
{
    QTemporaryDir dir;
    QVERIFY(fileIsMissing(dir.filePath("ear.txt")));
    QVERIFY(!fileIsMissing(dir.path()));
    QVERIFY(QFile::link(dir.filePath("nowhere.txt"), dir.filePath("dangling.txt")));
    QVERIFY(!fileIsMissing(dir.filePath("dangling.txt")));
}

void TextFileTest::writesLinesWithCrLf_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("every line ends in CR LF") << QStringList{"a", "", " "} << Encoding::Utf8
                                             << QByteArray("a\r\n\r\n \r\n");
    QTest::newRow("no lines") << QStringList{} << Encoding::Utf8 << QByteArray();
    QTest::newRow("UTF-8") << QStringList{u"K\u00F6nig"_s} << Encoding::Utf8 << QByteArray("K\xC3\xB6nig\r\n");
    QTest::newRow("Latin-1") << QStringList{u"K\u00F6nig"_s} << Encoding::Latin1 << QByteArray("K\xF6nig\r\n");
}

void TextFileTest::writesLinesWithCrLf()
{
    QFETCH(QStringList, lines);
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    QVERIFY(writeBytes(path, "old contents, longer than the new ones\r\n"));
    QCOMPARE(writeTextFile(path, lines, encoding), std::nullopt);
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ear.txt"});
}

void TextFileTest::refusesWithoutWriting_data()
{
    QTest::addColumn<QFileDevice::Permissions>("permissions");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("reason");

    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QTest::newRow("read-only file") << QFileDevice::Permissions(QFileDevice::ReadOwner) << Encoding::Utf8
                                    << "the file is read-only";
    QTest::newRow("character Latin-1 cannot hold")
        << QFileDevice::Permissions(writable) << Encoding::Latin1
        << u"the file is kept in Latin-1, which cannot hold the character \"\u0100\""_s;
}

void TextFileTest::refusesWithoutWriting()
{
    QFETCH(QFileDevice::Permissions, permissions);
    QFETCH(Encoding, encoding);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    const QByteArray old("Band; Classes=All; Race=All; \r\n");
    QVERIFY(writeBytes(path, old));
    QVERIFY(QFile::setPermissions(path, permissions));

    const Status written = writeTextFile(path, {u"Ring \u0100; "_s}, encoding);
    QVERIFY(written);
    QCOMPARE(written->message(), path + ": " + reason);
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ear.txt"});
}

QTEST_APPLESS_MAIN(TextFileTest)
#include "tst_text_file.moc"

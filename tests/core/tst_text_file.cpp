/*
 * Checks reading text files into lines with a detected encoding, and writing lines back with CR LF
 * in a given encoding. Reading is tried on bytes in memory and on files on disk, which must agree
 * although a file is decoded block by block; the long inputs put characters and line ends on block
 * edges. Failures are checked by message and kind, and failed saves also by what remains in the
 * folder. Sizes in the rows follow from the reader's block sizes and thresholds, so a change to
 * those calls for new row sizes here. Pipes, ownership and memory limits are tested through POSIX
 * calls.
 */
#include "core/native_files.h"
#include "core/text_file.h"

#include "tests/support/address_sanitizer.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"

#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(mv::FileErrorKind)

Q_DECLARE_METATYPE(mv::Encoding)

namespace {

// Copies the lines out as strings, so that a whole file can be compared with an expected list in
// one step.
QStringList linesOf(const TextLines& file)
{
    QStringList lines;
    for (qsizetype index = 0; index < file.count(); ++index)
        lines.append(file.line(index).toString());
    return lines;
}

// Gives the 253 byte values from 1 to 255 without LF and CR, which would split the line. The run
// from 0x80 on is not valid UTF-8, so a file of these bytes is read as Latin-1.
QByteArray allBytesButLineEnds()
{
    QByteArray bytes;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\n' && byte != '\r')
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
    void undecodableAfterWideMark_data();
    void undecodableAfterWideMark();
    void untouchedLineKeepsItsBytes_data();
    void untouchedLineKeepsItsBytes();
    void latin1CannotHoldEverything();
    void readErrorsNameTheFile();
    void readErrorsCarryTheirKind_data();
    void readErrorsCarryTheirKind();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void pipeIsRefusedWithoutWaiting();
    void nameThatIsNotUtf8IsRead();
    void lineLimitLeavesTheRestUnread();
    void fileBeyondMemoryIsAnError();
    void writesLinesWithCrLf_data();
    void writesLinesWithCrLf();
    void refusesWithoutWriting_data();
    void refusesWithoutWriting();
    void keepsModeAndOwner_data();
    void keepsModeAndOwner();
    void newFileOnlyKeepsWhatHasTheName_data();
    void newFileOnlyKeepsWhatHasTheName();
    void stoppedBeforeReplacing_data();
    void stoppedBeforeReplacing();
};

// A row gives the raw bytes, the expected lines and the expected encoding. Where a literal holds
// NUL bytes its length is passed as well, since a plain C string would end at the first NUL.
void TextFileTest::splitsAndDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Encoding>("encoding");

    const auto utf8 = Encoding::Utf8;
    const auto latin1 = Encoding::Latin1;
    // No bytes means no lines, not one empty line; a file holding just a byte-order mark counts
    // the same way.
    QTest::newRow("empty file") << QByteArray() << QStringList{} << utf8;
    // A line end closes a line and does not open another, so no empty line follows "a".
    QTest::newRow("one line ending in LF") << QByteArray("a\n") << QStringList{"a"} << utf8;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"} << utf8;
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"} << utf8;
    QTest::newRow("mixed line ends") << QByteArray("a\nb\r\nc\n") << QStringList{"a", "b", "c"} << utf8;
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << QStringList{"a", "b"} << utf8;
    // The CR has no next byte that could make it CR LF, and still has to end the line.
    QTest::newRow("CR as the very last byte") << QByteArray("a\r\nb\r") << QStringList{"a", "b"} << utf8;
    QTest::newRow("CR-only line ends") << QByteArray("a\rb\r") << QStringList{"a", "b"} << utf8;
    QTest::newRow("lone CR ends a line") << QByteArray("a\rb\r\nc") << QStringList{"a", "b", "c"} << utf8;
    // The first CR ends "a". The second pairs with the LF and ends an empty line, so there are two
    // lines and not three.
    QTest::newRow("CR before CR LF is a line end of its own") << QByteArray("a\r\r\n") << QStringList{"a", ""} << utf8;
    QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"} << utf8;
    QTest::newRow("empty and blank lines") << QByteArray("\n\r\n \n") << QStringList{"", "", " "} << utf8;
    QTest::newRow("NUL is an ordinary character")
        << QByteArray("a\0b\n", 4) << QStringList{QString::fromLatin1("a\0b", 3)} << utf8;
    QTest::newRow("UTF-8 byte-order mark is no part of the first line")
        << QByteArray("\xEF\xBB\xBFRing; \r\nBand; \r\n") << QStringList{"Ring; ", "Band; "} << Encoding::Utf8WithMark;
    // Just the first EF BB BF is taken off; the second decodes to U+FEFF and stays in the line.
    // The literal is split before "a", which would otherwise be read as a further digit of the hex
    // escape.
    QTest::newRow("a second mark is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << QStringList{u"\uFEFFa"_s}
                                           << Encoding::Utf8WithMark;
    QTest::newRow("only a mark") << QByteArray("\xEF\xBB\xBF") << QStringList{} << Encoding::Utf8WithMark;
    QTest::newRow("mark without a line end, CR-only")
        << QByteArray("\xEF\xBB\xBF" "a\rb") << QStringList{"a", "b"} << Encoding::Utf8WithMark;
    // The euro sign U+20AC appears as AC 20 in little endian. The bytes 0D and 0A count as line
    // ends only as whole units, 0D 00 and 0A 00.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEK\0\xF6\0\r\0\n\0\xAC\x20\r\0", 14)
                               << QStringList{u"K\u00F6"_s, u"\u20AC"_s} << Encoding::Utf16LE;
    QTest::newRow("UTF-16 BE, CR-only") << QByteArray("\xFE\xFF\0K\0\xF6\0\r\x20\xAC", 10)
                                        << QStringList{u"K\u00F6"_s, u"\u20AC"_s} << Encoding::Utf16BE;
    // The units D835 DD04 combine to one character: 0x10000 + (0x35 << 10) + 0x104 = 0x1D504.
    QTest::newRow("UTF-16 pair") << QByteArray("\xFF\xFE\x35\xD8\x04\xDD", 6) << QStringList{u"\U0001D504"_s}
                                 << Encoding::Utf16LE;
    // This mark begins with FF FE, the whole UTF-16 LE mark, so the longer one has to be
    // recognised first.
    QTest::newRow("UTF-32 LE") << QByteArray("\xFF\xFE\0\0K\0\0\0\r\0\0\0\x04\xD5\x01\0", 16)
                               << QStringList{u"K"_s, u"\U0001D504"_s} << Encoding::Utf32LE;
    QTest::newRow("UTF-32 BE") << QByteArray("\0\0\xFE\xFF\0\0\0K\0\0\0\n\0\0\x20\xAC", 16)
                               << QStringList{u"K"_s, u"\u20AC"_s} << Encoding::Utf32BE;
    // Taken for UTF-16 LE, the last two bytes would be a U+0000 and give one line instead of none.
    QTest::newRow("UTF-32 LE mark alone") << QByteArray("\xFF\xFE\0\0", 4) << QStringList{} << Encoding::Utf32LE;
    QTest::newRow("UTF-8 mark, then a bad byte: the rest Latin-1, the mark apart")
        << QByteArray("\xEF\xBB\xBF" "1===K\xF6nig\r\n") << QStringList{u"1===K\u00F6nig"_s}
        << Encoding::Latin1WithMark;
    QTest::newRow("UTF-8 letters") << QByteArray("K\xC3\xB6nig\r\n") << QStringList{u"K\u00F6nig"_s} << utf8;
    QTest::newRow("Latin-1 letters") << QByteArray("K\xF6nig\r\n") << QStringList{u"K\u00F6nig"_s} << latin1;
    // The fallback covers the whole file: the first line is valid UTF-8, but because of the FF on
    // the second its C3 B6 is read as two Latin-1 characters.
    QTest::newRow("one bad byte makes the whole file Latin-1")
        << QByteArray("K\xC3\xB6nig\n\xFF\n") << QStringList{u"K\u00C3\u00B6nig"_s, u"\u00FF"_s} << latin1;
    QTest::newRow("stray continuation byte") << QByteArray("\x80") << QStringList{u"\u0080"_s} << latin1;
    // C3 announces a second byte that never comes. An incomplete sequence counts as undecodable at
    // the end of the file too, rather than being dropped.
    QTest::newRow("sequence cut at the end") << QByteArray("ab\xC3") << QStringList{u"ab\u00C3"_s} << latin1;
    // C0 AF would spell "/" in two bytes where one is enough. UTF-8 forbids such forms, so the
    // bytes must be kept as Latin-1.
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QStringList{u"\u00C0\u00AF"_s} << latin1;
    // ED A0 80 would spell the surrogate U+D800, which UTF-8 may not encode.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QStringList{u"\u00ED\u00A0\u0080"_s}
                                       << latin1;

    // The file reader decodes a block at a time: a character cut by a block's end is read whole.
    constexpr qsizetype Block = 1 << 20;
    // C3 is the last byte of the first 1 MiB and B6 the first byte after it, so the reader has to
    // carry the unfinished character over.
    QTest::newRow("UTF-8 letter across blocks")
        << QByteArray(Block - 1, 'a') + "\xC3\xB6" << QStringList{QString(Block - 1, u'a') + u"\u00F6"_s} << utf8;
    // The first block is plain ASCII and decodes without trouble; the FF beyond it must still
    // change the encoding reported for the whole file.
    QTest::newRow("bad UTF-8 after the first block")
        << QByteArray(Block + 5, 'a') + "\xFF" << QStringList{QString(Block + 5, u'a') + u"\u00FF"_s} << latin1;
    // Text is held one byte a character until a character beyond Latin-1 comes, or a line of over a
    // block.
    QByteArray shortLines;
    QStringList shortLineList;
    // The loop runs until the text is over two blocks long, and its é is within Latin-1, so
    // nothing calls for wider storage before the row's own ending does. The numbers make every
    // line different, so a lost or shifted line shows.
    for (int line = 0; shortLines.size() <= 2 * Block; ++line) {
        shortLines += "R\xC3\xA9" "cord " + QByteArray::number(line) + "\r\n";
        shortLineList << u"R\u00E9cord "_s + QString::number(line);
    }
    // The euro sign forces wider storage after many lines are already held, and those earlier
    // lines must come out unchanged.
    QTest::newRow("a character beyond Latin-1 blocks later")
        << shortLines + "\xE2\x82\xAC\r\nc" << shortLineList + QStringList{u"\u20AC"_s, u"c"_s} << utf8;
    // The trailing é checks that decoding goes on correctly after the long line has changed how
    // the text is held.
    QTest::newRow("a line of over a block after short lines")
        << shortLines + QByteArray(Block + 5, 'a') + "\r\n\xC3\xA9"
        << shortLineList + QStringList{QString(Block + 5, u'a'), u"\u00E9"_s} << utf8;
    // From 8 MB on, a thread readies the text's pages ahead of the read: the same lines, also where the
    // text moves to UTF-16 late or early in the file.
    QByteArray largeLines;
    QStringList largeLineList;
    // Nine blocks of 1 MiB are 9,437,184 bytes, which is past the 8 MB threshold by a clear
    // margin.
    for (int line = 0; largeLines.size() <= 9 * Block; ++line) {
        const QByteArray record = "Record " + QByteArray::number(line) + "; " + QByteArray(90, 'x');
        largeLines += record + "\r\n";
        largeLineList << QString::fromLatin1(record);
    }
    QTest::newRow("a large file") << largeLines << largeLineList << utf8;
    // Here the move to wider storage comes after everything else has been read, in contrast to the
    // next row, where the first line brings it about.
    QTest::newRow("a large file, a character beyond Latin-1 at its end")
        << largeLines + "\xE2\x82\xAC" << largeLineList + QStringList{u"\u20AC"_s} << utf8;
    QTest::newRow("a large file after a line of over a block")
        << QByteArray(Block + 5, 'a') + "\n" + largeLines << QStringList{QString(Block + 5, u'a')} + largeLineList
        << utf8;
    QTest::newRow("UTF-16 of Latin-1 letters only")
        << QByteArray("\xFF\xFEK\0\xF6\0\r\0\n\0", 10) << QStringList{u"K\u00F6"_s} << Encoding::Utf16LE;
    // CR is the last byte of the first block and LF the first of the second. They must still count
    // as one line end, or an empty line would appear between the two.
    QTest::newRow("CR LF across blocks")
        << QByteArray(Block - 1, 'a') + "\r\nb\r\n" << QStringList{QString(Block - 1, u'a'), u"b"_s} << utf8;
    // With Block - 2 letters the first CR stands alone inside the block, while the second is its
    // last byte and pairs with the LF across the edge. That gives exactly one empty line.
    QTest::newRow("CR, then CR LF across blocks")
        << QByteArray(Block - 2, 'a') + "\r\r\nb" << QStringList{QString(Block - 2, u'a'), QString(), u"b"_s} << utf8;
    // The mirrored order must not be joined: LF closes the first block, CR opens the second, and
    // an empty line lies between them.
    QTest::newRow("LF, then CR across blocks")
        << QByteArray(Block - 1, 'a') + "\n\rb" << QStringList{QString(Block - 1, u'a'), QString(), u"b"_s} << utf8;

    // Line ends are looked for several characters at a time: lines of every length around such a step,
    // each with each kind of line end.
    QByteArray steps;
    QStringList stepLines;
    const QByteArray lineEnds[] = {"\n", "\r\n", "\r"};
    // The lengths run from 0 to 139 and the kind of line end changes with length % 3. A lone CR
    // comes after lengths 2, 5, 8 and so on, and is followed by an "x", so it cannot merge with a
    // later LF.
    for (int length = 0; length < 140; ++length) {
        steps += QByteArray(length, 'x') + lineEnds[length % 3];
        stepLines << QString(length, u'x');
    }
    QTest::newRow("line ends at every place of a step") << steps << stepLines << utf8;
    // The euro line in front makes the text wide in memory before the other lines come. The file
    // itself is UTF-8, which is why that encoding is expected.
    QTest::newRow("the same in UTF-16") << "\xE2\x82\xAC\n" + steps << QStringList{u"\u20AC"_s} + stepLines << utf8;
    // The first non-ASCII byte comes at offset 130, and 61 more letters follow it. A fast path for
    // ASCII has to stop at the right byte and the rest has to be decoded in place.
    QTest::newRow("a letter beyond ASCII after 130 bytes of ASCII")
        << QByteArray(130, 'x') + "\xC3\xA9" + QByteArray(61, 'y') << QStringList{QString(130, u'x') + u"\u00E9"_s + QString(61, u'y')}
        << utf8;

    QByteArray pairAcross("\xFF\xFE");
    // The letters take Block - 2 bytes. Counted from behind the mark, the high surrogate is then
    // the last unit of the first Block bytes, and the low surrogate comes right after them.
    for (qsizetype unit = 0; unit < Block / 2 - 1; ++unit)
        pairAcross += QByteArray("a\0", 2);
    QTest::newRow("UTF-16 pair across blocks") << pairAcross + QByteArray("\x35\xD8\x04\xDD", 4)
                                               << QStringList{QString(Block / 2 - 1, u'a') + u"\U0001D504"_s}
                                               << Encoding::Utf16LE;
}

// Runs each row twice, from memory and through a file, and expects the same lines and encoding. A
// row that fails in the second half alone points to the reading of files, not to the decoding
// rules.
void TextFileTest::splitsAndDecodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(Encoding, encoding);
    const TextLines file = TextLines::fromBytes(bytes).value();
    QCOMPARE(linesOf(file), lines);
    QCOMPARE(file.encoding(), encoding);

    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    QVERIFY(writeBytes(path, bytes));
    const Result<TextLines> read = readTextFile(path);
    QVERIFY(read);
    QCOMPARE(linesOf(read.value()), lines);
    QCOMPARE(read.value().encoding(), encoding);
}

void TextFileTest::undecodableAfterWideMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<qint64>("offset");   // of the first byte that does not decode
    QTest::addColumn<QString>("encodingName");

    // This literal and the next hold no NUL and need no length; the two UTF-32 marks below do.
    const QByteArray le("\xFF\xFE");
    const QByteArray be("\xFE\xFF");
    const QByteArray le32("\xFF\xFE\0\0", 4);
    const QByteArray be32("\0\0\xFE\xFF", 4);
    const QByteArray twoLines("a\0\r\0\n\0b\0\n\0", 10);
    // The mark takes offsets 0 and 1 and "a" offsets 2 and 3, so the unpaired byte is at 4.
    // Offsets count from the start of the file, with the mark included.
    QTest::newRow("UTF-16 odd length") << le + QByteArray("a\0b", 3) << 1 << qint64(4) << u"UTF-16"_s;
    // Two bytes of mark, ten of twoLines and two for "c" put the lone surrogate at offset 14.
    QTest::newRow("UTF-16 lone low surrogate on line 3") << le + twoLines + QByteArray("c\0\x00\xDC", 4) << 3
                                                          << qint64(14) << u"UTF-16"_s;
    // The error points to the high surrogate at offset 2, not to the letter after it that shows
    // the pair to be broken.
    QTest::newRow("UTF-16 high surrogate before a letter") << be + QByteArray("\xD8\x35\0a", 4) << 1 << qint64(2)
                                                            << u"UTF-16"_s;
    QTest::newRow("UTF-16 pair cut by the end") << le + QByteArray("a\0\x35\xD8", 4) << 1 << qint64(4)
                                                << u"UTF-16"_s;
    QTest::newRow("UTF-32 LE value beyond Unicode") << le32 + QByteArray("a\0\0\0\n\0\0\0\0\0\x11\0", 12) << 2
                                                    << qint64(12) << u"UTF-32"_s;
    QTest::newRow("UTF-32 BE surrogate value") << be32 + QByteArray("\0\0\xD8\0", 4) << 1 << qint64(4)
                                               << u"UTF-32"_s;
    // The mark and "a" take eight bytes; the two bytes left over are reported from offset 8, where
    // the incomplete character starts.
    QTest::newRow("UTF-32 BE cut last character") << be32 + QByteArray("\0\0\0a\0\0", 6) << 1 << qint64(8)
                                                  << u"UTF-32"_s;
    // The file reader decodes a block at a time: the offset and line count from the file's start.
    QByteArray farOff = le;
    // Each line takes 20,004 bytes, so 99 lines and the mark come to 1,980,398 bytes, well past
    // the first 1 MiB block. An offset or line count that started again at a block would come out
    // too small.
    for (int line = 0; line < 99; ++line)
        farOff += QByteArray(10000, 'a').replace("a", QByteArray("a\0", 2)) + QByteArray("\r\0\n\0", 4);
    const qint64 stop = farOff.size();
    // 00 D8 is the high surrogate U+D800, and the CR after it cannot complete a pair.
    QTest::newRow("UTF-16 lone surrogate on line 100, after the first block")
        << farOff + QByteArray("\x00\xD8\r\0\n\0", 6) << 100 << stop << u"UTF-16"_s;
}

void TextFileTest::undecodableAfterWideMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(qint64, offset);
    QFETCH(QString, encodingName);
    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    // All four values go into one arg call, which fills the places in a single pass, so a percent
    // sign in the temporary path cannot be taken for another place.
    const QString message = u"%1, line %2: the text after the file's %3 byte-order mark does not decode from byte offset %4 on"_s
                                .arg(path, QString::number(line), encodingName, QString::number(offset));
    // The bytes come from memory here, so the path is handed in just for the message. That lets
    // both ways of reading be held to the same text.
    const Result<TextLines> decoded = TextLines::fromBytes(bytes, path);
    QVERIFY(!decoded);
    QCOMPARE(decoded.error().message(), message);
    QCOMPARE(decoded.error().line, line);

    QVERIFY(writeBytes(path, bytes));
    const Result<TextLines> read = readTextFile(path);
    QVERIFY(!read);
    QCOMPARE(read.error().message(), message);
}

void TextFileTest::untouchedLineKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("ASCII") << QByteArray("Ring of Might; STR=5; ");
    QTest::newRow("UTF-8") << QByteArray("Dolch der K\xC3\xB6nigin; ");
    QTest::newRow("Latin-1") << QByteArray("Dolch der K\xF6nigin; ");
    QTest::newRow("NUL") << QByteArray("a\0b", 3);
    // These bytes are read as Latin-1, where every byte is a character of its own; that is what
    // makes the way back exact.
    QTest::newRow("every byte but LF and CR") << allBytesButLineEnds();
}

void TextFileTest::untouchedLineKeepsItsBytes()
{
    QFETCH(QByteArray, line);
    const TextLines file = TextLines::fromBytes(line + "\r\n").value();
    QCOMPARE(file.count(), 1);
    // Encoding the line with the encoding detected at reading must give back the original bytes.
    // Otherwise a save would alter lines that nobody edited.
    QCOMPARE(encode(file.line(0).toString(), file.encoding()), std::optional<QByteArray>(line));
}

void TextFileTest::latin1CannotHoldEverything()
{
    QCOMPARE(encode(u"K\u00F6nig", Encoding::Latin1), std::optional<QByteArray>("K\xF6nig"));
    // U+0100 is the first character beyond Latin-1. The result is empty as a whole rather than a
    // string with a replacement character, so a caller can refuse the save.
    QCOMPARE(encode(u"Ring \u0100", Encoding::Latin1), std::nullopt);
    QCOMPARE(encode(u"Ring \u0100", Encoding::Utf8), std::optional<QByteArray>("Ring \xC4\x80"));
}

void TextFileTest::readErrorsNameTheFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("ear.txt");
    const Result<TextLines> notThere = readTextFile(missing);
    QVERIFY(!notThere);
    // The reason in brackets is the system's own text for ENOENT, fetched the same way here so
    // that the test does not depend on its wording.
    QCOMPARE(notThere.error().message(), missing + ": the file cannot be read (" + qt_error_string(ENOENT) + ")");

    const Result<TextLines> folder = readTextFile(dir.path());
    QVERIFY(!folder);
    QVERIFY2(folder.error().message().startsWith(dir.path() + ": the file cannot be read ("),
             qPrintable(folder.error().message()));
}

// Only a name that nothing has is missing, which a reader may take for an empty file; a link that leads
// nowhere is a fault to report.
void TextFileTest::readErrorsCarryTheirKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<FileErrorKind>("kind");

    QTest::newRow("no such file") << "ear.txt" << FileErrorKind::Missing;
    QTest::newRow("no such folder on the way") << "worn/Warrior.txt" << FileErrorKind::Missing;
    // "plain.txt" is a file, so nothing can exist below it, and this counts as missing just like
    // an absent folder.
    QTest::newRow("a file on the way") << "plain.txt/ear.txt" << FileErrorKind::Missing;
    QTest::newRow("a folder") << "folder" << FileErrorKind::NotRegularFile;
    QTest::newRow("a pipe") << "pipe" << FileErrorKind::NotRegularFile;
    // The link itself has the name, so it must not be reported as missing: a caller that takes
    // missing for empty would otherwise pass over it.
    QTest::newRow("a link that leads nowhere") << "dangling.txt" << FileErrorKind::Other;
    QTest::newRow("a cut UTF-16 character") << "cut.txt" << FileErrorKind::NotDecodable;
}

void TextFileTest::readErrorsCarryTheirKind()
{
    QFETCH(QString, name);
    QFETCH(FileErrorKind, kind);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(writeBytes(dir.filePath("plain.txt"), "Band; \r\n"));
    // The mark and "a" take four bytes, and the fifth is half of a UTF-16 unit, which makes the
    // text undecodable.
    QVERIFY(writeBytes(dir.filePath("cut.txt"), QByteArray("\xFF\xFE" "a\0\x3D", 5)));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    QVERIFY(QFile::link(dir.filePath("nowhere.txt"), dir.filePath("dangling.txt")));

    const Result<TextLines> read = readTextFile(dir.filePath(name));
    QVERIFY(!read);
    QCOMPARE(read.error().kind, kind);
}

void TextFileTest::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");

    // A read of this device would never come to an end, so it has to be refused by its type,
    // before its contents are read.
    QTest::newRow("endless device") << "/dev/zero" << "not a regular file";
    // This one would read as an empty file without any error, so a check on the contents could not
    // catch it.
    QTest::newRow("empty device") << "/dev/null" << "not a regular file";
    QTest::newRow("folder") << "/" << "file to open is a directory";
}

void TextFileTest::onlyRegularFilesAreRead()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString link = dir.filePath("ear.txt");
    QVERIFY(QFile::link(target, link));
    // The same target is tried directly and through a link. The kind is judged by what the link
    // leads to, while the message names the path the caller gave.
    for (const QString& path : {target, link}) {
        const Result<TextLines> read = readTextFile(path);
        QVERIFY(!read);
        QCOMPARE(read.error().kind, FileErrorKind::NotRegularFile);
        QCOMPARE(read.error().message(), path + ": the file cannot be read (" + reason + ")");
    }
}

void TextFileTest::pipeIsRefusedWithoutWaiting()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening a pipe for reading normally waits until a writer opens it, so the read runs on
    // another thread and gets ten seconds. The future's destructor waits for that thread too,
    // which is why the failing branch opens the pipe for writing first.
    auto read = std::async(std::launch::async, [&path] { return readTextFile(path); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the waiting read go before failing, so that the test ends.
        QFile writer(path);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        writer.close();
        QFAIL("reading a pipe waited for a writer");
    }
    const Result<TextLines> result = read.get();
    QVERIFY(!result);
    QCOMPARE(result.error().message(), path + ": the file cannot be read (not a regular file)");
}

void TextFileTest::nameThatIsNotUtf8IsRead()
{
    QTemporaryDir dir;
    // EF begins a three-byte sequence in UTF-8, but "n" follows, so the name is not valid UTF-8.
    // The file is made with fopen because that takes the raw bytes as they are.
    const QByteArray nativeName = QFile::encodeName(dir.path()) + "/r\xEFng.txt";
    FILE* file = std::fopen(nativeName.constData(), "wb");
    QVERIFY(file);
    std::fputs("Ring; \r\n", file);
    std::fclose(file);

    // The string form of the name must lead back to exactly the same bytes, or the file could be
    // listed but not opened.
    const QString path = nameFromNative(nativeName);
    QCOMPARE(nameToNative(path), nativeName);
    const Result<TextLines> read = readTextFile(path);
    QVERIFY2(read, read ? "" : qPrintable(read.error().message()));
    QCOMPARE(linesOf(read.value()), QStringList{"Ring; "});
    // QTemporaryDir cannot see the name to remove it.
    QCOMPARE(std::remove(nativeName.constData()), 0);
}

void TextFileTest::lineLimitLeavesTheRestUnread()
{
    // Bad UTF-8 far after the lines asked for would make the whole file Latin-1, were it read.
    QTemporaryDir dir;
    const QString path = dir.filePath("standard.for");
    // The three short lines end in CR LF, CR and LF. After them come 4 MiB of "x" and then a byte
    // that is not UTF-8.
    QVERIFY(writeBytes(path, "a\r\nb\rc\n" + QByteArray(4 << 20, 'x') + '\xFF'));
    const Result<TextLines> read = readTextFile(path, 3);
    QVERIFY(read);
    QCOMPARE(read.value().encoding(), Encoding::Utf8);
    // The limit is a least number of lines, not an exact one: what was decoded beyond it may be
    // present, so just the first three are compared.
    QCOMPARE(linesOf(read.value()).first(3), (QStringList{"a", "b", "c"}));
    // Without a limit the same file is Latin-1, which shows that the limited read above did not
    // reach the last byte.
    QCOMPARE(readTextFile(path).value().encoding(), Encoding::Latin1);

    // Such a read takes smaller blocks; a CR LF cut between two of them still ends one line.
    constexpr qsizetype Block = 1 << 16;
    // CR is byte 65,536, the last of the first small block, and LF opens the second. Taken as two
    // line ends, they would put an empty line where "b" is expected.
    QVERIFY(writeBytes(path, QByteArray(Block - 1, 'a') + "\r\nb\r\nc"));
    const Result<TextLines> cut = readTextFile(path, 2);
    QVERIFY(cut);
    QVERIFY(cut.value().count() >= 2);
    QCOMPARE(linesOf(cut.value()).first(2), (QStringList{QString(Block - 1, u'a'), "b"}));
}

void TextFileTest::fileBeyondMemoryIsAnError()
{
#if MVCALC_ADDRESS_SANITIZER
    // The sanitizer reserves a large range of addresses of its own, which does not fit with the
    // limit set below.
    QSKIP("the address sanitizer needs more address space than the limit leaves");
#else
    // A sparse file larger than the address space a child process is allowed.
    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    QFile file(path);
    // resize sets the length to 3 GiB without writing data, so on file systems with sparse files
    // it takes hardly any disk space.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(3) << 30));
    file.close();
    // The limit is set in a child process, as it would otherwise hold for the tests that follow in
    // this one.
    const pid_t child = ::fork();
    if (child == 0) {
        // 1 GiB of address space cannot hold the 3 GiB file, whether it is mapped or read into a
        // buffer.
        const rlimit limit{qint64(1) << 30, qint64(1) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
        const Result<TextLines> read = readTextFile(path);
        // The verdict leaves the child as its exit code, 0 for the expected message. The child
        // ends with _exit, which skips destructors and exit handlers, so it neither removes the
        // parent's temporary folder nor flushes output a second time.
        const bool named = !read && read.error().message() == path + ": the file cannot be read (not enough memory to hold it)";
        ::_exit(named ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // A child that crashed or was killed for lack of memory did not exit normally, and fails here
    // before its code is looked at.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
#endif
}

void TextFileTest::writesLinesWithCrLf_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("every line ends in CR LF") << QStringList{"a", "", " "} << Encoding::Utf8
                                             << QByteArray("a\r\n\r\n \r\n");
    // No lines and no mark give an empty file. With an encoding that has a mark, the mark is still
    // written, as in the UTF-16 BE row without lines.
    QTest::newRow("no lines") << QStringList{} << Encoding::Utf8 << QByteArray();
    QTest::newRow("UTF-8") << QStringList{u"K\u00F6nig"_s} << Encoding::Utf8 << QByteArray("K\xC3\xB6nig\r\n");
    QTest::newRow("Latin-1") << QStringList{u"K\u00F6nig"_s} << Encoding::Latin1 << QByteArray("K\xF6nig\r\n");
    QTest::newRow("UTF-8 after its mark") << QStringList{u"K\u00F6nig"_s} << Encoding::Utf8WithMark
                                          << QByteArray("\xEF\xBB\xBFK\xC3\xB6nig\r\n");
    QTest::newRow("UTF-16 LE after its mark") << QStringList{u"K\u00F6"_s, u"\u20AC"_s} << Encoding::Utf16LE
                                              << QByteArray("\xFF\xFEK\0\xF6\0\r\0\n\0\xAC\x20\r\0\n\0", 16);
    QTest::newRow("UTF-16 BE after its mark") << QStringList{u"K\u00F6"_s} << Encoding::Utf16BE
                                              << QByteArray("\xFE\xFF\0K\0\xF6\0\r\0\n", 10);
    QTest::newRow("no lines, the mark alone") << QStringList{} << Encoding::Utf16BE << QByteArray("\xFE\xFF");
    // The mark is UTF-8's but the text after it is Latin-1: the ö is written as F6, not as C3 B6.
    // This keeps a file that was read in this mixed form as it was.
    QTest::newRow("Latin-1 after a UTF-8 mark") << QStringList{u"K\u00F6nig"_s} << Encoding::Latin1WithMark
                                                << QByteArray("\xEF\xBB\xBFK\xF6nig\r\n");
    // Marks, characters and line ends all take four bytes, so one character with CR LF comes to 16
    // bytes.
    QTest::newRow("UTF-32 LE after its mark") << QStringList{u"\U0001D504"_s} << Encoding::Utf32LE
                                              << QByteArray("\xFF\xFE\0\0\x04\xD5\x01\0\r\0\0\0\n\0\0\0", 16);
    QTest::newRow("UTF-32 BE after its mark") << QStringList{u"K"_s} << Encoding::Utf32BE
                                              << QByteArray("\0\0\xFE\xFF\0\0\0K\0\0\0\r\0\0\0\n", 16);
}

void TextFileTest::writesLinesWithCrLf()
{
    QFETCH(QStringList, lines);
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    // The old contents are longer than the new ones, so a save that overwrote them in place
    // without cutting the file would leave a tail and fail the comparison.
    QVERIFY(writeBytes(path, "old contents, longer than the new ones\r\n"));
    QCOMPARE(writeTextFile(path, lines, encoding), std::nullopt);
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ear.txt"});
}

// The rows differ in what stands in the way: the file's permissions, or text that the target
// encoding or the line format cannot hold.
void TextFileTest::refusesWithoutWriting_data()
{
    QTest::addColumn<QFileDevice::Permissions>("permissions");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<FileErrorKind>("kind");

    const auto writable = QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString lineBreak = u"the text to be saved holds a line break, which a line of the file cannot hold"_s;
    // UTF-8 can hold U+0100, so the permissions are the one thing wrong in this row.
    QTest::newRow("read-only file") << QFileDevice::Permissions(QFileDevice::ReadOwner) << Encoding::Utf8
                                    << u"Ring \u0100; "_s << "the file is read-only" << FileErrorKind::Permission;
    QTest::newRow("character Latin-1 cannot hold")
        << writable << Encoding::Latin1 << u"Ring \u0100; "_s
        << u"the file is kept in Latin-1, which cannot hold the character \"\u0100\""_s << FileErrorKind::Other;
    // Written as it is, the text would come back as two lines at the next read, so it is refused
    // rather than split.
    QTest::newRow("a line holding LF") << writable << Encoding::Utf8 << u"Ring\n; "_s << lineBreak << FileErrorKind::Other;
    QTest::newRow("a line holding CR") << writable << Encoding::Utf16LE << u"Ring\r; "_s << lineBreak << FileErrorKind::Other;
    // The mark FF FE followed by the bytes 00 00 of U+0000 is exactly the UTF-32 LE mark, so the
    // next read would take the file for another encoding.
    QTest::newRow("UTF-16 LE file, U+0000 first: it would read as UTF-32")
        << writable << Encoding::Utf16LE << QString(QChar(u'\0')) + u"Ring; "_s
        << u"the text to be saved begins with characters that would read as a byte-order mark"_s << FileErrorKind::Other;
    // D800 needs a low surrogate after it, but a semicolon follows. The file could be written, but
    // reading it again would fail.
    QTest::newRow("UTF-16 file, a lone surrogate") << writable << Encoding::Utf16BE << u"Ring "_s + QChar(char16_t(0xD800)) + u"; "_s
                                                   << u"the file is kept in UTF-16, which cannot hold the lone surrogate U+D800"_s << FileErrorKind::Other;
}

void TextFileTest::refusesWithoutWriting()
{
    QFETCH(QFileDevice::Permissions, permissions);
    QFETCH(Encoding, encoding);
    QFETCH(QString, line);
    QFETCH(QString, reason);
    QFETCH(FileErrorKind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    const QByteArray old("Band; Classes=All; Race=All; \r\n");
    QVERIFY(writeBytes(path, old));
    // The permissions are set after the old contents are written, since the read-only row would
    // block the test's own write.
    QVERIFY(QFile::setPermissions(path, permissions));

    const FileErrorIfAny written = writeTextFile(path, {line}, encoding);
    QVERIFY(written);
    QCOMPARE(written->message(), path + ": " + reason);
    QCOMPARE(written->kind, kind);
    // The old bytes and the single file name together show that the refusal left neither a changed
    // file nor another one beside it.
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ear.txt"});
}

void TextFileTest::newFileOnlyKeepsWhatHasTheName_data()
{
    QTest::addColumn<QString>("there");   // what has the name: "", "file", "dangling link", "folder"

    QTest::newRow("nothing: the file is made") << QString();
    QTest::newRow("a file") << u"file"_s;
    QTest::newRow("a dangling link") << u"dangling link"_s;
    QTest::newRow("a folder") << u"folder"_s;
}

// A save of a new file only never replaces what has the name by the time it is given it, whatever that
// is, and leaves no temporary behind.
void TextFileTest::newFileOnlyKeepsWhatHasTheName()
{
    QFETCH(QString, there);
    QTemporaryDir dir;
    const QString path = dir.filePath("mine.for");
    const QByteArray old("made by another program\r\n");
    if (there == u"file")
        QVERIFY(writeBytes(path, old));
    else if (there == u"dangling link")
        QVERIFY(QFile::link(dir.filePath("nowhere"), path));
    else if (there == u"folder")
        QVERIFY(QDir(dir.path()).mkdir("mine.for"));
    // The folder's state is recorded after the obstacle is made and before the save, so the later
    // comparison covers both the obstacle and anything left behind.
    const auto before = snapshot(dir.path());

    // The empty argument stands where other tests pass the question that can stop a save; none is
    // asked here.
    const FileErrorIfAny written = writeTextFile(path, {u"0===1"_s}, Encoding::Utf8, {}, SavedOver::NewFileOnly);
    if (there.isEmpty()) {
        QVERIFY2(!written, qPrintable(written ? written->message() : QString()));
        QCOMPARE(readBytes(path), QByteArray("0===1\r\n"));
        return;
    }
    QVERIFY(written);
    QCOMPARE(written->kind, FileErrorKind::Exists);
    QCOMPARE(snapshot(dir.path()), before);
    // The link must still be a link: the save may neither replace it nor take it for a free name
    // because its target is missing.
    QCOMPARE(QFileInfo(path).isSymLink(), there == u"dangling link");
}

void TextFileTest::keepsModeAndOwner_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("owner");   // of the old file, or of the folder for a new one; -1: the process's

    QTest::newRow("a 0644 file") << true << 0644 << -1;
    // With a common mask of 022 a newly made file would get 0644. Keeping 0664 therefore needs the
    // old mode to be set explicitly on the rewritten file.
    QTest::newRow("a 0664 file, writable by its group") << true << 0664 << -1;
    QTest::newRow("a 0600 file") << true << 0600 << -1;
    QTest::newRow("another user's file, saved by root") << true << 0640 << 65534;
    QTest::newRow("a new file in another user's folder, made by root") << false << 0 << 65534;
}

// The rewritten file is the old one's: the same mode, owner and group. A new file gets what the user's
// mask leaves of 0666 and, where the process may, the owner and group of its folder.
void TextFileTest::keepsModeAndOwner()
{
    QFETCH(bool, exists);
    QFETCH(int, mode);
    QFETCH(int, owner);
    // Only the rows that name another owner need root; the others run for any user.
    if (owner >= 0 && ::geteuid() != 0)
        QSKIP("giving a file to another user takes root");
    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    const QByteArray native = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(dir.path());
    if (exists) {
        QVERIFY(writeBytes(path, "Band; Classes=All; \r\n"));
        QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
    }
    // For an existing file its own owner is changed, for a new one that of the folder, from which
    // the new file is expected to take its owner and group.
    if (owner >= 0)
        QCOMPARE(::chown(exists ? native.constData() : folder.constData(), uid_t(owner), gid_t(owner)), 0);

    QCOMPARE(writeTextFile(path, {u"Ring; Classes=All; "_s}, Encoding::Utf8), std::nullopt);
    struct stat saved {};
    QCOMPARE(::stat(native.constData(), &saved), 0);
    // The mask can be read only by setting it, so it is set to 0 for a moment and put back by the
    // next call. The save is already done by then and is not affected.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A new file is measured against the mask: with 022, 0666 becomes 0644. The & 07777 drops the
    // file type bits from st_mode.
    QCOMPARE(int(saved.st_mode & 07777), exists ? mode : int(0666 & ~mask));
    QCOMPARE(int(saved.st_uid), owner >= 0 ? owner : int(::geteuid()));
    QCOMPARE(int(saved.st_gid), owner >= 0 ? owner : int(::getegid()));
}

void TextFileTest::stoppedBeforeReplacing_data()
{
    QTest::addColumn<bool>("exists");   // an old file is there
    QTest::addColumn<bool>("stop");     // the answer to the one question, asked once all is written
    QTest::newRow("over a file, stopped") << true << true;
    QTest::newRow("a new file, stopped") << false << true;
    QTest::newRow("over a file, not stopped") << true << false;
}

// A save stopped before it replaces the file leaves the old one as it was, or none where there was
// none, and nothing beside it.
void TextFileTest::stoppedBeforeReplacing()
{
    QFETCH(bool, exists);
    QFETCH(bool, stop);
    QTemporaryDir dir;
    const QString path = dir.filePath("mine.for");
    const QByteArray old("0===+10\r\n");
    if (exists)
        QVERIFY(writeBytes(path, old));

    int asked = 0;
    // The callback returns true to stop the save. It must be called exactly once whether or not it
    // stops anything, so the count is checked before the two outcomes part.
    const FileErrorIfAny written = writeTextFile(path, {u"0===+20"_s}, Encoding::Utf8, [&] {
        ++asked;
        return stop;
    });
    QCOMPARE(asked, 1);
    if (!stop) {
        QVERIFY(!written);
        QCOMPARE(readBytes(path), QByteArray("0===+20\r\n"));
        return;
    }
    QVERIFY(written);
    QCOMPARE(written->message(), path + u": the save was stopped"_s);
    // Hidden files are listed too, so a temporary file whose name begins with a dot would also be
    // found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), exists ? QStringList{"mine.for"} : QStringList());
    if (exists)
        QCOMPARE(readBytes(path), old);
}

// Runs the test slots without creating an application object, so the code under test must not
// depend on one.
QTEST_APPLESS_MAIN(TextFileTest)
#include "tst_text_file.moc"

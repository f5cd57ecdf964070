// One slot file in each form other systems' editors save it in: every form holds the same records, and a
// save keeps the file's encoding and mark and ends every line with CR LF.
#include "core/slot_file.h"

#include "tests/support/test_files.h"

#include <QTest>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

// The macro has to stand at global scope, outside any namespace; it lets the test table's Encoding
// column store and compare the enum by its type.
Q_DECLARE_METATYPE(mv::Encoding)

namespace {

const QByteArray Band = "Band; STR=1; Classes=All; Race=All; ";
const QByteArray Ring = "Ring; STR=2; Classes=All; Race=All; ";
// Same name as Ring but another STR, so merging it must replace that line and leave the Band line
// alone.
const QByteArray SavedRing = "Ring; STR=9; Classes=All; Race=All; ";

// ASCII text as UTF-16 or UTF-32 code units.
QByteArray wide(const QByteArray& ascii, bool bigEndian, qsizetype unitSize = 2)
{
    // Each ASCII byte is padded with zeros to the unit size, after it for little endian and before
    // it for big endian. "K" (0x4B) becomes 4B 00 or 00 4B in two bytes, and 00 00 00 4B in four
    // bytes big endian. A byte above 0x7F would not be decoded first, so the input must be ASCII.
    const QByteArray zeros(unitSize - 1, '\0');
    QByteArray bytes;
    for (const char c : ascii)
        bytes += bigEndian ? QByteArray(zeros + c) : QByteArray(c + zeros);
    return bytes;
}
QByteArray utf16(const QByteArray& ascii, bool bigEndian) { return wide(ascii, bigEndian); }
QByteArray utf32(const QByteArray& ascii, bool bigEndian) { return wide(ascii, bigEndian, 4); }

} // namespace

class SlotFileFormsTest : public QObject {
    Q_OBJECT

private slots:
    void readAndRewritten_data();
    void readAndRewritten();
    void undecodableIsNeverRewritten_data();
    void undecodableIsNeverRewritten();
};

// The rows differ in line ends and encoding but carry the same two records, apart from the last,
// which has another name in place of Band.
void SlotFileFormsTest::readAndRewritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("saved");   // after the save of SavedRing

    const QByteArray savedText = Band + "\r\n" + SavedRing + "\r\n";
    const QByteArray utf8Mark = "\xEF\xBB\xBF";
    const QByteArray leMark = "\xFF\xFE";
    const QByteArray beMark = "\xFE\xFF";
    const auto utf8 = Encoding::Utf8;
    QTest::newRow("CR LF") << Band + "\r\n" + Ring + "\r\n" << utf8 << savedText;
    QTest::newRow("LF") << Band + "\n" + Ring + "\n" << utf8 << savedText;
    QTest::newRow("CR only") << Band + "\r" + Ring + "\r" << utf8 << savedText;
    QTest::newRow("CR only, no last line end") << Band + "\r" + Ring << utf8 << savedText;
    // The ends here are CR, CR LF, LF, then LF, CR. They give Band, two empty lines, Ring and one
    // more empty line; the save drops the three empty ones.
    QTest::newRow("mixed, empty lines between") << Band + "\r\r\n\n" + Ring + "\n\r" << utf8 << savedText;
    QTest::newRow("UTF-8 mark") << utf8Mark + Band + "\r\n" + Ring + "\r\n" << Encoding::Utf8WithMark
                                << utf8Mark + savedText;
    QTest::newRow("UTF-8 mark, CR only") << utf8Mark + Band + "\r" + Ring << Encoding::Utf8WithMark
                                         << utf8Mark + savedText;
    QTest::newRow("UTF-16 LE") << leMark + utf16(Band + "\r\n" + Ring + "\r\n", false) << Encoding::Utf16LE
                               << leMark + utf16(savedText, false);
    QTest::newRow("UTF-16 LE, CR only") << leMark + utf16(Band + "\r" + Ring + "\r", false) << Encoding::Utf16LE
                                        << leMark + utf16(savedText, false);
    QTest::newRow("UTF-16 BE, LF") << beMark + utf16(Band + "\n" + Ring, true) << Encoding::Utf16BE
                                   << beMark + utf16(savedText, true);
    // The length is passed because the literal holds NUL bytes, at which a plain C string would
    // stop: the big-endian mark would come out empty.
    const QByteArray le32Mark("\xFF\xFE\0\0", 4);
    const QByteArray be32Mark("\0\0\xFE\xFF", 4);
    QTest::newRow("UTF-32 LE") << le32Mark + utf32(Band + "\r\n" + Ring + "\r\n", false) << Encoding::Utf32LE
                               << le32Mark + utf32(savedText, false);
    QTest::newRow("UTF-32 BE, CR only") << be32Mark + utf32(Band + "\r" + Ring, true) << Encoding::Utf32BE
                                        << be32Mark + utf32(savedText, true);
    // Undecodable after a UTF-8 mark: the rest Latin-1, the mark kept apart at the start.
    const QByteArray epee = "\xC9p\xE9" "e; STR=1; Classes=All; Race=All; ";
    // C9 followed by "p" is not valid UTF-8, which turns the text after the mark into Latin-1. The
    // saved order is reversed because the accented first letter lies beyond "r", so Ring moves to
    // the front.
    QTest::newRow("UTF-8 mark, then Latin-1") << utf8Mark + epee + "\r" + Ring + "\r\n" << Encoding::Latin1WithMark
                                              << utf8Mark + SavedRing + "\r\n" + epee + "\r\n";
}

void SlotFileFormsTest::readAndRewritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    QVERIFY(writeBytes(path, bytes));

    const Result<TextLines> read = readTextFile(path);
    QVERIFY(read);
    QCOMPARE(read.value().encoding(), encoding);
    QStringList records;
    for (qsizetype index = 0; index < read.value().count(); ++index) {
        // Empty lines are counted by the reader but hold no record, so they are left out before
        // the records are counted.
        if (!read.value().line(index).isEmpty())
            records.append(read.value().line(index).toString());
    }
    QCOMPARE(records.size(), 2);

    // The stored item is replaced: no new-item question, no record lost, none doubled.
    bool asked = false;
    // The callback would agree to an addition. If a mark or a stray line end stuck to the stored
    // name, Ring would not match, the flag would be set and a second Ring would be written.
    const Result<MergeOutcome> outcome = mergeRecordIntoFile(path, QString::fromLatin1(SavedRing), u"Ring"_s, [&asked] {
        asked = true;
        return true;
    });
    QVERIFY(outcome);
    QVERIFY(!asked);
    QCOMPARE(readBytes(path), saved);
}

void SlotFileFormsTest::undecodableIsNeverRewritten_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray le("\xFF\xFE");
    const QByteArray be32("\0\0\xFE\xFF", 4);
    // One byte after whole two-byte units leaves an odd length, so the last unit is incomplete.
    QTest::newRow("UTF-16 with a stray byte") << le + utf16(Band + "\r\n" + Ring + "\r\n", false) + 'x';
    // The bytes 00 DC are the low surrogate U+DC00 in little endian, with no high surrogate before
    // it.
    QTest::newRow("UTF-16 with a lone surrogate") << le + utf16(Band + "\r\n", false) + QByteArray("\x00\xDC", 2)
                                                       + utf16(Ring + "\r\n", false);
    // D835 is a high surrogate whose low half would have to follow, but the file ends there.
    QTest::newRow("UTF-16 BE cut in a pair") << QByteArray("\xFE\xFF") + utf16(Band + "\r\n" + Ring, true)
                                                 + QByteArray("\xD8\x35", 2);
    // Dropping one byte leaves the closing LF with three of its four bytes.
    QTest::newRow("UTF-32 cut in a character") << be32 + utf32(Band + "\r\n" + Ring + "\r\n", true).chopped(1);
}

// Read as Latin-1, such a file would be cut at its 0x0D and 0x0A bytes and sorted by a save.
void SlotFileFormsTest::undecodableIsNeverRewritten()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("ear.txt");
    QVERIFY(writeBytes(path, bytes));

    // The question is answered with yes, so an unchanged file must come from the failed read and
    // not from a declined merge.
    const Result<MergeOutcome> outcome =
        mergeRecordIntoFile(path, QString::fromLatin1(SavedRing), u"Ring"_s, [] { return true; });
    QVERIFY(!outcome);
    QVERIFY2(outcome.error().message().startsWith(path + u", line "_s), qPrintable(outcome.error().message()));
    QVERIFY(outcome.error().message().contains(u"does not decode from byte offset"_s));
    QCOMPARE(readBytes(path), bytes);
}

QTEST_APPLESS_MAIN(SlotFileFormsTest)
#include "tst_slot_file_forms.moc"

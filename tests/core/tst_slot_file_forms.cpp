// One slot file in each form other systems' editors save it in: every form holds the same records, and a
// save keeps the file's encoding and mark and ends every line with CR LF.
#include "core/slot_file.h"

#include "tests/support/test_files.h"

#include <QtTest>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(mv::Encoding)

namespace {

const QByteArray Band = "Band; STR=1; Classes=All; Race=All; ";
const QByteArray Ring = "Ring; STR=2; Classes=All; Race=All; ";
const QByteArray SavedRing = "Ring; STR=9; Classes=All; Race=All; ";

// ASCII text as UTF-16 code units.
QByteArray utf16(const QByteArray& ascii, bool bigEndian)
{
    QByteArray bytes;
    for (const char c : ascii)
        bytes += bigEndian ? QByteArray{"\0", 1} + c : c + QByteArray{"\0", 1};
    return bytes;
}

} // namespace

class SlotFileFormsTest : public QObject {
    Q_OBJECT

private slots:
    void readAndRewritten_data();
    void readAndRewritten();
};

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
    // Undecodable after the mark: Latin-1 whole, the mark's bytes kept as text of the first line.
    const QByteArray epee = "\xC9p\xE9" "e; STR=1; Classes=All; Race=All; ";
    QTest::newRow("UTF-8 mark, then Latin-1") << utf8Mark + epee + "\r" + Ring + "\r\n" << Encoding::Latin1
                                              << SavedRing + "\r\n" + utf8Mark + epee + "\r\n";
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
        if (!read.value().line(index).isEmpty())
            records.append(read.value().line(index).toString());
    }
    QCOMPARE(records.size(), 2);

    // The stored item is replaced: no new-item question, no record lost, none doubled.
    bool asked = false;
    const Result<MergeOutcome> outcome = mergeRecordIntoFile(path, QString::fromLatin1(SavedRing), u"Ring"_s, [&asked] {
        asked = true;
        return true;
    });
    QVERIFY(outcome);
    QVERIFY(!asked);
    QCOMPARE(readBytes(path), saved);
}

QTEST_APPLESS_MAIN(SlotFileFormsTest)
#include "tst_slot_file_forms.moc"

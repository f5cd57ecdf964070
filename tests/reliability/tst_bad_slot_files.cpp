// Slot files as users' editors, copies and cut-off disks leave them, met in the main window and by the
// command-line tool: every one is listed without a crash, its lines load into the item editor, and a
// save into it keeps every line that was there, byte for byte.
#include "tests/support/calculator_fixture.h"
#include "tests/support/cli_run.h"
#include "tests/support/test_data.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QTest>

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

using namespace testsupport;
using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
using Icon = mv::MessageBoxes::Icon;

namespace {

// Relative to the fixture's folder. The tests pick no slot before loading, and the window then
// shows the Ear slot for a Warrior, so this is the file that the Load button reads.
const QString EarFile = u"itemdata/ear.txt"_s;
// Both records are usable by a Warrior, and each ends in CR LF, so rows can put text before or
// after them. Their names sort before "Reliability Ring", which lets the UTF-16 test expect the
// saved item on the last line.
const QByteArray GoodRecords =
    "Garnet Band; STR=3; Classes=All; Race=All; \r\nOnyx Band; HP=10; Classes=WAR; Race=HUM; \r\n";
// The line that saveNewItem() makes the editor write, without its line end. It has to change
// together with the boxes and ticks used there.
const QByteArray SavedRecord = "Reliability Ring; AC=1; Classes=All; Race=All; ";

QByteArray garbage(qsizetype size)
{
    // The fixed seed gives the same bytes on each run, so a failing row can be repeated.
    QRandomGenerator random(42);
    QByteArray bytes(size, Qt::Uninitialized);
    std::generate(bytes.begin(), bytes.end(), [&random] { return char(random.bounded(256)); });
    return bytes;
}

// A file's lines as bytes: split at LF, CR LF and lone CR, empty lines left out.
QList<QByteArray> nonEmptyLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    // replace() works in place, hence the copy of the const argument.
    for (const QByteArray& line : QByteArray(bytes).replace("\r\n", "\n").replace('\r', '\n').split('\n')) {
        // Only zero-length lines go. A line of three spaces stays in the list, so a save that
        // dropped it would fail the comparison.
        if (!line.isEmpty())
            lines.append(line);
    }
    // A save may put the new item anywhere among the old lines, so order is taken out of the
    // comparison. Duplicates stay, so losing one of two equal lines still shows.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Counts LF bytes, so a last line without a line end is not counted.
qsizetype lineCount(const QByteArray& output) { return output.count('\n'); }

// The tool on the window's folder, with the built-in formulas the window rates with.
QStringList cliArguments(const CalculatorFixture& calculator, const QStringList& command)
{
    return command + QStringList{u"--data"_s, calculator.path(QString()), u"--formulas"_s,
                                 shippedData() + u"/formula/standard.for"_s};
}

// Asks for the class and slot that the window has loaded, so that the tool's lines can be held
// against the window's list.
QStringList rankArguments(const CalculatorFixture& calculator)
{
    return cliArguments(calculator, {u"rank"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s});
}

} // namespace

// Most tests write a slot file, press Load and check the list and the message boxes, then run the
// tool on the same folder or save through the editor and compare the file's bytes. The scripted
// message boxes record what was shown and supply the answers, so no dialog waits for a user. Qt
// Test pairs each test with the function of the same name ending in _data and runs it once per
// row.
class BadSlotFileTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row, not just once per test, so a row starts with its own fixture and
    // an empty record of message boxes.
    void init() { m_calculator = std::make_unique<CalculatorFixture>(testData()); }
    void cleanup() { m_calculator.reset(); }

    void listedLoadedAndKept_data();
    void listedLoadedAndKept();
    void utf16ListedAndKept();
    void undecodableRefusedEverywhere_data();
    void undecodableRefusedEverywhere();
    void millionLines();
    void oddStatValues_data();
    void oddStatValues();
    void longValuesSavedWhole();
    void itemFolderFaults_data();
    void itemFolderFaults();
    void devicesInPlaceOfSlotFiles_data();
    void devicesInPlaceOfSlotFiles();

private:
    // Asks the model, not the view, so rows that are scrolled out of sight count too.
    int listedCount() const {
        return m_calculator->control<QAbstractItemView>(calculatorName::SlotList)->model()->rowCount();
    }
    QString rating() const { return m_calculator->control<QLabel>(calculatorName::RatingDisplay)->text(); }
    // Types a new item into the editor and saves it, agreeing to the new-item question.
    void saveNewItem();

    std::unique_ptr<CalculatorFixture> m_calculator;
};

void BadSlotFileTest::saveNewItem()
{
    m_calculator->click(calculatorName::Info);
    // Box 0 takes the name and box 9 the AC value. The first class tick and the first race tick
    // give Classes=All and Race=All, which together make up SavedRecord.
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 0), u"Reliability Ring"_s);
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 9), u"1"_s);
    m_calculator->click(mv::indexedName(calculatorName::ClassTicks, 0));
    m_calculator->click(mv::indexedName(calculatorName::RaceTicks, 0));
    // The answer must be in place before the click below, because the question is asked while that
    // click is being handled.
    m_calculator->boxes.answers = {true};
    m_calculator->click(calculatorName::SaveItem);
}

void BadSlotFileTest::listedLoadedAndKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("usable");   // records a Warrior may use

    // The '\n' ends the garbage, so that the first good record starts on a line of its own. The
    // garbage after the records needs none, as they end in CR LF.
    QTest::newRow("binary garbage around two records") << garbage(65536) + '\n' + GoodRecords + garbage(65536) << 2;
    // The length is passed because a QByteArray made from a plain literal would stop at the first
    // NUL. The record with NULs in its name and value counts beside the two good ones, which makes
    // 3.
    QTest::newRow("NUL bytes") << QByteArray("Jade\0 Band; STR=3\0; Classes=All; Race=All; \r\n\0\0\0\r\n", 47) +
                                      GoodRecords
                               << 3;
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue it. The record must be listed
    // all the same.
    QTest::newRow("invalid UTF-8") << "Broken \xC3\x28 Band; STR=1; Classes=All; Race=All; \r\n" + GoodRecords << 3;
    // The literal is split after \xE9 because the following 'e' would otherwise be read as another
    // digit of the hex escape.
    QTest::newRow("Latin-1 text") << "\xC9p\xE9" "e Band; STR=1; Classes=WAR; Race=All; \r\n" + GoodRecords << 3;
    // The final comparison sees the mark as part of the first line, so after the save it must
    // still stand directly before "Garnet Band".
    QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + GoodRecords << 2;
    // Without any LF in the file, a reader that knows only LF would see a single line here instead
    // of two records.
    QTest::newRow("CR-only line ends") << QByteArray(GoodRecords).replace("\r\n", "\r") << 2;
    // The long run follows the last semicolon and belongs to no key. The item stays usable, and
    // the save must write the run back whole.
    QTest::newRow("a line of 10 MB")
        << "Long Band; STR=1; Classes=All; Race=All; " + QByteArray(10 * 1024 * 1024, 'x') + "\r\n" + GoodRecords << 3;
    // The line of spaces and the one without a semicolon are no items, so the count stays 2, yet
    // both must survive the save.
    QTest::newRow("empty, blank and bare lines") << "\r\n\n   \r\nno semicolon here\r\n" + GoodRecords + "\r\n" << 2;
    // The cut falls inside the word Classes, so the record names no class and a Warrior is not
    // offered it. It also has no line end, so the save must not run the next line into it.
    QTest::newRow("cut off in the middle of a record") << GoodRecords + "Half Band; STR=4; Clas" << 2;
}

void BadSlotFileTest::listedLoadedAndKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, usable);
    m_calculator->writeFile(EarFile, bytes);

    m_calculator->click(calculatorName::LoadSlotItems);
    QCOMPARE(m_calculator->caption(), u"Ear Slot for Warrior Class"_s);
    QCOMPARE(listedCount(), usable);
    for (int row = 0; row < usable; ++row) {
        m_calculator->clickLine(row);
        QVERIFY(!rating().isEmpty());
    }
    // Checked before saving, since the save shows boxes of its own.
    QCOMPARE(m_calculator->boxes.shown, QStringList());

    // The tool has to run before the save, or it would print one line more than the list held.
    const CliRun cli = runCli(rankArguments(*m_calculator));
    QCOMPARE(cli.exitCode, 0);
    QCOMPARE(lineCount(cli.out), usable);

    // The new item joins; every other line keeps its bytes, only empty lines go.
    saveNewItem();
    QCOMPARE(m_calculator->boxes.lastShown(),
             ScriptedMessageBoxes::entry(u"Save Message"_s, Icon::Stop, u"Item successfully saved"_s));
    const QByteArray after = m_calculator->fileBytes(EarFile);
    QVERIFY(after.endsWith("\r\n"));
    // The '\n' parts SavedRecord from a last line that was cut off. Where the file already ended
    // in a line end, it only adds an empty line, which nonEmptyLines() drops.
    QCOMPARE(nonEmptyLines(after), nonEmptyLines(bytes + '\n' + SavedRecord));
}

// "Unicode" text from another system's editor: listed, and saved back in UTF-16 after its mark.
void BadSlotFileTest::utf16ListedAndKept()
{
    const QString text = QString::fromLatin1(GoodRecords);
    const QByteArray mark("\xFF\xFE");
    // utf16() gives units in the machine's byte order, which agrees with the FF FE mark on a
    // little-endian host. Each unit takes two bytes, hence the doubled size.
    m_calculator->writeFile(EarFile, mark + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));

    m_calculator->click(calculatorName::LoadSlotItems);
    QCOMPARE(listedCount(), 2);
    QCOMPARE(m_calculator->boxes.shown, QStringList());
    saveNewItem();
    QCOMPARE(m_calculator->boxes.lastShown(),
             ScriptedMessageBoxes::entry(u"Save Message"_s, Icon::Stop, u"Item successfully saved"_s));
    const QByteArray after = m_calculator->fileBytes(EarFile);
    QVERIFY(after.startsWith(mark));
    const QString saved = QString::fromLatin1(GoodRecords + SavedRecord + "\r\n");
    // sliced(2) skips the mark, so the rest must be the old text unchanged with the new record
    // after it, also in UTF-16.
    QCOMPARE(after.sliced(2), QByteArray(reinterpret_cast<const char*>(saved.utf16()), saved.size() * 2));
    // The list has taken in the saved item without another press of Load.
    QCOMPARE(listedCount(), 3);
}

void BadSlotFileTest::undecodableRefusedEverywhere_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QString text = QString::fromLatin1(GoodRecords);
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray utf32;
    for (const char32_t unit : text.toUcs4())
        utf32 += QByteArray(reinterpret_cast<const char*>(&unit), 4);
    // The offset counts from the start of the file, mark included. The line is the one in which
    // decoding stops.
    const QString decodes = u"the text after the file's %1 byte-order mark does not decode from byte offset %2 on"_s;
    QTest::newRow("UTF-16 with a stray byte")
        << "\xFF\xFE" + utf16 + 'x' << u"line 3: "_s + decodes.arg(u"UTF-16"_s, QString::number(utf16.size() + 2));
    // Ten bytes are the five letters "Garne", and with the mark the lone unit 0xD800 lands at
    // offset 12. The 't' after it is no low surrogate, so no pair forms.
    QTest::newRow("UTF-16 with a lone surrogate")
        << "\xFF\xFE" + utf16.first(10) + QByteArray("\x00\xD8", 2) + utf16.sliced(10)
        << u"line 1: "_s + decodes.arg(u"UTF-16"_s, u"12"_s);
    // This mark begins with the UTF-16 one, so a reader that tried the shorter mark first would
    // name the wrong encoding. The 88 characters take 352 bytes, which puts the surrogate value,
    // invalid in UTF-32, at offset 356.
    QTest::newRow("UTF-32 LE read whole")
        << QByteArray("\xFF\xFE\0\0", 4) + utf32 + QByteArray("\0\xD8\0\0", 4)
        << u"line 3: "_s + decodes.arg(u"UTF-32"_s, QString::number(utf32.size() + 4));
}

// Neither listed nor ranked, reported as unreadable, and never saved into: read as Latin-1, a save
// would cut the file at its 0x0D and 0x0A bytes, sort and join them.
void BadSlotFileTest::undecodableRefusedEverywhere()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    m_calculator->writeFile(EarFile, bytes);
    // One text serves four paths: loading, saving, the tool and the report must give the same
    // file, line and reason.
    const QString message = m_calculator->path(EarFile) + u", "_s + reason;

    m_calculator->click(calculatorName::LoadSlotItems);
    QCOMPARE(m_calculator->boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(u"Load Error"_s, Icon::Stop, message)});
    QCOMPARE(listedCount(), 0);

    saveNewItem();
    QCOMPARE(m_calculator->boxes.lastShown(), ScriptedMessageBoxes::entry(u"Save Error"_s, Icon::Stop, message));
    // A refused save leaves the file as it was, to the byte.
    QCOMPARE(m_calculator->fileBytes(EarFile), bytes);

    const CliRun rank = runCli(rankArguments(*m_calculator));
    QCOMPARE(rank.exitCode, 1);
    QVERIFY(rank.out.isEmpty());
    QVERIFY2(rank.err.contains(message.toUtf8()), rank.err.constData());

    // Cleared so that the comparison at the end sees only what the report shows.
    m_calculator->boxes.shown.clear();
    m_calculator->choose(calculatorName::ReportClass, u"Warrior"_s);
    m_calculator->choose(calculatorName::ReportRace, u"Human"_s);
    m_calculator->choose(calculatorName::ReportCount, u"All"_s);
    m_calculator->click(calculatorName::BestItems);
    // The slot keeps its header in the report although none of its items could be read.
    QVERIFY(m_calculator->lines(calculatorName::Report).contains(u"EAR SLOT"_s));
    QCOMPARE(m_calculator->boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(u"Load Error"_s, Icon::Stop, message)});
}

void BadSlotFileTest::millionLines()
{
    constexpr int lines = 1000000;
    QByteArray bytes;
    // The longest line, with a six-digit number and a two-digit STR, is 46 bytes, so 48 a line
    // spares the array from growing in the loop.
    bytes.reserve(lines * 48);
    for (int number = 0; number < lines; ++number)
        bytes += "Item " + QByteArray::number(number) + "; STR=" + QByteArray::number(number % 97) +
                 "; Classes=WAR; Race=All; \r\n";
    m_calculator->writeFile(EarFile, bytes);

    m_calculator->click(calculatorName::LoadSlotItems);
    QCOMPARE(listedCount(), lines);
    const QAbstractItemModel* listed = m_calculator->control<QAbstractItemView>(calculatorName::SlotList)->model();
    // STR runs from 0 to 96 and weighs 20 for a Warrior, so the best rating is 96 * 20 = 1920, and
    // the list puts the best item first.
    QVERIFY(listed->index(0, 0).data().toString().startsWith(u"1920 --- "_s));
    m_calculator->clickLine(0);
    QCOMPARE(rating(), u"1920"_s);

    saveNewItem();
    const QByteArray after = m_calculator->fileBytes(EarFile);
    // The file grows by exactly the new record and its CR LF, so no old line was lost or rewritten
    // at another length.
    QCOMPARE(after.size(), bytes.size() + SavedRecord.size() + 2);
    QCOMPARE(lineCount(after), lines + 1);
    QCOMPARE(listedCount(), lines + 1);
}

void BadSlotFileTest::oddStatValues_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("listedRating");   // as the slot list shows it, marker included
    QTest::addColumn<QString>("editorRating");

    // Warrior: STR weighs +20, the weight limit is 10 and each pound over it costs -3.
    QTest::newRow("STR beyond 16 bits") << 1 << u"99999999999999999999"_s << u"32767"_s << u"32767"_s;
    // The two ratings part below zero: the list shows 0, while the editor shows the negative
    // number, held at the 16-bit minimum.
    QTest::newRow("STR far below") << 1 << u"-99999999999999999999"_s << u"0"_s << u"-32768"_s;
    QTest::newRow("STR -0") << 1 << u"-0"_s << u"0"_s << u"0"_s;
    // Reading stops at the 'e', so the value is 1 and the rating 1 * 20 = 20, not that of 100000.
    QTest::newRow("STR 1e5 reads 1") << 1 << u"1e5"_s << u"20"_s << u"20"_s;
    // The space after the sign is passed over: 5 * 20 = 100.
    QTest::newRow("STR + 5 reads 5") << 1 << u"+ 5"_s << u"100"_s << u"100"_s;
    QTest::newRow("STR without a number") << 1 << u"abc"_s << u"0"_s << u"0"_s;
    // The star marks an item over the weight limit. The penalty drives the editor's rating to the
    // 16-bit minimum, while the list stops at 0.
    QTest::newRow("weight beyond 16 bits") << 8 << u"99999999999999999999"_s << u"0 *"_s << u"-32768"_s;
    // Read as 1, the weight is under the limit of 10 and costs nothing. Read as 100000, it would
    // bring the star and a large penalty.
    QTest::newRow("weight 1e5 reads 1") << 8 << u"1e5"_s << u"0"_s << u"0"_s;
}

void BadSlotFileTest::oddStatValues()
{
    QFETCH(int, box);
    QFETCH(QString, value);
    QFETCH(QString, listedRating);
    QFETCH(QString, editorRating);
    const QString key = box == 1 ? u"STR"_s : u"Wgt"_s;
    const QString record = u"Odd Band; %1=%2; Classes=All; Race=All; "_s.arg(key, value);
    m_calculator->writeFile(EarFile, record.toUtf8() + "\r\n");

    m_calculator->click(calculatorName::LoadSlotItems);
    QCOMPARE(m_calculator->lines(calculatorName::SlotList), QStringList{listedRating + u" --- "_s + record});
    m_calculator->clickLine(0);
    // The box holds the text as written in the file, for instance "1e5" and not the 1 it is rated
    // as, so that saving does not alter the value.
    QCOMPARE(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, box))->text(), value);
    QCOMPARE(rating(), editorRating);

    const CliRun cli = runCli(rankArguments(*m_calculator));
    QCOMPARE(cli.exitCode, 0);
    // The tool must print the very line that the window lists, star included.
    QCOMPARE(QString::fromUtf8(cli.out), listedRating + u" --- "_s + record + u'\n');
}

// Values far longer than an edit box holds by default load whole and are saved back unchanged.
void BadSlotFileTest::longValuesSavedWhole()
{
    // Both values exceed 32767 characters, the default maximum length of a QLineEdit, which would
    // silently cut them.
    const QByteArray record = "Long Band; STR=" + QByteArray(40000, '7') + "; Effect=" + QByteArray(50000, 'e')
                              + ", 2; Classes=All; Race=All; \r\n";
    m_calculator->writeFile(EarFile, record);

    m_calculator->click(calculatorName::LoadSlotItems);
    m_calculator->clickLine(0);
    QCOMPARE(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 1))->text().size(), 40000);
    // Saved without an edit, so any difference in the file would come from loading or writing.
    m_calculator->click(calculatorName::SaveItem);
    QCOMPARE(m_calculator->boxes.lastShown(),
             ScriptedMessageBoxes::entry(u"Save Message"_s, Icon::Stop, u"Item successfully saved"_s));
    QCOMPARE(m_calculator->fileBytes(EarFile), record);
}

void BadSlotFileTest::itemFolderFaults_data()
{
    QTest::addColumn<bool>("aFileInItsPlace");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing itemdata folder") << false << u"No such file or directory"_s;
    QTest::newRow("itemdata path is a file") << true << u"Not a directory"_s;
}

void BadSlotFileTest::itemFolderFaults()
{
    QFETCH(bool, aFileInItsPlace);
    QFETCH(QString, reason);
    const QString folder = m_calculator->path(u"itemdata"_s);
    QVERIFY(QDir(folder).removeRecursively());
    // The file can be made only after the folder is gone, as both use the same name. The system's
    // reason then changes from a missing entry to a path component that is no folder.
    if (aFileInItsPlace)
        m_calculator->writeFile(u"itemdata"_s, "not a folder");
    const QString earPath = m_calculator->path(EarFile);

    m_calculator->click(calculatorName::LoadSlotItems);
    QCOMPARE(m_calculator->boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(u"Load Error"_s, Icon::Stop,
                                                     u"%1: the file cannot be read (%2)"_s.arg(earPath, reason))});
    QCOMPARE(m_calculator->caption(), u"Ear Slot for Warrior Class"_s);
    QCOMPARE(listedCount(), 0);

    m_calculator->choose(calculatorName::ReportClass, u"Warrior"_s);
    m_calculator->choose(calculatorName::ReportRace, u"Human"_s);
    m_calculator->choose(calculatorName::ReportCount, u"All"_s);
    m_calculator->click(calculatorName::BestItems);
    // Loading one slot blames the slot file, but the report needs the whole folder and blames
    // that. It does so in the window's information area, not in a message box.
    const QString folderMessage = u"The item folder %1 cannot be read."_s.arg(folder);
    QCOMPARE(m_calculator->caption(), u"Error Message"_s);
    QCOMPARE(m_calculator->lines(calculatorName::Information), (QStringList{QString(), folderMessage}));

    const CliRun rank = runCli(rankArguments(*m_calculator));
    QCOMPARE(rank.exitCode, 1);
    QVERIFY2(rank.err.contains(earPath.toUtf8()) && rank.err.contains(reason.toUtf8()), rank.err.constData());
    const CliRun report = runCli(cliArguments(*m_calculator, {u"report"_s, u"--class"_s, u"Warrior"_s, u"--race"_s,
                                                              u"Human"_s, u"--count"_s, u"All"_s}));
    QCOMPARE(report.exitCode, 1);
    QVERIFY2(report.err.contains(folderMessage.toUtf8()), report.err.constData());
}

void BadSlotFileTest::devicesInPlaceOfSlotFiles_data()
{
    QTest::addColumn<QString>("device");   // a link target, or empty for a pipe
    QTest::newRow("link to an endless device") << u"/dev/zero"_s;
    QTest::newRow("link to an empty device") << u"/dev/null"_s;
    QTest::newRow("pipe") << QString();
}

// Listed as no slot file at all, without waiting on a pipe or reading without end; the report keeps their
// slot header, names them as unreadable and shows the slot files there are.
void BadSlotFileTest::devicesInPlaceOfSlotFiles()
{
    QFETCH(QString, device);
    const QString earPath = m_calculator->path(EarFile);
    // remove() also fails when there was no such file, which is fine here. What matters is that
    // the name is free, since mkfifo() and link() do not replace an existing entry.
    QVERIFY(QFile::remove(earPath) || !QFile::exists(earPath));
    if (device.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(earPath).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(device, earPath));
    // A readable slot beside the bad one shows that the report goes on past it.
    m_calculator->writeFile(u"itemdata/ring.txt"_s, GoodRecords);

    m_calculator->click(calculatorName::LoadSlotItems);
    QCOMPARE(m_calculator->boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(
                 u"Load Error"_s, Icon::Stop, u"%1: the file cannot be read (not a regular file)"_s.arg(earPath))});
    QCOMPARE(listedCount(), 0);

    m_calculator->choose(calculatorName::ReportClass, u"Warrior"_s);
    m_calculator->choose(calculatorName::ReportRace, u"Human"_s);
    m_calculator->choose(calculatorName::ReportCount, u"All"_s);
    m_calculator->click(calculatorName::BestItems);
    QVERIFY(m_calculator->lines(calculatorName::Report).contains(u"EAR SLOT"_s));
    QVERIFY(m_calculator->lines(calculatorName::Report).contains(u"RING SLOT"_s));
    // One box came from Load and one from the report. They are not cleared in between, so the next
    // check can compare the two texts.
    QCOMPARE(m_calculator->boxes.shown.size(), 2);
    QCOMPARE(m_calculator->boxes.shown.last(), m_calculator->boxes.shown.first());

    const CliRun rank = runCli(rankArguments(*m_calculator));
    QCOMPARE(rank.exitCode, 1);
    QVERIFY2(rank.err.contains(QByteArray(earPath.toUtf8() + ": the file cannot be read (not a regular file)")),
             rank.err.constData());
}

// The tests drive widgets, so they need the application object that QTEST_MAIN creates. The moc
// include after it is required because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(BadSlotFileTest)
#include "tst_bad_slot_files.moc"

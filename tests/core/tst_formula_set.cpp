/*
 * Checks the formula file format and the set that holds the entries in memory. The helpers build a
 * whole file of 235 "index===text" lines from the built-in texts and replace single lines, so a
 * row shows just what deviates. Reading takes a base table whose texts stay for entries the file
 * does not name; marker texts in that table tell kept entries from read ones. Loading and writing
 * are all or nothing: after a failure the set, or the old file, must be as it was.
 */
#include "core/formula_set.h"

#include "tests/support/test_data.h"
#include "tests/support/test_files.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

using EntryTexts = QMap<int, QString>;

namespace {

// List position n holds index n and becomes line n + 1 of the file.
QStringList designLines()
{
    QStringList lines;
    for (int index = 0; index < FormulaCount; ++index)
        lines.append(QString::number(index) + "===" + builtInFormulas()[size_t(index)]);
    return lines;
}

// The map's key is a position in the list and its text replaces the whole line, index included.
// The two may differ, as with "3===later" at position 4.
QStringList designLinesWith(const EntryTexts& replacedLines)
{
    QStringList lines = designLines();
    for (auto it = replacedLines.begin(); it != replacedLines.end(); ++it)
        lines[it.key()] = it.value();
    return lines;
}

// The last line gets its line end too, so a test that wants a file without it has to cut it off.
QByteArray fileBytes(const QStringList& lines, const char* lineEnd = "\r\n")
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + lineEnd;
    return bytes;
}

// Used as a base table for reading: an entry that still shows the marker was not named by the
// file.
FormulaTexts filledWith(const QString& text)
{
    FormulaTexts texts;
    texts.fill(text);
    return texts;
}

// Files may grow to a few bytes only while this lives, so that writing fails part way.
class FileSizeLimit {
public:
    // The limit holds for the whole process, so other files written while the object lives are
    // affected too, a redirected test log included. Keep the scope down to the call being tested.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // can be reported, so this must come before the limit drops.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // The hard limit stays as it was, which lets the destructor raise the soft one again
        // without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the old limit and handler when it dies, while the first object still
    // counts on the low limit.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class FormulaSetTest : public QObject {
    Q_OBJECT

private slots:
    void builtInContents_data();
    void builtInContents();
    void writesBuiltInFile();
    void readsFile_data();
    void readsFile();
    void refusesBadFile_data();
    void refusesBadFile();
    void refusesMissingFile();
    void loadIsAllOrNothing();
    void signalsOnlyChangedEntries();
    void writesEntriesAsHeld();
    void decodesLatin1File();
    void failedWriteKeepsOldFile();
};

// Texts are compared as strings, so the sign matters: "+1" and "1" are different entries.
void FormulaSetTest::builtInContents_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("Warrior STR") << formula::classEntry(1, 0) << "+20";
    QTest::newRow("Warrior limit") << formula::classEntry(1, 7) << "10";
    QTest::newRow("Warrior Mana") << formula::classEntry(1, 15) << "0";
    QTest::newRow("Monk limit") << formula::classEntry(2, 7) << "1";
    QTest::newRow("Paladin Mana") << formula::classEntry(3, 15) << "+1";
    QTest::newRow("Bard CHA") << formula::classEntry(6, 6) << "+5";
    QTest::newRow("Rogue DEX") << formula::classEntry(7, 3) << "+10";
    QTest::newRow("Druid CHA") << formula::classEntry(10, 6) << "+2";
    QTest::newRow("Mage HP") << formula::classEntry(11, 9) << "0";
    QTest::newRow("Enchanter CHA") << formula::classEntry(13, 6) << "+3";
    QTest::newRow("Necromancer Mana") << formula::classEntry(14, 15) << "+2";
    QTest::newRow("effect 1") << formula::effectEntry(1) << "+10";
    QTest::newRow("effect 3") << formula::effectEntry(3) << "+99";
    QTest::newRow("two-handed") << formula::WeaponTwoHanded << "-10";
    QTest::newRow("No Rent") << formula::NoRentAmount << "-50";
    QTest::newRow("per pound") << formula::PenaltyPerPound << "-3";
}

void FormulaSetTest::builtInContents()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(builtInFormulas()[size_t(index)], text);
    // A newly made set must start with the same texts as the built-in table.
    QCOMPARE(FormulaSet().entry(index), text);
}

void FormulaSetTest::writesBuiltInFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("standard.for");
    QCOMPARE(writeFormulaFile(path, builtInFormulas()), std::nullopt);

    const QByteArray bytes = readBytes(path);
    // 235 of both means one line end for each entry and no LF without its CR.
    QCOMPARE(bytes.count("\r\n"), FormulaCount);
    QCOMPARE(bytes.count('\n'), FormulaCount);
    QVERIFY(bytes.startsWith("0===+20\r\n1===+10\r\n2===+13\r\n"));
    // Splitting at LF leaves the CR at the end of each piece.
    QCOMPARE(bytes.split('\n').at(7), "7===10\r");
    QVERIFY(bytes.endsWith("\r\n234===-3\r\n"));

    // The base holds "unset" throughout, so equality shows that the file named each entry.
    const Result<FormulaTexts> read = readFormulaFile(path, filledWith("unset"));
    QVERIFY(read);
    QCOMPARE(read.value(), builtInFormulas());
}

void FormulaSetTest::readsFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<EntryTexts>("expected");   // entries that differ from the built-in contents

    const QStringList design = designLines();
    QStringList reversed = design;
    std::reverse(reversed.begin(), reversed.end());
    QByteArray noLastLineEnd = fileBytes(design);
    // Removes the CR LF of the last line.
    noLastLineEnd.chop(2);

    QTest::newRow("CR LF") << fileBytes(design) << EntryTexts{};
    QTest::newRow("LF") << fileBytes(design, "\n") << EntryTexts{};
    QTest::newRow("last line without line end") << noLastLineEnd << EntryTexts{};
    QTest::newRow("reverse order") << fileBytes(reversed) << EntryTexts{};
    QTest::newRow("blanks around the value") << fileBytes(designLinesWith({{5, "5===  +3  "}}))
                                             << EntryTexts{{5, "+3"}};
    // A line is split at its first separator, so the second === stays in the value.
    QTest::newRow("later separators belong to the value") << fileBytes(designLinesWith({{7, "7===10===x"}}))
                                                           << EntryTexts{{7, "10===x"}};
    QTest::newRow("leading blank in the index") << fileBytes(designLinesWith({{12, " 12===5"}}))
                                                << EntryTexts{{12, "5"}};
    // 2.5 goes to 2 and 3.5 to 4. Rounding halves up would send the first to 3, where the next
    // line overwrites it, and entry 2 would stay "kept".
    QTest::newRow("halves of the index go to even")
        << fileBytes(designLinesWith({{2, "2.5===a"}, {4, "3.5===b"}}))
        << EntryTexts{{2, "a"}, {4, "b"}};
    // This takes the place of the line for entry 0, so no other line names that entry.
    QTest::newRow("index without a number is 0") << fileBytes(designLinesWith({{0, "abc===q"}}))
                                                 << EntryTexts{{0, "q"}};
    QTest::newRow("blanks inside the index") << fileBytes(designLinesWith({{10, "+ 1 0===z"}}))
                                             << EntryTexts{{10, "z"}};
    QTest::newRow("empty value") << fileBytes(designLinesWith({{12, "12==="}})) << EntryTexts{{12, ""}};
    // Index 3 now appears twice and index 4 not at all. The later line sets entry 3, and entry 4
    // keeps the text of the base table.
    QTest::newRow("later line wins, unnamed entry kept") << fileBytes(designLinesWith({{4, "3===later"}}))
                                                         << EntryTexts{{3, "later"}, {4, "kept"}};
    // Reading ends after 235 lines. Otherwise the first extra line would overwrite entry 0, and
    // the other two would be refused.
    QTest::newRow("lines after the 235th ignored")
        << fileBytes(design + QStringList{"0===ignored", "no separator", "999===x"}) << EntryTexts{};
}

void FormulaSetTest::readsFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(EntryTexts, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("test.for");
    QVERIFY(writeBytes(path, bytes));

    // The base passed below is "kept" throughout, so a built-in text in the result must have come
    // from the file.
    FormulaTexts wanted = builtInFormulas();
    for (auto it = expected.begin(); it != expected.end(); ++it)
        wanted[size_t(it.key())] = it.value();
    const Result<FormulaTexts> read = readFormulaFile(path, filledWith("kept"));
    QVERIFY2(read, read ? "" : qPrintable(read.error().message()));
    QCOMPARE(read.value(), wanted);
}

void FormulaSetTest::refusesBadFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    const QStringList design = designLines();
    QTest::newRow("empty file") << QByteArray() << 0 << "the file holds 0 lines; a formula file needs 235";
    QTest::newRow("234 lines") << fileBytes(design.first(234)) << 0
                               << "the file holds 234 lines; a formula file needs 235";
    // The lone line end counts as an empty 235th line. The number of lines is then enough, and the
    // fault is the lacking separator.
    QTest::newRow("empty 235th line") << fileBytes(design.first(234)) + "\r\n" << 235 << "the line has no \"===\"";
    QTest::newRow("line without separator") << fileBytes(designLinesWith({{6, "6==+1"}})) << 7
                                            << "the line has no \"===\"";
    QTest::newRow("index 235") << fileBytes(designLinesWith({{234, "235===-3"}})) << 235
                               << "the index \"235\" is not between 0 and 234";
    // 234.6 rounds to 235, one past the last index. The message quotes the index as it stands in
    // the file, not the rounded number.
    QTest::newRow("index rounding to 235") << fileBytes(designLinesWith({{100, "234.6===x"}})) << 101
                                           << "the index \"234.6\" is not between 0 and 234";
    QTest::newRow("negative index") << fileBytes(designLinesWith({{0, " -1===+20"}})) << 1
                                    << "the index \" -1\" is not between 0 and 234";
    // Far more than an int can hold; it must be refused as out of range and not end up as some
    // valid index.
    QTest::newRow("index of hundreds of digits")
        << fileBytes(designLinesWith({{9, QString(300, u'9') + "===x"}})) << 10
        << "the index \"" + QString(300, u'9') + "\" is not between 0 and 234";
}

void FormulaSetTest::refusesBadFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.for");
    QVERIFY(writeBytes(path, bytes));

    const Result<FormulaTexts> read = readFormulaFile(path, builtInFormulas());
    QVERIFY(!read);
    QCOMPARE(read.error().line, line);
    QCOMPARE(read.error().reason, reason);
    const QString where = line > 0 ? path + ", line " + QString::number(line) : path;
    QCOMPARE(read.error().message(), where + ": " + reason);
}

void FormulaSetTest::refusesMissingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("none.for");
    const Result<FormulaTexts> read = readFormulaFile(path, builtInFormulas());
    QVERIFY(!read);
    QCOMPARE(read.error().kind, FileErrorKind::Missing);
    // Just the start is compared; the text inside the parenthesis is left open.
    QVERIFY(read.error().message().startsWith(path + ": the file cannot be read ("));
}

void FormulaSetTest::loadIsAllOrNothing()
{
    FormulaSet set;
    set.setEntry(0, "edited");
    // Watching starts after the edit, so the edit's own signal is not counted.
    QSignalSpy changes(&set, &FormulaSet::entryChanged);

    // The fault comes after 199 other lines, and none of them may be applied: entry 0 keeps the
    // edit, entry 1 its built-in text, and no signal goes out.
    const QString bad = testData("bad_index_at_line_200.for");
    const FileErrorIfAny loaded = loadFormulaFile(set, bad);
    QVERIFY(loaded);
    QCOMPARE(loaded->message(), bad + ", line 200: the index \"300\" is not between 0 and 234");
    QCOMPARE(set.entry(0), "edited");
    QCOMPARE(set.entry(1), builtInFormulas()[1]);
    QCOMPARE(changes.count(), 0);
}

void FormulaSetTest::signalsOnlyChangedEntries()
{
    FormulaSet set;
    QSignalSpy changes(&set, &FormulaSet::entryChanged);
    // Setting the text that an entry already holds must not signal.
    set.setEntry(5, builtInFormulas()[5]);
    QCOMPARE(changes.count(), 0);

    set.setEntry(5, "+9");
    set.setEntry(7, "12");
    QCOMPARE(changes.count(), 2);
    // Drops the signals of the two edits, so the count below is for the load alone.
    changes.clear();

    QTemporaryDir dir;
    const QString path = dir.filePath("standard.for");
    QCOMPARE(writeFormulaFile(path, builtInFormulas()), std::nullopt);
    // The file names all 235 entries, but just 5 and 7 differ from the set. Two signals go out, in
    // index order, each with the index and the new text.
    QCOMPARE(loadFormulaFile(set, path), std::nullopt);
    QCOMPARE(changes.count(), 2);
    // The extra parentheses keep the macro from taking the comma inside the braces for one between
    // its arguments.
    QCOMPARE(changes.at(0), (QVariantList{5, builtInFormulas()[5]}));
    QCOMPARE(changes.at(1), (QVariantList{7, builtInFormulas()[7]}));
    QCOMPARE(set.entries(), builtInFormulas());
}

void FormulaSetTest::writesEntriesAsHeld()
{
    FormulaTexts texts = builtInFormulas();
    texts[7] = "10===x";
    texts[12] = "";
    texts[20] = " +3 ";
    texts[30] = u"\u00BD"_s;
    QTemporaryDir dir;
    const QString path = dir.filePath("odd.for");
    QCOMPARE(writeFormulaFile(path, texts), std::nullopt);

    const QList<QByteArray> lines = readBytes(path).split('\n');
    QCOMPARE(lines.at(7), "7===10===x\r");
    QCOMPARE(lines.at(12), "12===\r");
    QCOMPARE(lines.at(20), "20=== +3 \r");
    // U+00BD takes two bytes in UTF-8, C2 BD.
    QCOMPARE(lines.at(30), "30===\xC2\xBD\r");

    const Result<FormulaTexts> read = readFormulaFile(path, builtInFormulas());
    QVERIFY(read);
    // The blanks were written as held, but reading trims a value, so " +3 " does not come back
    // unchanged. The second separator in entry 7 and the empty entry 12 do.
    texts[20] = "+3";
    QCOMPARE(read.value(), texts);
}

void FormulaSetTest::decodesLatin1File()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("latin1.for");
    QByteArray bytes = fileBytes(designLines());
    // A BD byte on its own is not valid UTF-8. The file must then be decoded as Latin-1, where BD
    // is U+00BD.
    bytes.replace("3===+7\r\n", "3===\xBD\r\n");
    QVERIFY(writeBytes(path, bytes));

    const Result<FormulaTexts> read = readFormulaFile(path, builtInFormulas());
    QVERIFY(read);
    QCOMPARE(read.value()[3], u"\u00BD"_s);
}

void FormulaSetTest::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("standard.for");
    const QByteArray old = fileBytes(designLinesWith({{0, "0===+99"}}));
    QVERIFY(writeBytes(path, old));

    // Declared outside the block so that the result outlives the limit, which has to be lifted
    // before the checks run.
    FileErrorIfAny written;
    {
        // 235 lines of at least six bytes need over 1,400, so 100 bytes stop the write part way.
        const FileSizeLimit limit(100);
        written = writeFormulaFile(path, builtInFormulas());
    }
    QVERIFY(written);
    QVERIFY2(written->message().startsWith(path + ": the file cannot be written ("), qPrintable(written->message()));
    QCOMPARE(readBytes(path), old);
    // No partly written file may be left beside the old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"standard.for"});
}

QTEST_GUILESS_MAIN(FormulaSetTest)
#include "tst_formula_set.moc"

// Formula files cut off, mangled or replaced by other things, loaded through the formulas window's load
// dialog and by the command-line tool: loading is all or nothing, with a message that names the file
// and the line; odd but whole files load, and save back unchanged.
#include "tests/support/cli_run.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/formulas_window_fixture.h"
#include "widgets/object_names.h"
#include "widgets/shown_line.h"

#include <QTest>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <algorithm>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace formulasName = mv::objectNames::formulas;

namespace {

// Writes the entries in index order as "index===text" with CRLF ends, so entry 0 "+20" becomes the
// bytes "0===+20\r\n". Line n of the result therefore holds index n - 1, which the tests' line
// numbers count on.
QByteArray formulaBytes(const FormulaTexts& texts)
{
    QByteArray bytes;
    for (int index = 0; index < FormulaCount; ++index)
        bytes += QByteArray::number(index) + "===" + texts[size_t(index)].toUtf8() + "\r\n";
    return bytes;
}

QByteArray standardBytes() { return formulaBytes(builtInFormulas()); }

// The standard file with line `number` (1-based) replaced.
QByteArray withLine(int number, const QByteArray& line)
{
    // Splitting at LF leaves the CR on each piece and an empty piece after the last line end, so
    // joining the pieces gives back the same bytes, final line end included.
    QList<QByteArray> lines = standardBytes().split('\n');
    // `line` comes without its line end; the CR is added here and the LF by the join. `number` has
    // to lie between 1 and 235.
    lines[number - 1] = line + '\r';
    return lines.join('\n');
}

QByteArray garbage(qsizetype size)
{
    // The fixed seed gives the same bytes on every run. The "binary garbage" row depends on that,
    // as it expects a first line without "===".
    QRandomGenerator random(7);
    QByteArray bytes(size, Qt::Uninitialized);
    std::generate(bytes.begin(), bytes.end(), [&random] { return char(random.bounded(256)); });
    return bytes;
}

// Copies the code units in the machine's own byte order, without a terminator, so the
// little-endian mark that callers put in front matches only on a little-endian machine.
QByteArray utf16Bytes(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The standard file in UTF-16 LE after its mark, with `damage` in place of the line end of line `number`.
QByteArray damagedUtf16(int number, const QByteArray& damage)
{
    QList<QByteArray> lines = standardBytes().split('\n');
    QByteArray bytes("\xFF\xFE");
    for (int index = 0; index < lines.size(); ++index) {
        const QByteArray line = index + 1 == number ? lines[index].chopped(1) : lines[index];
        bytes += utf16Bytes(QString::fromLatin1(line));
        bytes += index + 1 == number ? damage : utf16Bytes(u"\n"_s);
    }
    return bytes;
}

QStringList rankArguments(const FolderCopy& app, const QString& formulaFile)
{
    return {u"rank"_s,   u"--class"_s, u"Warrior"_s,    u"--slot"_s, u"Ear"_s,
            u"--data"_s, app.root(),   u"--formulas"_s, formulaFile};
}

} // namespace

// Qt Test runs each test slot once for every row of the _data slot that bears its name. Each run
// builds its own fixture, so no row sees the files or entries of another.
class BadFormulaFileTest : public QObject {
    Q_OBJECT

private slots:
    void refusedWhole_data();
    void refusedWhole();
    void oddButWholeLoads_data();
    void oddButWholeLoads();
    void longEntryPastedSavesAndLoads();
};

void BadFormulaFileTest::refusedWhole_data()
{
    QTest::addColumn<QString>("setup");       // "bytes", "missing" or "folder"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");            // 0 when the fault is the whole file
    // Only part of the message has to match: the test looks for this text anywhere in what is
    // shown.
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << u"missing"_s << QByteArray() << 0 << u"cannot be read (No such file or directory)"_s;
    QTest::newRow("a folder in its place")
        << u"folder"_s << QByteArray() << 0 << u"cannot be read (file to open is a directory)"_s;
    QTest::newRow("empty") << u"bytes"_s << QByteArray() << 0 << u"holds 0 lines"_s;
    // Cuts at the start of the last line, leaving indexes 0 to 233 as 234 whole lines, one fewer
    // than needed.
    QTest::newRow("cut off after 234 lines")
        << u"bytes"_s << standardBytes().first(standardBytes().lastIndexOf("234===")) << 0 << u"holds 234 lines"_s;
    QTest::newRow("binary garbage") << u"bytes"_s << garbage(65536) << 1 << u"no \"===\""_s;
    QTest::newRow("line without ===") << u"bytes"_s << withLine(100, "99==+1") << 100 << u"no \"===\""_s;
    // The explicit length 8 carries the bytes past the NUL; as a plain C string the line would end
    // at "50=". The NUL parts the equals signs, so no three stand together.
    QTest::newRow("NUL inside ===") << u"bytes"_s << withLine(51, QByteArray("50=\0==+1", 8)) << 51 << u"no \"===\""_s;
    QTest::newRow("index 235") << u"bytes"_s << withLine(1, "235===+1") << 1 << u"\"235\" is not between 0 and 234"_s;
    QTest::newRow("index -1") << u"bytes"_s << withLine(2, "-1===+1") << 2 << u"\"-1\" is not between"_s;
    QTest::newRow("index 234.51 rounds to 235")
        << u"bytes"_s << withLine(235, "234.51===-3") << 235 << u"not between"_s;
    // This number does not fit in 64 bits either, so it must be refused rather than wrap round to
    // an index within range.
    QTest::newRow("index beyond 16 bits")
        << u"bytes"_s << withLine(3, "99999999999999999999===+1") << 3 << u"not between"_s;
    // Read as Latin-1, these would blame line 1 for an index of "\xFF\xFE0".
    const QByteArray loneSurrogate("\x00\xDC", 2);
    // The search starts behind the two-byte mark. The text around the damage is ASCII, so the byte
    // DC occurs only in the surrogate and the first hit is its offset.
    const qsizetype line100 = damagedUtf16(100, loneSurrogate).indexOf(loneSurrogate, 2);
    QTest::newRow("UTF-16, lone surrogate on line 100")
        << u"bytes"_s << damagedUtf16(100, loneSurrogate) << 100
        << u"UTF-16 byte-order mark does not decode from byte offset %1 on"_s.arg(line100);
    // Only the first 235 lines are read; an odd length is seen from the file's size.
    const QByteArray odd = damagedUtf16(50, "x");
    QTest::newRow("UTF-16, odd length") << u"bytes"_s << odd << 0
                                        << u"does not decode from byte offset %1 on"_s.arg(odd.size() - 1);
    // The mark fills offsets 0 to 3, and the three bytes after it are one short of a character, so
    // decoding stops at offset 4.
    QTest::newRow("UTF-32, cut last character") << u"bytes"_s
                                                << QByteArray("\0\0\xFE\xFF", 4) + QByteArray("\0\0\0", 3) << 0
                                                << u"UTF-32 byte-order mark does not decode from byte offset 4 on"_s;
}

void BadFormulaFileTest::refusedWhole()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, reason);
    FormulasWindowFixture formulas;
    const QString path = formulas.app.path(u"formula/bad.for"_s);
    if (setup == u"bytes")
        QVERIFY(writeBytes(path, bytes));
    else if (setup == u"folder")
        QVERIFY(QDir().mkdir(path));
    formulas.open();
    QVERIFY(!formulas.program->startUpLoad());
    const FormulaTexts entries = formulas.set().entries();
    const QStringList fields = formulas.fieldTexts();
    // Taken once the bad file is in place and the window is open, so the comparison below covers
    // the refused load alone.
    const auto before = snapshot(formulas.app.root());
    // Counts changes as they happen, so entries altered and then put back would be noticed too,
    // which comparing the values before and after would miss.
    QSignalSpy changes(&formulas.set(), &FormulaSet::entryChanged);

    formulas.load(u"bad"_s);
    const QString expected = line == 0 ? u"%1: "_s.arg(path) : u"%1, line %2: "_s.arg(path, QString::number(line));
    QCOMPARE(formulas.boxes.shown.size(), 1);
    const QString shown = formulas.boxes.firstShown();
    QVERIFY2(shown.startsWith(u"Load Error | stop | "_s + expected) && shown.contains(reason), qPrintable(shown));
    // The refused load leaves its dialog open.
    QVERIFY(openFormulaDialog());
    QCOMPARE(changes.count(), 0);
    QVERIFY(formulas.set().entries() == entries);
    QCOMPARE(formulas.fieldTexts(), fields);
    QCOMPARE(snapshot(formulas.app.root()), before);

    const CliRun cli = runCli(rankArguments(formulas.app, path));
    QCOMPARE(cli.exitCode, 1);
    QVERIFY(cli.out.isEmpty());
    // Drops the box's title and icon in front of the path; the tool must report the same text from
    // the path on.
    QVERIFY2(QString::fromUtf8(cli.err).contains(shown.sliced(shown.indexOf(path))), cli.err.constData());
}

void BadFormulaFileTest::oddButWholeLoads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("entry");

    FormulaTexts long10k = builtInFormulas();
    const QString longEntry = u'1' + QString(9999, u'0');
    long10k.fill(longEntry);
    QTest::newRow("entries of 10,000 characters") << formulaBytes(long10k) << 0 << longEntry;
    // Both lengths are given because the NULs belong to the entry: it has four characters, with a
    // NUL at each end.
    QTest::newRow("NUL bytes in an entry")
        << withLine(6, QByteArray("5===\0+3\0", 8)) << 5 << QString::fromLatin1("\0+3\0", 4);
    // E9 followed by "t" is not valid UTF-8, so the byte is read as Latin-1. The next row reaches
    // the same entry from valid UTF-8, C3 A9.
    QTest::newRow("invalid UTF-8 reads as Latin-1") << withLine(6, "5===+3 \xE9t\xE9") << 5 << u"+3 \u00E9t\u00E9"_s;
    QTest::newRow("UTF-8 entry") << withLine(6, "5===+3 \xC3\xA9t\xC3\xA9") << 5 << u"+3 \u00E9t\u00E9"_s;
    QTest::newRow("LF line ends") << QByteArray(standardBytes()).replace("\r\n", "\n") << 0 << u"+20"_s;
    QTest::newRow("CR-only line ends") << QByteArray(standardBytes()).replace("\r\n", "\r") << 234 << u"-3"_s;
    // Read with the mark, the first index would be 0 and entry 1 would keep its old value.
    QTest::newRow("UTF-8 byte-order mark")
        << "\xEF\xBB\xBF" + withLine(1, "1===+7").replace("\r\n1===+10\r\n", "\r\n0===+20\r\n") << 1 << u"+7"_s;
    const QString utf16Text = QString::fromUtf8(withLine(6, "5===+3 \xC3\xA9t\xC3\xA9"));
    QTest::newRow("UTF-16 LE") << "\xFF\xFE" +
                                      QByteArray(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2)
                               << 5 << u"+3 \u00E9t\u00E9"_s;
    QTest::newRow("garbage after the 235th line") << standardBytes() + garbage(4096) << 234 << u"-3"_s;
    QTest::newRow("UTF-16 damaged after the 235th line") << damagedUtf16(0, {}) + QByteArray("\x00\xDC", 2) << 234
                                                         << u"-3"_s;
    QByteArray utf32 = QByteArray("\0\0\xFE\xFF", 4);
    // Writes each code point high byte first: U+1D504 becomes 00 01 D5 04. It lies beyond 16 bits,
    // so the entry holds it as a surrogate pair.
    for (const char32_t unit : QString::fromUtf8(withLine(6, "5===+3 \xF0\x9D\x94\x84")).toUcs4())
        for (const int shift : {24, 16, 8, 0})
            utf32 += char(unit >> shift);
    QTest::newRow("UTF-32 BE") << utf32 << 5 << u"+3 \U0001D504"_s;
    // Read with the mark, the first index would be 0 and entry 1 would keep its old value.
    QTest::newRow("UTF-8 mark, then Latin-1") << "\xEF\xBB\xBF" + withLine(1, "1===+7")
                                                                      .replace("\r\n1===+10\r\n", "\r\n0===+20\r\n")
                                                                      .replace("\r\n5===+1\r\n", "\r\n5===\xE9\r\n")
                                              << 1 << u"+7"_s;
}

void BadFormulaFileTest::oddButWholeLoads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, index);
    QFETCH(QString, entry);
    FormulasWindowFixture formulas;
    QVERIFY(writeBytes(formulas.app.path(u"formula/odd.for"_s), bytes));
    formulas.open();

    formulas.load(u"odd"_s);
    QCOMPARE(formulas.boxes.shown, QStringList());
    QCOMPARE(formulas.set().entry(index), entry);
    // The field shows only the start that cutToStart() leaves of a long entry, while the set holds
    // all of it; hence the two separate checks.
    QCOMPARE(formulas.field(index)->text(), mv::shown_line::cutToStart(entry));

    // Saved under another name and loaded again over other values: the same entries.
    const FormulaTexts loaded = formulas.set().entries();
    formulas.save(u"copy"_s);
    // Puts the standard entries back, so that the comparison below can succeed only through what
    // the copy holds.
    QTest::mouseClick(formulas.window->findChild<QPushButton*>(formulasName::StandardFormulas), Qt::LeftButton);
    formulas.load(u"copy"_s);
    QCOMPARE(formulas.boxes.shown, QStringList());
    QVERIFY(formulas.set().entries() == loaded);

    // The tool reads the odd file itself, not the copy saved from the window.
    const CliRun cli = runCli(rankArguments(formulas.app, formulas.app.path(u"formula/odd.for"_s)));
    QCOMPARE(cli.exitCode, 0);
    QVERIFY(!cli.out.isEmpty());
}

// A pasted entry of 10,000 characters is held, saved and loaded whole; its field shows its start.
void BadFormulaFileTest::longEntryPastedSavesAndLoads()
{
    FormulasWindowFixture formulas;
    formulas.open();
    const QString longEntry = u"+2"_s + QString(9998, u'5');
    QGuiApplication::clipboard()->setText(longEntry);
    // With the old text selected, the paste replaces it instead of adding to it.
    formulas.field(17)->selectAll();
    formulas.field(17)->paste();
    QCOMPARE(formulas.set().entry(17), longEntry);

    formulas.save(u"long"_s);
    QTest::mouseClick(formulas.window->findChild<QPushButton*>(formulasName::StandardFormulas), Qt::LeftButton);
    // Shows that the long entry is really gone before the load has to bring it back.
    QCOMPARE(formulas.set().entry(17), u"+10"_s);
    formulas.load(u"long"_s);
    QCOMPARE(formulas.boxes.shown, QStringList());
    QCOMPARE(formulas.field(17)->text(), mv::shown_line::cutToStart(longEntry));
    QCOMPARE(formulas.set().entry(17), longEntry);
}

QTEST_MAIN(BadFormulaFileTest)
#include "tst_bad_formula_files.moc"

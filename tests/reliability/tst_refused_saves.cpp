// Saves that cannot be done, met where the user makes them (the item editor's save, the formulas
// window's save dialog) and in a child process whose writes are cut short: each is refused with a
// message naming the file and the reason, the window keeps what the user typed, and every file stays
// as it was.
#include "core/app_folder.h"
#include "core/slot_file.h"
#include "save_versions.h"
#include "tests/support/calculator_fixture.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/formulas_window_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"
#include "tmpfs.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QTest>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <optional>

using namespace reliability;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
using Icon = mv::MessageBoxes::Icon;

namespace {

const QString SaveError = u"Save Error | stop | "_s;

// Pastes the text into a box as the user does, replacing what it holds.
void paste(QLineEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    box->selectAll();
    box->paste();
}

bool makeReadOnly(const QString& path)
{
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// A folder replaced by a plain file of the same name.
bool replaceByFile(const QString& folder)
{
    // The folder has to be gone first, as a file cannot be written at a path that is still a
    // directory; a failed removal stops before the write.
    return QDir(folder).removeRecursively() && writeBytes(folder, "not a folder");
}

} // namespace

// The tests share one pattern: a snapshot of the folder, the attempt, a check of the refusal's
// exact words, and a second snapshot that must equal the first. Faults that touch the folder are
// laid before the first snapshot, so they do not count as changes.
class RefusedSaveTest : public QObject {
    Q_OBJECT

private slots:
    void itemSaveRefused_data();
    void itemSaveRefused();
    void formulaSaveRefused_data();
    void formulaSaveRefused();
    void writeCutShortInChild_data();
    void writeCutShortInChild();
    void printoutOnFullDisk_data();
    void printoutOnFullDisk();
};

// The fault picks the branch that spoils the folder or the name, and the reason is the end of the
// message after the file's path. Words in parentheses are the system's own error text, so those
// rows depend on its wording.
void RefusedSaveTest::itemSaveRefused_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only slot file") << u"read-only"_s << u"the file is read-only"_s;
    QTest::newRow("missing itemdata folder")
        << u"no folder"_s << u"the file cannot be written (No such file or directory)"_s;
    QTest::newRow("itemdata path is a file")
        << u"file for folder"_s << u"the file cannot be written (Not a directory)"_s;
    QTest::newRow("item name with a pasted line break")
        << u"line break"_s << u"the text to be saved holds a line break, which a line of the file cannot hold"_s;
    // Latin-1 ends at U+00FF, so the euro sign, U+20AC, has no byte in it.
    QTest::newRow("Latin-1 slot file, name beyond Latin-1")
        << u"Latin-1"_s << u"the file is kept in Latin-1, which cannot hold the character \"\u20AC\""_s;
    QTest::newRow("full disk") << u"full disk"_s << u"the file cannot be written (No space left on device)"_s;
}

void RefusedSaveTest::itemSaveRefused()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    CalculatorFixture calculator(testData());
    const QString folder = calculator.path(u"itemdata"_s);
    const QString ear = calculator.path(u"itemdata/ear.txt"_s);
    QString name = u"Reliability Ring"_s;
    // Lives at function scope so that the disk outlasts the branch that makes it; declared after
    // the calculator, it is destroyed before the fixture and its folder copy.
    std::optional<Tmpfs> disk;
    if (fault == u"read-only")
        QVERIFY(makeReadOnly(ear));
    else if (fault == u"no folder")
        QVERIFY(QDir(folder).removeRecursively());
    else if (fault == u"file for folder")
        QVERIFY(replaceByFile(folder));
    else if (fault == u"line break")
        name = u"Reliability\nRing"_s;
    else if (fault == u"Latin-1") {
        // Bytes C9 and E9 are accented letters in Latin-1, and C9 followed by p is not valid
        // UTF-8. The literal is split because a hex escape takes in every hex digit after it: the
        // e of the name would become part of the escape.
        calculator.writeFile(u"itemdata/ear.txt"_s, "\xC9p\xE9" "e Band; STR=1; Classes=WAR; Race=All; \r\n");
        name = u"Reliability Ring \u20AC"_s;
    } else if (fault == u"full disk") {
        // The mount hides what the folder held, so the slot file is read first and written back
        // onto the new disk, before the disk is filled and has no room for it.
        const QByteArray earBytes = calculator.fileBytes(u"itemdata/ear.txt"_s);
        disk.emplace(folder);
        if (!disk->isMounted())
            QSKIP("no tmpfs can be mounted here; writeCutShortInChild shows a write failing part way instead");
        calculator.writeFile(u"itemdata/ear.txt"_s, earBytes);
        QVERIFY(disk->fillUp());
    }
    const auto before = snapshot(calculator.path(QString()));

    paste(calculator.control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0)), name);
    calculator.type(mv::indexedName(calculatorName::FieldBoxes, 9), u"1"_s);
    calculator.click(mv::indexedName(calculatorName::ClassTicks, 0));
    calculator.click(mv::indexedName(calculatorName::RaceTicks, 0));
    // Taken after the last entry and before the save, so an editor cleared or changed by the
    // refused save shows up.
    const QStringList editor = calculator.editorState();
    // One scripted answer is ready should the save ask something first; the check below looks at
    // the last box, so an earlier question does not upset it.
    calculator.boxes.answers = {true};
    calculator.click(calculatorName::SaveItem);

    QVERIFY(!calculator.boxes.shown.isEmpty());
    // Both values go in by one arg call, so a percent sign with a digit in the path is not taken
    // for a place marker.
    QCOMPARE(calculator.boxes.lastShown(), SaveError + u"%1: %2"_s.arg(ear, reason));
    QCOMPARE(calculator.editorState(), editor);
    QCOMPARE(snapshot(calculator.path(QString())), before);
}

void RefusedSaveTest::formulaSaveRefused_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only formula file") << u"read-only"_s << u"the file is read-only"_s;
    QTest::newRow("formula folder is a file")
        << u"file for folder"_s << u"the file cannot be written (Not a directory)"_s;
    QTest::newRow("entry with a pasted line break")
        << u"line break"_s << u"the text to be saved holds a line break, which a line of the file cannot hold"_s;
    QTest::newRow("full disk") << u"full disk"_s << u"the file cannot be written (No space left on device)"_s;
}

// The faults are laid before the window opens, because opening starts the program, which loads the
// standard formulas from the same folder.
void RefusedSaveTest::formulaSaveRefused()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    FormulasWindowFixture formulas;
    const QString folder = formulas.app.path(u"formula"_s);
    const QString mine = formulas.app.path(u"formula/mine.for"_s);
    std::optional<Tmpfs> disk;
    if (fault == u"read-only")
        QVERIFY(QFile::copy(formulas.app.path(u"formula/standard.for"_s), mine) && makeReadOnly(mine));
    else if (fault == u"file for folder")
        QVERIFY(replaceByFile(folder));
    else if (fault == u"full disk") {
        // Carried across the mount so that the start still finds its standard formulas; a load
        // error left in the list would break the count of boxes after the save.
        const QByteArray standard = readBytes(formulas.app.path(u"formula/standard.for"_s));
        disk.emplace(folder);
        if (!disk->isMounted())
            QSKIP("no tmpfs can be mounted here; writeCutShortInChild shows a write failing part way instead");
        QVERIFY(writeBytes(formulas.app.path(u"formula/standard.for"_s), standard) && disk->fillUp());
    }
    formulas.open();
    if (fault == u"file for folder") {   // nor can the standard formulas be loaded at start
        QCOMPARE(formulas.boxes.shown.size(), 1);
        // Taking the load error out leaves the list empty, so that the count after the save covers
        // the save alone.
        QVERIFY(formulas.boxes.shown.takeFirst().startsWith(u"Load Error | stop | "_s +
                                                            mv::standardFormulaPath(formulas.app.root())));
    }
    // Without its line break the spoilt entry would read +21, the value the other rows paste, so a
    // save that dropped the break would write a plausible formula.
    paste(formulas.field(0), fault == u"line break" ? u"+2\n1"_s : u"+21"_s);
    const QStringList fields = formulas.fieldTexts();
    const auto before = snapshot(formulas.app.root());

    formulas.save(u"mine"_s);
    QCOMPARE(formulas.boxes.shown.size(), 1);
    QCOMPARE(formulas.boxes.firstShown(), SaveError + u"%1: %2"_s.arg(mine, reason));
    // The dialog must still be open after the refusal, so the user can try again from there.
    QVERIFY(openFormulaDialog());
    QCOMPARE(formulas.fieldTexts(), fields);
    QCOMPARE(snapshot(formulas.app.root()), before);
}

void RefusedSaveTest::writeCutShortInChild_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("slot file") << u"slot"_s;
    QTest::newRow("formula file") << u"formula"_s;
}

// A file size limit stops the write part way, as a full disk does, wherever the tests run.
void RefusedSaveTest::writeCutShortInChild()
{
    QFETCH(QString, kind);
    const FolderCopy app(shippedData());
    const QString path = kind == u"slot" ? mv::slotFilePath(app.root(), 0) : mv::standardFormulaPath(app.root());
    const auto before = snapshot(app.root());

    QProcess save;
    // The modifier runs in the child between fork and exec, so the limit binds the child alone and
    // not the test process.
    save.setChildProcessModifier([] {
        // Soft and hard limit are both 512 bytes: of 2000 bytes written to a new file, the first
        // 512 fit and the write after them fails with EFBIG.
        const rlimit limit{512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Going over the limit raises SIGXFSZ, whose default action ends the process. An ignored
        // signal stays ignored across exec, so the child gets a failed write it can report.
        std::signal(SIGXFSZ, SIG_IGN);
    });
    save.start(QStringLiteral(SAVE_LOOP), {kind, path, u"1"_s, u"1"_s});
    QVERIFY(save.waitForFinished());
    QCOMPARE(save.exitStatus(), QProcess::NormalExit);
    QCOMPARE(save.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(save.readAllStandardError()),
             u"%1: the file cannot be written (File too large)\n"_s.arg(path));
    QCOMPARE(snapshot(app.root()), before);
}

void RefusedSaveTest::printoutOnFullDisk_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<int>("lines");
    QTest::newRow("no room, a short list") << u"none"_s << 3;
    QTest::newRow("4 KiB, a short list") << u"4 KiB"_s << 3;
    QTest::newRow("all but the end, a long list") << u"all but the end"_s << 3000;
}

// "Print Items" without a printer, into a printout.pdf on a disk too full for the new one, also when
// only its last bytes do not fit: the earlier printout stays whole and the box says why.
void RefusedSaveTest::printoutOnFullDisk()
{
    QFETCH(QString, room);
    QFETCH(int, lines);
    // No print service: the pages go to printout.pdf.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    // Stops the test here if a default printer is still found, as the clicks below could otherwise
    // print on it.
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    CalculatorFixture calculator(testData());
    QStringList records;
    for (int number = 0; number < lines; ++number)
        records << u"Printed Item %1; STR=%2; Wgt=1; Classes=All; Race=All; "_s.arg(QString::number(number),
                                                                                    QString::number(number % 9));
    calculator.writeFile(u"itemdata/ear.txt"_s, records.join(u"\r\n"_s).toUtf8());
    calculator.click(calculatorName::LoadSlotItems);
    QCOMPARE(calculator.lines(calculatorName::SlotList).size(), lines);

    // Mounted over the whole folder only once the list is loaded, as the empty disk hides the slot
    // file; the printing works from the loaded list.
    Tmpfs disk(calculator.path(QString()), u"1m"_s);
    if (!disk.isMounted())
        QSKIP("no tmpfs can be mounted here");
    const QString printout = mv::printoutPath(calculator.path(QString()));
    // The first print has room and gives both the file that must survive and the size used to work
    // out the free space.
    calculator.click(calculatorName::PrintItems);
    const QByteArray earlier = readBytes(printout);
    QVERIFY2(earlier.endsWith("%%EOF\n"), "the earlier printout is not a whole PDF");
    // The file system hands out whole pages of 4 KiB: the last, partly filled one does not fit.
    const qint64 free = room == u"none" ? 0 : room == u"4 KiB" ? 4096 : (earlier.size() - 1) / 4096 * 4096;
    // An earlier printout of 10000 bytes takes three pages: (10000 - 1) / 4096 * 4096 leaves 8192
    // bytes free, one page short. Taking off 1 first matters when the size is exactly 8192: the
    // result is 4096 and not the full 8192.
    QVERIFY(disk.fillUp(free));
    const auto before = snapshot(calculator.path(QString()));
    calculator.boxes.shown.clear();

    calculator.click(calculatorName::PrintItems);
    QCOMPARE(calculator.boxes.shown,
             QStringList{u"Print Error | stop | The items could not be printed: %1: the file cannot be written "
                         "(No space left on device)"_s.arg(printout)});
    QCOMPARE(snapshot(calculator.path(QString())), before);
    qInfo("%s: the new printout of %lld bytes refused with %lld bytes free, the earlier one kept",
          QTest::currentDataTag(), qint64(earlier.size()), free);
}

QTEST_MAIN(RefusedSaveTest)
#include "tst_refused_saves.moc"

/*
 * Checks the report builder and its helpers against real item files written into temporary
 * folders. One folder is filled once before the tests and then only read by the tests that share
 * it, while tests needing odd files make their own. Most tests build a report through a small
 * helper with the built-in formulas, check that the result holds a value, and only then compare
 * its lines, errors or worn places. Expected texts contain exact ratings and exact file lists, so
 * a change to the shared items or to the formulas shows up in several tests at once.
 */
#include "core/vocabulary.h"
#include "rating/report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cstdio>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

// The file is closed when it goes out of scope, so the bytes are on disk before the caller builds
// a report. A failed check returns from this helper only: the running test is marked as failed but
// carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList textsOf(const Report& report)
{
    QStringList texts;
    for (const ReportLine& line : report.lines)
        texts.append(line.text);
    return texts;
}

// Both names are dereferenced straight after lookup, so they must be ones the vocabulary knows. No
// worn set, hook or stop question is passed; tests that need those call buildReport themselves.
Result<Report> reportFor(const QString& folder, const QString& className, const QString& raceName, int count)
{
    return buildReport(folder, *vocabulary::classByName(className), *vocabulary::raceByName(raceName), count,
                       builtInFormulas());
}

} // namespace

// Qt Test runs initTestCase first, and a slot with a matching _data function once for each row.
// Tests must not add files to m_items, since several of them compare the full list of its
// sections.
class ReportTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_items;

private slots:
    void initTestCase()
    {
        QVERIFY(m_items.isValid());
        const QDir folder(m_items.path());
        // For a Warrior each point of STR rates 20 in the expected lines, so STR=4 gives 80. The
        // mix of class and race lists lets one file show matches by single race, by list and by
        // either spelling of "all", and the Mage line must never appear for a Warrior.
        writeFile(folder.filePath("ear.txt"),
                  "Best Elf Ring; STR=5; Classes=WAR; Race=ELF; \r\n"
                  "Good Human Ring; STR=4; Classes=WAR; Race=HUM; \r\n"
                  "Any Race Ring; STR=3; Classes=All; race=all; \r\n"
                  "Shared Ring; STR=2; Classes=WAR; Race=HUM, ELF; \r\n"
                  "Hasted Ring; STR=1; Effect=Haste, 3; Classes=WAR; Race=HUM; \r\n"
                  "Mage Ring; INT=9; Classes=MAG,; Race=All; \r\n");
        // The torc carries DWF in its name and effect but GNM as its race, so a Dwarf must not get
        // it: only the Race field decides.
        writeFile(folder.filePath("Neck.TXT"),
                  "Elf Amulet; STR=9; Classes=All; Race=ELF; \r\n"
                  "Dwarven Torc DWF; STR=1; Effect=DWF, 1; Classes=All; Race=GNM; \r\n");
        // An empty file still gets its header and closing empty line, and does not count as
        // unreadable.
        writeFile(folder.filePath("a.txt"), "");
        // Neither this name nor the folder below may yield a section. The stray item fits all
        // classes and races, so it would show up at once if the file were read.
        writeFile(folder.filePath("notes.dat"), "Stray; STR=9; Classes=All; Race=All; \r\n");
        QVERIFY(folder.mkdir("box.txt"));
    }

    void reportCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("10") << "10" << 10;
        // Zero stands for no limit, as the row with count 0 in lines_data shows.
        QTest::newRow("All") << "All" << 0;
    }
    void reportCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        // The qualifier is needed because the test slot of the same name hides the function inside
        // this class.
        QCOMPARE(mv::reportCount(text), count);
    }

    void slotHeader_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("header");
        QTest::newRow("ear") << "ear.txt" << "EAR SLOT";
        QTest::newRow("shoulder") << "shoulder.txt" << "SHOULDER SLOT";
        // The extension is dropped whatever its case and the rest is put in upper case, spaces
        // included; the name need not be a known slot.
        QTest::newRow("any name") << "Old Gear.TXT" << "OLD GEAR SLOT";
    }
    void slotHeader()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, header);
        QCOMPARE(mv::slotHeader(fileName), header);
    }

    // Every .txt file in name order, its best lines for the race, and an empty line after it.
    void lines_data()
    {
        QTest::addColumn<QString>("race");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines");

        // Four ear lines suit a Human, rated 80, 60, 40 and 20, and a count of 2 keeps the first
        // two. Neither neck line suits, so that section is only its header and empty line.
        QTest::newRow("two for a Human, other races passed over")
            << "Human" << 2
            << QStringList{"A SLOT", "", "EAR SLOT", "80 --- Good Human Ring; STR=4; Classes=WAR; Race=HUM; ",
                           "60 --- Any Race Ring; STR=3; Classes=All; race=all; ", "", "NECK SLOT", ""};
        // Hasted Ring rates 20, which is its STR of 1 alone; the Haste effect adds nothing.
        QTest::newRow("All, without effect bonus")
            << "Human" << 0
            << QStringList{"A SLOT", "", "EAR SLOT", "80 --- Good Human Ring; STR=4; Classes=WAR; Race=HUM; ",
                           "60 --- Any Race Ring; STR=3; Classes=All; race=all; ",
                           "40 --- Shared Ring; STR=2; Classes=WAR; Race=HUM, ELF; ",
                           "20 --- Hasted Ring; STR=1; Effect=Haste, 3; Classes=WAR; Race=HUM; ", "", "NECK SLOT", ""};
        // The count applies to each file, not to the whole report: one line comes from the ear
        // file and one from the neck file. A Wood Elf matches the code ELF.
        QTest::newRow("one for a Wood Elf")
            << "Wood Elf" << 1
            << QStringList{"A SLOT", "", "EAR SLOT", "100 --- Best Elf Ring; STR=5; Classes=WAR; Race=ELF; ", "",
                           "NECK SLOT", "180 --- Elf Amulet; STR=9; Classes=All; Race=ELF; ", ""};
        QTest::newRow("more asked than there are")
            << "Dwarf" << 10
            << QStringList{"A SLOT", "", "EAR SLOT", "60 --- Any Race Ring; STR=3; Classes=All; race=all; ", "",
                           "NECK SLOT", ""};
    }
    void lines()
    {
        QFETCH(QString, race);
        QFETCH(int, count);
        QFETCH(QStringList, lines);
        const Result<Report> report = reportFor(m_items.path(), "Warrior", race, count);
        // The value may be taken only after this check, which leaves the test when the result is
        // an error.
        QVERIFY(report);
        QCOMPARE(textsOf(report.value()), lines);
        QVERIFY(report.value().unreadable.isEmpty());
    }

    // The hook is told each file before it is read, and stops the report where it says so.
    void stopsWhereTheHookSays()
    {
        QStringList told;
        // Answers yes for index 0 and no for index 1, so ear.txt is told but gets no section, and
        // the third file is never told. A stop by the hook still gives a successful report holding
        // the sections finished so far.
        const ReportFileHook firstOnly = [&told](qsizetype file, qsizetype files, const QString& name) {
            told << u"%1/%2 %3"_s.arg(file).arg(files).arg(name);
            return file == 0;
        };
        const Result<Report> report = buildReport(m_items.path(), *vocabulary::classByName(u"Warrior"_s),
                                                  *vocabulary::raceByName(u"Human"_s), 1, builtInFormulas(),
                                                  nullptr, firstOnly);
        QVERIFY(report);
        QCOMPARE(told, (QStringList{u"0/3 a.txt"_s, u"1/3 ear.txt"_s}));
        QCOMPARE(textsOf(report.value()), (QStringList{u"A SLOT"_s, QString()}));
    }

    // Stopped within a file's ranking, the report ends with that file's error and keeps nothing.
    void stopsWithinAFile()
    {
        qsizetype filesTold = 0;
        // This hook never stops the report, so only the stop question can. Both lambdas share the
        // counter by reference: it is 1 during a.txt, where the question says no, and 2 from
        // ear.txt on, where it says yes.
        const ReportFileHook countFiles = [&filesTold](qsizetype, qsizetype, const QString&) {
            ++filesTold;
            return true;
        };
        // Says yes from the second file on.
        const StopAsked fromTheSecondFile = [&filesTold] { return filesTold > 1; };
        const Result<Report> report = buildReport(m_items.path(), *vocabulary::classByName(u"Warrior"_s),
                                                  *vocabulary::raceByName(u"Human"_s), 1, builtInFormulas(),
                                                  nullptr, countFiles, fromTheSecondFile);
        QVERIFY(!report);
        const QString ear = QDir(m_items.path()).filePath(u"ear.txt"_s);
        QCOMPARE(report.error().message(), u"%1: the listing was stopped"_s.arg(ear));
        // Neck.TXT was never announced, so the report ended at the second file.
        QCOMPARE(filesTold, 2);
    }

    void filesInNameOrderIgnoringCase()
    {
        QTemporaryDir items;
        // "B.txt" and "b.txt" must be two files, which needs a case-sensitive file system.
        for (const char* name : {"b.txt", "A.txt", "c.TXT", "B.txt", "_z.txt", "Ab.txt", "x.txt.bak"})
            writeFile(QDir(items.path()).filePath(name), "");
        const Result<QStringList> files = reportFiles(items.path());
        QVERIFY(files);
        // The underscore sorts before letters only when they are compared in lower case. Names
        // equal but for case still have a fixed order, "B.txt" before "b.txt".
        QCOMPARE(files.value(), (QStringList{"_z.txt", "A.txt", "Ab.txt", "B.txt", "b.txt", "c.TXT"}));
    }

    // Devices, pipes and dangling links behind a ".txt" name are walked and named as unreadable, never
    // opened so that they block; links to regular files and names that are not UTF-8 are walked and read;
    // a folder is passed over.
    void everythingButFoldersIsWalked()
    {
        QTemporaryDir items;
        const QDir folder(items.path());
        writeFile(folder.filePath("ring.txt"), "Band; AC=1; Classes=All; Race=All; \r\n");
        QVERIFY(QFile::link(folder.filePath("ring.txt"), folder.filePath("linked.txt")));
        QVERIFY(QFile::link("/dev/null", folder.filePath("null.txt")));
        // Reading this device would never come to an end, and opening the pipe below for reading
        // would wait for a writer.
        QVERIFY(QFile::link("/dev/zero", folder.filePath("zero.txt")));
        QVERIFY(QFile::link(folder.filePath("gone"), folder.filePath("dangling.txt")));
        QVERIFY(folder.mkdir("folder.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("pipe.txt")).constData(), 0600), 0);
        // The byte EF followed by "n" is not valid UTF-8, so the name is built from raw bytes and
        // opened with fopen rather than through a QString.
        FILE* undecodableFile = std::fopen(QByteArray(QFile::encodeName(items.path()) + "/r\xEFng.txt").constData(), "wb");
        QVERIFY(undecodableFile);
        std::fputs("Hoop; AC=2; Classes=All; Race=All; \r\n", undecodableFile);
        std::fclose(undecodableFile);

        const Result<Report> report = reportFor(items.path(), "Warrior", "Human", 0);
        QVERIFY(report);
        // The undecodable byte appears in the name as a lone surrogate, DC00 plus the byte: EF
        // becomes DCEF. That sorts after "i", which puts this name behind "ring.txt".
        const QString undecodable = u"r"_s + QChar(char16_t(0xDCEF)) + u"ng.txt"_s;
        QCOMPARE(report.value().files,
                 (QStringList{"dangling.txt", "linked.txt", "null.txt", "pipe.txt", "ring.txt", undecodable, "zero.txt"}));
        QVERIFY(textsOf(report.value()).contains(u"6 --- Hoop; AC=2; Classes=All; Race=All; "_s));
        QList<std::pair<QString, FileErrorKind>> unreadable;
        for (const FileError& error : report.value().unreadable)
            unreadable.append({error.path, error.kind});
        // Errors come in the order of the files and carry full paths. The dangling link has no
        // target to examine, so its kind differs from that of the devices and the pipe.
        const QList<std::pair<QString, FileErrorKind>> expected{
            {folder.filePath("dangling.txt"), FileErrorKind::Other},
            {folder.filePath("null.txt"), FileErrorKind::NotRegularFile},
            {folder.filePath("pipe.txt"), FileErrorKind::NotRegularFile},
            {folder.filePath("zero.txt"), FileErrorKind::NotRegularFile}};
        QCOMPARE(unreadable, expected);
        // QTemporaryDir cannot see the name to remove it.
        QCOMPARE(std::remove(QByteArray(QFile::encodeName(items.path()) + "/r\xEFng.txt").constData()), 0);
    }

    void folderWithoutTextFiles()
    {
        QTemporaryDir items;
        writeFile(QDir(items.path()).filePath("readme.md"), "x\r\n");
        const Result<Report> report = reportFor(items.path(), "Warrior", "Human", 0);
        QVERIFY(report);
        // A folder without item files is a success with no lines, unlike a missing folder, which
        // is an error.
        QVERIFY(report.value().lines.isEmpty());
    }

    void missingFolder()
    {
        const QString folder = QDir(m_items.path()).filePath("itemdata");
        const Result<Report> report = reportFor(folder, "Warrior", "Human", 0);
        QVERIFY(!report);
        QCOMPARE(report.error().message(), "The item folder " + folder + " cannot be read.");
        QCOMPARE(report.error().kind, FileErrorKind::Missing);
        // The message is made from the path, so the same error can be worded for another one.
        QCOMPARE(report.error().forPath(u"elsewhere"_s).message(), u"The item folder elsewhere cannot be read."_s);
    }

    void unreadableFileKeepsItsSection()
    {
        QTemporaryDir items;
        const QDir folder(items.path());
        writeFile(folder.filePath("ring.txt"), "Band; AC=1; Classes=All; Race=All; \r\n");
        // Reading this file fails even for root, unlike one without read permission.
        QVERIFY(QFile::link("/proc/self/mem", folder.filePath("bad.txt")));
        const Result<Report> report = reportFor(items.path(), "Warrior", "Human", 0);
        QVERIFY(report);
        // The failed file keeps its header and empty line, and the files after it are still
        // ranked.
        QCOMPARE(textsOf(report.value()),
                 (QStringList{"BAD SLOT", "", "RING SLOT", "3 --- Band; AC=1; Classes=All; Race=All; ", ""}));
        QCOMPARE(report.value().unreadable.size(), 1);
        QCOMPARE(report.value().unreadable.first().path, folder.filePath("bad.txt"));
    }

    void linesKeepTheirFileEncoding()
    {
        QTemporaryDir items;
        // Each E9 byte is followed by a plain ASCII character, which is invalid UTF-8, so the line
        // has to be read as Latin-1.
        writeFile(QDir(items.path()).filePath("ring.txt"), "Anneau d'\xe9t\xe9; AC=1; Classes=All; Race=All; \r\n");
        const Result<Report> report = reportFor(items.path(), "Warrior", "Human", 0);
        QVERIFY(report);
        const QList<ReportLine>& lines = report.value().lines;
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1].text, u"3 --- Anneau d'\u00e9t\u00e9; AC=1; Classes=All; Race=All; ");
        QCOMPARE(lines[1].encoding, Encoding::Latin1);
        // The header is made by the report, not read from the file, and stays UTF-8 even above a
        // Latin-1 line.
        QCOMPARE(lines[0].encoding, Encoding::Utf8);
    }

    // Beside a slot's own file the report rates the worn places without effect bonus, as it ranks;
    // a file that is no slot's own ("Neck.TXT" here) has none.
    void wornPlacesBesideSlotFiles()
    {
        WornSet worn;
        // The first entry of items belongs to the ear file. One name is in that file and the other
        // is in none, so the two places cover a found and a missing item.
        worn.items[0] = QStringList{u"Hasted Ring"_s, u"Gone"_s};
        worn.items[1] = QStringList{u"Elf Amulet"_s};
        const Result<Report> report = buildReport(m_items.path(), *vocabulary::classByName(u"Warrior"),
                                                  *vocabulary::raceByName(u"Human"), 0, builtInFormulas(), &worn);
        QVERIFY(report);
        const qsizetype ear = report.value().files.indexOf(u"ear.txt"_s);
        const qsizetype neck = report.value().files.indexOf(u"Neck.TXT"_s);
        QVERIFY(ear >= 0 && neck >= 0);
        // The worn list runs parallel to files, so one index serves both.
        QVERIFY(!report.value().worn[neck]);
        const WornSlot& places = *report.value().worn[ear];
        QCOMPARE(places.places.size(), 2);
        // Line positions count from zero: Hasted Ring is the fifth line of ear.txt, hence 4. It
        // rates 20 here as in the ranking, without its Haste.
        QCOMPARE(places.places[0].line, std::optional<qsizetype>(4));
        QCOMPARE(places.places[0].rating, 20);
        QVERIFY(places.places[1].isMissing());
        QCOMPARE(places.lowest(), 0);
        for (const ReportLine& line : report.value().lines) {
            // Ranked lines point back to their file by index, while headers and empty lines carry
            // -1.
            if (line.ranked)
                QVERIFY(line.fileIndex == ear || line.fileIndex == neck);
            else
                QCOMPARE(line.fileIndex, qsizetype(-1));
        }
    }
};

// The tests run without an application object. The moc output is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(ReportTest)
#include "tst_report.moc"

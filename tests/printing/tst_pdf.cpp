// The printed pages as PDF: their layout on landscape paper, and the printout.pdf that "Print Items"
// writes where no printer is set up.
#include "core/app_folder.h"
#include "main_window/print_job.h"
#include "main_window/qt_line_printer.h"
#include "tests/printing/pdf_pages.h"
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"
#include "widgets/object_names.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

using namespace mv;

// Tests printing at two levels: printListLines drawing straight onto a QPdfWriter, and the
// calculator's Print Items button with no printer to be found. Both results are read back with
// readPdfPages, and the list pages are judged by faultOfPrintedList. The button tests depend on
// the environment that initTestCase sets up before the first printer lookup.
class PdfPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesFitOnLandscapePaper_data();
    void pagesFitOnLandscapePaper();
    void shownListGoesToPrintoutPdf_data();
    void shownListGoesToPrintoutPdf();
    void printoutThatCannotBeWrittenIsReported();
    void printoutReplacesWhatStandsInItsPlace_data();
    void printoutReplacesWhatStandsInItsPlace();

private:
    // Holds the PDFs of the direct tests and the path of the socket that is never created. It is
    // removed with the test object.
    QTemporaryDir m_folder;
};

void PdfPrintTest::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class, none of which could read its pages
    // back.
    if (!popplerInstalled())
        QSKIP("pdftotext is not installed (package poppler-utils)");
    QVERIFY(m_folder.isValid());
    // No printer at all: the print service is asked at a socket where none listens.
    qputenv("CUPS_SERVER", QFile::encodeName(m_folder.filePath(u"no-cups.sock"_s)));
    // CUPS takes the name of a default queue from these variables, so a value from the user's
    // shell could bring a printer back into play.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}

void PdfPrintTest::pagesFitOnLandscapePaper_data()
{
    QTest::addColumn<QPageSize>("paper");
    QTest::newRow("A4") << QPageSize(QPageSize::A4);
    QTest::newRow("Letter") << QPageSize(QPageSize::Letter);
}

void PdfPrintTest::pagesFitOnLandscapePaper()
{
    QFETCH(QPageSize, paper);
    // The key of the paper size gives each data row a file of its own, such as A4.pdf.
    const QString path = m_folder.filePath(paper.key() + u".pdf"_s);
    QStringList lines;
    // 122 lines spread over three pages of 60, 61 and 1, so the first page, a later full page and
    // a short last one are all covered.
    for (int number = 1; number <= 122; ++number)
        lines << u"%1 --- Item number %2; STR=5; Wgt=0.1; Classes=All; Race=All;"_s.arg(QString::number(2000 - number),
                                                                                        QString::number(number));
    QMarginsF margins;
    {
        // The block ends the printer first and then the writer, so the file is closed before
        // pdftotext opens it. The margins are declared outside because they are needed after the
        // writer is gone.
        QPdfWriter writer(path);
        writer.setPageSize(paper);
        QtLinePrinter printer(writer);
        QString failure;
        QVERIFY2(printListLines(printer, lines, &failure), qPrintable(failure));
        // Taken in points, the unit of the boxes that pdftotext reports.
        margins = writer.pageLayout().margins(QPageLayout::Point);
    }
    QString failure;
    const QList<PdfPage> pages = readPdfPages(path, &failure);
    QVERIFY2(!pages.isEmpty(), qPrintable(failure));
    // The paper size is given upright, so A4's 595 x 842 points become 842 x 595. Comparing whole
    // points keeps fractions in the PDF from failing the test.
    const QSizeF landscape = paper.size(QPageSize::Point).transposed();
    for (const PdfPage& page : pages)
        QCOMPARE(page.size.toSize(), landscape.toSize());
    const QString fault = faultOfPrintedList(pages, lines, margins);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QProcess pdffonts;
    pdffonts.start(u"pdffonts"_s, {path});
    QVERIFY(pdffonts.waitForFinished());
    const QString fonts = QString::fromLocal8Bit(pdffonts.readAllStandardOutput());
    // Where Courier New is not installed another fixed-width font takes its place, so a name with
    // "Mono" passes too.
    QVERIFY2(fonts.contains(u"Courier") || fonts.contains(u"Mono"), qPrintable(fonts));
}

void PdfPrintTest::shownListGoesToPrintoutPdf_data()
{
    QTest::addColumn<bool>("report");
    QTest::addColumn<QString>("list");
    QTest::newRow("slot list") << false << QString(calculatorName::SlotList);
    QTest::newRow("report over the slot list") << true << QString(calculatorName::Report);
}

void PdfPrintTest::shownListGoesToPrintoutPdf()
{
    QFETCH(bool, report);
    QFETCH(QString, list);
    // Guards the rest of the test: with a default printer the button would have somewhere else to
    // send the job, and the checks on the file would say little.
    QVERIFY2(QPrinterInfo::defaultPrinter().isNull(), "a default printer was found although no print service runs");
    CalculatorFixture calculator(testsupport::testData());
    // Plain text stands where the printout goes. Were it left there, pdftotext could not read it
    // and the test would fail below.
    QVERIFY(testsupport::writeBytes(mv::printoutPath(calculator.path(QString())), "an earlier printout"));
    calculator.click(calculatorName::LoadSlotItems);
    // The report covers the slot list, which stays loaded beneath it. The 4 lines expected below,
    // against 122, show that the visible list is the one printed.
    if (report) {
        calculator.choose(calculatorName::ReportClass, u"Warrior"_s);
        calculator.choose(calculatorName::ReportRace, u"Human"_s);
        calculator.choose(calculatorName::ReportCount, u"2"_s);
        calculator.click(calculatorName::BestItems);
    }
    // Read before printing, so that the PDF is compared with what was on show when the button was
    // clicked.
    const QStringList lines = calculator.lines(list);
    QVERIFY(calculator.control(list)->isVisible());
    QCOMPARE(lines.size(), report ? 4 : 122);

    calculator.click(calculatorName::PrintItems);
    const QString path = mv::printoutPath(calculator.path(QString()));
    // Comparing the whole list also proves that no second box, such as an error, came up.
    QCOMPARE(calculator.boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(u"Print Items"_s, MessageBoxes::Icon::Information,
                                                     u"No printer is set up, so the items were printed to\n%1"_s
                                                         .arg(QDir::toNativeSeparators(path)))});
    QString failure;
    const QList<PdfPage> pages = readPdfPages(path, &failure);
    QVERIFY2(!pages.isEmpty(), qPrintable(failure));
    // No margins are passed, so the lines need only stay on the sheet itself, give or take one
    // point.
    const QString fault = faultOfPrintedList(pages, lines);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // faultOfPrintedList also accepts portrait pages with the text turned, so landscape paper has
    // to be checked on its own.
    QVERIFY(pages[0].size.width() > pages[0].size.height());
}

void PdfPrintTest::printoutThatCannotBeWrittenIsReported()
{
    CalculatorFixture calculator(testsupport::testData());
    // A folder at the printout's path cannot be replaced by a plain file, which forces the write
    // to fail whatever rights the user has.
    QVERIFY(QDir().mkdir(mv::printoutPath(calculator.path(QString()))));
    calculator.click(calculatorName::LoadSlotItems);
    calculator.click(calculatorName::PrintItems);

    QCOMPARE(calculator.boxes.shown.size(), 1);
    const QString shown = calculator.boxes.firstShown();
    QVERIFY2(shown.startsWith(u"Print Error | stop | The items could not be printed: "), qPrintable(shown));
    // The message has to name the path, so that the user can find what is in the way.
    QVERIFY2(shown.contains(QDir::toNativeSeparators(mv::printoutPath(calculator.path(QString())))), qPrintable(shown));
    // The failed attempt must leave the folder standing.
    QVERIFY(QFileInfo(mv::printoutPath(calculator.path(QString()))).isDir());
}

void PdfPrintTest::printoutReplacesWhatStandsInItsPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to another file") << u"link"_s;
    QTest::newRow("a dangling link") << u"dangling"_s;
    QTest::newRow("a link to a device") << u"device"_s;
    QTest::newRow("a pipe") << u"pipe"_s;
}

// The printout is the program's own plain file: whatever stands in its place is replaced, never opened,
// so a link handed on with a data folder cannot make it overwrite another file, and a pipe never blocks.
void PdfPrintTest::printoutReplacesWhatStandsInItsPlace()
{
    QFETCH(QString, kind);
    CalculatorFixture calculator(testsupport::testData());
    const QString path = mv::printoutPath(calculator.path(QString()));
    const QString other = calculator.path(u"profile"_s);
    const QByteArray otherBytes("a player's own file\n");
    // Known bytes in a neighbouring file show afterwards whether the printout was written through
    // the link.
    QVERIFY(testsupport::writeBytes(other, otherBytes));
    if (kind == u"link")
        QVERIFY(QFile::link(other, path));
    else if (kind == u"dangling")
        QVERIFY(QFile::link(calculator.path(u"gone"_s), path));
    else if (kind == u"device")
        QVERIFY(QFile::link(u"/dev/null"_s, path));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    calculator.click(calculatorName::LoadSlotItems);
    calculator.click(calculatorName::PrintItems);

    QCOMPARE(calculator.boxes.shown,
             QStringList{ScriptedMessageBoxes::entry(u"Print Items"_s, MessageBoxes::Icon::Information,
                                                     u"No printer is set up, so the items were printed to\n%1"_s
                                                         .arg(QDir::toNativeSeparators(path)))});
    const QFileInfo printout(path);
    // isFile() follows links and would be true for a link to a plain file, so the link has to be
    // ruled out separately.
    QVERIFY(printout.isFile() && !printout.isSymLink());
    QString failure;
    QVERIFY2(!readPdfPages(path, &failure).isEmpty(), qPrintable(failure));
    // Checked for every kind, though just the "link" row points at this file.
    QCOMPARE(testsupport::readBytes(other), otherBytes);
    QVERIFY(!QFileInfo::exists(calculator.path(u"gone"_s)));
}

// Unlike the pagination test, this one needs an application object, for the calculator's window
// and for the fonts of the PDF.
QTEST_MAIN(PdfPrintTest)
#include "tst_pdf.moc"

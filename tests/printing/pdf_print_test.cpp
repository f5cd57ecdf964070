/*
 * Prints numbered lists to real PDF files and reads them back with pdftotext to check what reaches
 * the paper. One path drives QtLinePrinter over a QPdfWriter, for A4 and Letter; the other calls
 * printItems() with no printer reachable, then looks at the printout file and at the boxes kept by
 * RecordingBoxes. initTestCase() has to run first, because it hides the machine's printers through
 * the environment. The tests share one temporary folder.
 */
#include "main_window/print_job.h"
#include "main_window/qt_line_printer.h"
#include "tests/formulas_window/recording_boxes.h"
#include "tests/printing/pdf_pages.h"

#include <QFile>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace mv;

class PdfPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesFitOnLandscapePaper_data();
    void pagesFitOnLandscapePaper();
    void withoutPrinterThePagesGoToPrintoutPdf();
    void printoutThatCannotBeWrittenIsReported();

private:
    QTemporaryDir m_folder;
};

void PdfPrintTest::initTestCase()
{
    if (!popplerInstalled())
        QSKIP("pdftotext is not installed (package poppler-utils)");
    QVERIFY(m_folder.isValid());
    // No printer at all: the print service is asked at a socket where none listens.
    qputenv("CUPS_SERVER", QFile::encodeName(m_folder.filePath(QStringLiteral("no-cups.sock"))));
    // CUPS can also take its default destination from these two variables, so a value left over
    // from the user's session could name a printer.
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
    const QString path = m_folder.filePath(paper.key() + QStringLiteral(".pdf"));
    const QStringList lines = numberedLines(122);
    QMarginsF margins;
    {
        // The inner block destroys the writer before the file is read back, so no part of the PDF
        // is still pending. The margins have to be fetched while the writer exists.
        QPdfWriter writer(path);
        writer.setPageSize(paper);
        QtLinePrinter printer(writer);
        QString failure;
        QVERIFY2(printListLines(printer, lines, &failure), qPrintable(failure));
        margins = writer.pageLayout().margins(QPageLayout::Point);
    }
    QString failure;
    const QList<PdfPage> pages = readPdfPages(path, &failure);
    QVERIFY2(!pages.isEmpty(), qPrintable(failure));
    // QPageSize gives the portrait size, so A4 at 595 x 842 points is expected as 842 x 595.
    // Comparing whole points absorbs fractions.
    const QSizeF landscape = paper.size(QPageSize::Point).transposed();
    for (const PdfPage& page : pages)
        QCOMPARE(page.size.toSize(), landscape.toSize());
    const QString fault = faultOfPrintedList(pages, lines, margins);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {path});
    QVERIFY(pdffonts.waitForFinished());
    const QString fonts = QString::fromLocal8Bit(pdffonts.readAllStandardOutput());
    // A system without Courier New substitutes another fixed-width font, such as Liberation Mono,
    // hence the two accepted names.
    QVERIFY2(fonts.contains(u"Courier") || fonts.contains(u"Mono"), qPrintable(fonts));
}

void PdfPrintTest::withoutPrinterThePagesGoToPrintoutPdf()
{
    QVERIFY2(QPrinterInfo::defaultPrinter().isNull(), "a default printer was found although no print service runs");
    const QString path = printoutPath(m_folder.path());
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // These bytes are no PDF, so reading the pages back succeeds only if the printout replaced the
    // earlier file.
    earlier.write("an earlier printout");
    earlier.close();

    const QStringList lines = numberedLines(122);
    RecordingBoxes boxes;
    printItems(lines, m_folder.path(), boxes);

    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].title, u"Print Items");
    QCOMPARE(boxes.shown[0].icon, MessageBoxes::Icon::Information);
    QVERIFY2(boxes.shown[0].text.contains(path), qPrintable(boxes.shown[0].text));
    QString failure;
    const QList<PdfPage> pages = readPdfPages(path, &failure);
    QVERIFY2(!pages.isEmpty(), qPrintable(failure));
    const QString fault = faultOfPrintedList(pages, lines);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(pages[0].size.width() > pages[0].size.height());
}

void PdfPrintTest::printoutThatCannotBeWrittenIsReported()
{
    // The folder is never created, so the file cannot be opened for writing; the last check makes
    // sure that printing did not create it either.
    const QString folder = m_folder.filePath(QStringLiteral("not there"));
    RecordingBoxes boxes;
    printItems(numberedLines(3), folder, boxes);

    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].title, u"Print Error");
    QCOMPARE(boxes.shown[0].icon, MessageBoxes::Icon::Stop);
    QVERIFY2(boxes.shown[0].text.contains(printoutPath(folder)), qPrintable(boxes.shown[0].text));
    QVERIFY(!QFile::exists(folder));
}

QTEST_MAIN(PdfPrintTest)
#include "pdf_print_test.moc"

#include "core/app_folder.h"
#include "main_window/print_job.h"
#include "tests/support/calculator_fixture.h"
#include "tests/support/cancel_at_step.h"
#include "tests/support/test_data.h"
#include "tests/printing/pdf_pages.h"
#include "tests/reliability/tmpfs.h"
#include "widgets/object_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

using namespace mv;

// Prints through the system's print service: a private CUPS scheduler whose default printer is a
// cups-pdf queue, so the pages arrive as a PDF that can be read back.
class CupsPrintTest : public QObject {
    Q_OBJECT

public:
    bool skipped() const { return m_skipped; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void slotListArrivesFromTheDefaultPrinter();
    void cancelledJobNeverReachesThePrinter();
    void fullTemporaryFolder();

private:
    bool queueIsEmpty() const;
    QStringList arrivedPdfs() const;
    // Waits until the queue is empty and more than `before` printouts arrived; the printouts then.
    QStringList waitForPrintouts(qsizetype before) const;

    QTemporaryDir m_folder;
    // Folder where the finished PDFs appear, as reported by the script's OUT= line.
    QString m_out;
    bool m_started = false;
    bool m_skipped = false;
};

void CupsPrintTest::initTestCase()
{
    // Set before the first QSKIP because that macro returns from the function at once; it is
    // cleared as soon as neither reason to skip applies.
    m_skipped = true;
    if (!popplerInstalled())
        QSKIP("pdftotext is not installed (package poppler-utils)");
    QVERIFY(m_folder.isValid());
    QProcess script;
    script.start(u"bash"_s, {QStringLiteral(MVCALC_CUPS_SCRIPT), u"start"_s, m_folder.path(),
                                          QString::number(QCoreApplication::applicationPid())});
    QVERIFY(script.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(script.readAllStandardError()).trimmed();
    // Status 77 is the script's way of asking for a skip, with the reason on its error output, so
    // it is handled before other statuses count as failures.
    if (script.exitCode() == 77)
        QSKIP(qPrintable(errors));
    m_skipped = false;
    QVERIFY2(script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0, qPrintable(errors));
    m_started = true;

    for (const QString& line : QString::fromLocal8Bit(script.readAllStandardOutput()).split(u'\n')) {
        // The value starts after the 12 characters of the key. It has to be in the environment
        // before QPrinterInfo is asked for the default printer.
        if (line.startsWith(u"CUPS_SERVER="))
            qputenv("CUPS_SERVER", line.mid(12).toLocal8Bit());
        else if (line.startsWith(u"OUT="))
            m_out = line.mid(4);
    }
    QVERIFY(!m_out.isEmpty());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}

void CupsPrintTest::cleanupTestCase()
{
    if (m_started)
        QProcess::execute(u"bash"_s, {QStringLiteral(MVCALC_CUPS_SCRIPT), u"stop"_s, m_folder.path()});
}

bool CupsPrintTest::queueIsEmpty() const
{
    QProcess lpstat;
    lpstat.start(u"lpstat"_s, {u"-o"_s});
    // A failed lpstat counts as a queue that is not empty, so the caller goes on waiting instead
    // of reading too early.
    return lpstat.waitForFinished() && lpstat.exitCode() == 0 && lpstat.readAllStandardOutput().trimmed().isEmpty();
}

QStringList CupsPrintTest::arrivedPdfs() const
{
    return QDir(m_out).entryList({u"*.pdf"_s}, QDir::Files);
}

QStringList CupsPrintTest::waitForPrintouts(qsizetype before) const
{
    QDeadlineTimer deadline(60000);
    while (!(queueIsEmpty() && arrivedPdfs().size() > before) && !deadline.hasExpired())
        QTest::qWait(200);
    return arrivedPdfs();
}

void CupsPrintTest::slotListArrivesFromTheDefaultPrinter()
{
    QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), u"PDF");
    CalculatorFixture calculator(testsupport::testData());
    calculator.click(calculatorName::LoadSlotItems);
    const QStringList lines = calculator.lines(calculatorName::SlotList);
    QCOMPARE(lines.size(), 122);
    calculator.click(calculatorName::PrintItems);
    QVERIFY(calculator.boxes.shown.isEmpty());
    QVERIFY(!QFile::exists(mv::printoutPath(calculator.path(QString()))));

    const QStringList arrived = waitForPrintouts(0);
    QCOMPARE(arrived.size(), 1);

    QString failure;
    const QList<PdfPage> pages = readPdfPages(QDir(m_out).filePath(arrived[0]), &failure);
    QVERIFY2(!pages.isEmpty(), qPrintable(failure));
    // The queue spools portrait pages with the landscape content turned onto them.
    const QString fault = faultOfPrintedList(pages, lines);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// A printout cancelled at its second page hands nothing to the queue: the job printed after it is the
// only one that arrives, and the queue keeps them in order.
void CupsPrintTest::cancelledJobNeverReachesThePrinter()
{
    const qsizetype before = arrivedPdfs().size();
    CalculatorFixture calculator(testsupport::testData());
    calculator.click(calculatorName::LoadSlotItems);
    {
        testsupport::CancelAtStep cancel(u"Printing page 2 of 3"_s);
        QTimer::singleShot(0, &calculator.window(), [&cancel] { cancel.cancel(); });
        calculator.click(calculatorName::PrintItems);
        QCOMPARE(cancel.label, u"Printing page 2 of 3");
    }
    QVERIFY(calculator.boxes.shown.isEmpty());
    calculator.click(calculatorName::PrintItems);

    const QStringList arrived = waitForPrintouts(before);
    QCOMPARE(arrived.size(), before + 1);
    QVERIFY(queueIsEmpty());
    QVERIFY(calculator.boxes.shown.isEmpty());
}

// The job is made whole where the temporary folder is full: it went to the queue cut off where the
// folder ran out of room, and nothing said so.
void CupsPrintTest::fullTemporaryFolder()
{
    const qsizetype before = arrivedPdfs().size();
    CalculatorFixture calculator(testsupport::testData());
    calculator.click(calculatorName::LoadSlotItems);
    const QStringList lines = calculator.lines(calculatorName::SlotList);
    const QString temp = QDir(m_folder.path()).filePath(u"tmp"_s);
    QVERIFY(QDir().mkpath(temp));
    const reliability::Tmpfs tmpfs(temp, u"64k"_s);
    if (!tmpfs.isMounted())
        QSKIP("mounting a tmpfs is not allowed here");
    QVERIFY(tmpfs.fillUp(8192));
    const QByteArray tempBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    calculator.click(calculatorName::PrintItems);
    qputenv("TMPDIR", tempBefore);
    QVERIFY(calculator.boxes.shown.isEmpty());
    QCOMPARE(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList{u"filler"_s});

    const QStringList arrived = waitForPrintouts(before);
    QCOMPARE(arrived.size(), before + 1);
    QString failure;
    const QList<PdfPage> pages = readPdfPages(QDir(m_out).filePath(arrived.last()), &failure);
    QVERIFY2(!pages.isEmpty(), qPrintable(failure));
    const QString fault = faultOfPrintedList(pages, lines);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Where CUPS cannot run, the exit status tells ctest the test was skipped.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    CupsPrintTest test;
    const int failures = QTest::qExec(&test, argc, argv);
    // qExec() counts a skip as zero failures, so the flag is needed to tell it from a pass; real
    // failures keep their own count.
    return failures == 0 && test.skipped() ? 77 : failures;
}
#include "tst_cups.moc"

/*
 * Checks how printListLines cuts a list into pages and drives a LinePrinter, with no device
 * involved: a recording printer keeps the calls as text, and the tests compare or search that
 * text. Whole jobs are split again at their "new page" entries and held against the expected page
 * sizes. Other tests stop the job through its page callback or let endDoc fail. Each test makes
 * its own recorder, so no calls carry over between tests.
 */
#include "main_window/line_printer.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace mv;

namespace {

// Keeps every operation of a job as a line of text.
class RecordingPrinter final : public LinePrinter {
public:
    void setOrientation(Orientation orientation) override { calls << u"orientation %1"_s.arg(int(orientation)); }
    void setFontName(const QString& name) override { calls << u"font "_s + name; }
    void setFontSize(int points) override { calls << u"size %1"_s.arg(points); }
    void printLine(const QString& text) override { calls << u"line [%1]"_s.arg(text); }
    void newPage() override { calls << u"new page"_s; }
    // Records the call before it decides the outcome, so a failed job shows "end" too. The reason
    // is written only if the caller passed a place for it.
    bool endDoc(QString* failure) override
    {
        calls << u"end"_s;
        if (!failing)
            return true;
        if (failure)
            *failure = u"out of paper"_s;
        return false;
    }

    // Grows over several jobs on one printer until a test clears it, which lets a test compare a
    // second job with the first.
    QStringList calls;
    bool failing = false;
};

// Each line differs and starts with a digit, from "999 --- item 1" on. The digit tells list lines
// from the blank line that opens a page, so count has to stay below 1000.
QStringList listOf(int count)
{
    QStringList lines;
    for (int number = 1; number <= count; ++number)
        lines << u"%1 --- item %2"_s.arg(QString::number(1000 - number), QString::number(number));
    return lines;
}

// What every page must begin with. The blank line here is not counted among the 60 or 61 list
// lines.
const QStringList PageStart{u"font Courier New"_s, u"size 8"_s, u"line [ ]"_s};

} // namespace

class PrintPaginationTest : public QObject {
    Q_OBJECT

private slots:
    void pagesHoldSixtyThenSixtyOneLines_data();
    void pagesHoldSixtyThenSixtyOneLines();
    void stoppedBeforeAPage_data();
    void stoppedBeforeAPage();
    void failedJobIsReportedAndEndsInPortrait();
};

// Rows sit on both sides of each page break: 60 lines fill one page, 61 need a second, 121 fill
// two and 122 need a third. An empty list still prints one page with no list lines.
void PrintPaginationTest::pagesHoldSixtyThenSixtyOneLines_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("pageLines");
    QTest::newRow("empty list") << 0 << QList<int>{0};
    QTest::newRow("one line") << 1 << QList<int>{1};
    QTest::newRow("60 lines") << 60 << QList<int>{60};
    QTest::newRow("61 lines") << 61 << QList<int>{60, 1};
    QTest::newRow("121 lines") << 121 << QList<int>{60, 61};
    QTest::newRow("122 lines") << 122 << QList<int>{60, 61, 1};
    QTest::newRow("183 lines") << 183 << QList<int>{60, 61, 61, 1};
}

void PrintPaginationTest::pagesHoldSixtyThenSixtyOneLines()
{
    QFETCH(int, count);
    QFETCH(QList<int>, pageLines);
    const QStringList lines = listOf(count);
    RecordingPrinter printer;
    QString failure;
    QVERIFY(printListLines(printer, lines, &failure));
    const QStringList job = printer.calls;

    QVERIFY(job.size() >= 2);
    QCOMPARE(job.first(), u"orientation 2");
    QCOMPARE(job.mid(job.size() - 2), (QStringList{"end", "orientation 1"}));
    // Drops the opening orientation call and the closing pair, 3 entries in all, leaving the pages
    // with "new page" between them.
    const QStringList body = job.mid(1, job.size() - 3);
    QStringList printed;
    QList<int> counted;
    qsizetype start = 0;
    // The last page has no "new page" after it, so its end is the end of the body; start then
    // becomes size + 1 and the loop stops. With < instead of <=, a final page with nothing after a
    // "new page" would go unnoticed.
    while (start <= body.size()) {
        qsizetype end = body.indexOf(u"new page"_s, start);
        if (end < 0)
            end = body.size();
        const QStringList page = body.mid(start, end - start);
        QCOMPARE(page.mid(0, PageStart.size()), PageStart);
        const QStringList pageLinesPrinted = page.mid(PageStart.size());
        counted << int(pageLinesPrinted.size());
        printed << pageLinesPrinted;
        start = end + 1;
    }
    QCOMPARE(counted, pageLines);
    QStringList expected;
    for (const QString& line : lines)
        expected << u"line [%1]"_s.arg(line);
    QCOMPARE(printed, expected);

    // A second job on the same printer must record the same calls again, so nothing of the first
    // may linger.
    QVERIFY(printListLines(printer, lines, &failure));
    QCOMPARE(printer.calls.mid(job.size()), job);

    // Told of every page before it begins, with the pages in all, the job itself the same.
    QList<int> told;
    const auto pages = int(pageLines.size());
    printer.calls.clear();
    // A wrong total makes the callback return false, which stops the job and fails this check.
    QVERIFY(printListLines(printer, lines, &failure, [&](int page, int all) {
        told << page;
        return all == pages;
    }));
    QCOMPARE(printer.calls, job);
    QList<int> everyPage;
    for (int page = 1; page <= pages; ++page)
        everyPage << page;
    QCOMPARE(told, everyPage);
}

void PrintPaginationTest::stoppedBeforeAPage_data()
{
    QTest::addColumn<int>("stopAt");      // the page the watch stops
    QTest::addColumn<int>("linesMade");   // the lines printed before it
    QTest::newRow("first page") << 1 << 0;
    QTest::newRow("second page") << 2 << 60;
    // Two full pages come before page 3: 60 + 61 = 121 lines.
    QTest::newRow("last page") << 3 << 121;
}

// A job stopped before a page prints nothing more and is never ended, so that its device can be let
// go of without printing.
void PrintPaginationTest::stoppedBeforeAPage()
{
    QFETCH(int, stopAt);
    QFETCH(int, linesMade);
    RecordingPrinter printer;
    QString failure;
    QVERIFY(!printListLines(printer, listOf(122), &failure, [stopAt](int page, int) { return page < stopAt; }));
    // An empty reason is what tells a stopped job from a failed one, as both return false.
    QVERIFY(failure.isEmpty());
    QVERIFY(!printer.calls.contains(u"end"_s));
    QCOMPARE(printer.calls.filter(QRegularExpression(u"^line \\[\\d"_s)).size(), linesMade);
    // Stopping at page 3 leaves one break, the one between pages 1 and 2; the break before the
    // stopped page must not be made. For page 1 the difference is -1, hence the floor of 0.
    QCOMPARE(printer.calls.count(u"new page"_s), std::max(0, stopAt - 2));
}

void PrintPaginationTest::failedJobIsReportedAndEndsInPortrait()
{
    RecordingPrinter printer;
    printer.failing = true;
    QString failure;
    QVERIFY(!printListLines(printer, listOf(3), &failure));
    QCOMPARE(failure, u"out of paper");
    // The orientation has to be set back even though endDoc failed, and as the very last call.
    QCOMPARE(printer.calls.value(printer.calls.size() - 1), u"orientation 1");
}

// No application object is made: the recorder needs neither fonts nor a paint device.
QTEST_APPLESS_MAIN(PrintPaginationTest)
#include "tst_pagination.moc"

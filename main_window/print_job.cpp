#include "main_window/print_job.h"

#include "core/app_folder.h"
#include "core/saved_file.h"
#include "main_window/line_printer.h"
#include "main_window/print_spool.h"
#include "main_window/qt_line_printer.h"
#include "widgets/busy_work.h"
#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"

#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace mv {

namespace {

// Needed for the first page and again after each newPage: sets the font and puts a blank line on
// top.
void startPage(LinePrinter& printer)
{
    printer.setFontName(u"Courier New"_s);
    printer.setFontSize(8);
    printer.printLine(u" "_s);
}

QPageSize localPaperSize()
{
    // Only the US system gives Letter; the metric and the British imperial system both give A4.
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                         : QPageSize::A4);
}

// Shows the page about to be made in the progress, and stops the job on Cancel.
PageWatch showingPages(busy::Progress& progress)
{
    return [&progress](int page, int pages) {
        progress.setStep(u"Printing page %1 of %2"_s.arg(QString::number(page), QString::number(pages)),
                         page - 1, pages);
        return !progress.cancelled();
    };
}

// Prints into a PDF file, replaced whole only once the job is complete and every byte of it written:
// the pages are made in memory first, so that no write of the PDF writer can fail unseen.
bool printToPdf(const QStringList& lines, const QString& path, QString* failure, busy::Progress& progress)
{
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pages);
        writer.setPageSize(localPaperSize());
        QtLinePrinter printer(writer);
        if (!printListLines(printer, lines, failure, showingPages(progress)))
            return false;
    }
    // The printout is the program's own file: a link, a pipe or a device in its place is replaced, never
    // written through. A job stopped after its last page still leaves the file as it was.
    const StopAsked cancelled = [&progress] { return progress.cancelled(); };
    if (const FileErrorIfAny saved =
            saveFileAtomically(path, pages.data(), SavedName::ReplaceWhatIsThere, cancelled)) {
        *failure = saved->message();
        return false;
    }
    return true;
}

// The printer's own engine makes the pages into a file of the job's, which goes to the printer's queue
// only once every page is made: a job stopped halfway never reaches the printer. The file is held in
// memory, as the pages of a printout are: the engine says nothing when a write of its file fails, so a
// file on a full disk went to the printer cut off, and a program that ends meanwhile leaves none behind.
bool spoolToPrinter(const QStringList& lines, const QPrinterInfo& target, QString* failure, busy::Progress& progress)
{
    const int job = memfd_create("mvcalc-print", MFD_CLOEXEC);
    if (job < 0) {
        *failure = qt_error_string(errno);
        return false;
    }
    const auto closed = qScopeGuard([job] { ::close(job); });
    // Opened again by the process's own link to it; without ".pdf" in that name, so that the printer
    // keeps its own engine and its pages fit the paper.
    const QString jobFile = u"/proc/self/fd/%1"_s.arg(job);
    QPrinter device(target, QPrinter::HighResolution);
    // The name the job carries in the printer's queue; nothing of it is printed.
    device.setDocName(u"Morvandel Items"_s);
    device.setOutputFileName(jobFile);
    QPageLayout layout;
    {
        QtLinePrinter printer(device);
        if (!printListLines(printer, lines, failure, showingPages(progress)))
            return false;
        layout = printer.jobLayout();
    }
    return spoolPrintedFile(device, layout, jobFile, failure);
}

bool printToPrinter(const QStringList& lines, const QPrinterInfo& target, QString* failure, busy::Progress& progress)
{
    if (spoolToPrinter(lines, target, failure, progress))
        return true;
    *failure = u"%1: %2"_s.arg(target.printerName(), *failure);
    return false;
}

// The pages the job makes of so many lines: the first holds one line fewer than the others, which
// begin with the line that brought the counter to the page break.
int pageCount(qsizetype lines, int pageBreakCount)
{
    return lines < pageBreakCount ? 1 : 2 + int((lines - pageBreakCount) / pageBreakCount);
}

} // namespace

bool printListLines(LinePrinter& printer, const QStringList& lines, QString* failure, const PageWatch& beforePage)
{
    constexpr int PageBreakCount = 61;
    const int pages = pageCount(lines.size(), PageBreakCount);
    int page = 1;
    const auto goOn = [&] { return !beforePage || beforePage(page, pages); };
    if (!goOn())
        return false;
    printer.setOrientation(LinePrinter::Orientation::Landscape);
    startPage(printer);
    int pageLines = 0;
    for (const QString& line : lines) {
        if (++pageLines == PageBreakCount) {
            pageLines = 0;
            ++page;
            if (!goOn())
                return false;
            printer.newPage();
            startPage(printer);
        }
        printer.printLine(line);
    }
    const bool printed = printer.endDoc(failure);
    printer.setOrientation(LinePrinter::Orientation::Portrait);
    return printed;
}

void printItems(const QStringList& lines, const QString& appFolder, MessageBoxes& boxes)
{
    const QString path = printoutPath(appFolder);
    QString failure;
    bool printed = false;
    bool toFile = false;
    const bool finished = busy::runWithProgress(u"Print Items"_s, [&](busy::Progress& progress) {
        // The print service may take minutes to answer, or to give up on a server that does not: asked
        // here, the windows go on painting meanwhile.
        progress.setStep(u"Looking for the printer"_s);
        const QPrinterInfo target = QPrinterInfo::defaultPrinter();
        toFile = target.isNull();
        printed = toFile ? printToPdf(lines, path, &failure, progress)
                         : printToPrinter(lines, target, &failure, progress);
    }, [&boxes] { return busy::askToStopCommand(boxes); });
    // Cancelled before the job was handed on: nothing printed, nothing said.
    if (!printed && !finished)
        return;
    if (!printed) {
        boxes.notify(u"The items could not be printed: %1"_s.arg(failure), messageTitle::PrintError,
                     MessageBoxes::Icon::Stop);
    } else if (toFile) {
        boxes.notify(u"No printer is set up, so the items were printed to\n%1"_s
                         .arg(QDir::toNativeSeparators(path)),
                     messageTitle::PrintItems, MessageBoxes::Icon::Information);
    }
}

} // namespace mv

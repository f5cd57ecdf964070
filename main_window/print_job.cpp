#include "main_window/print_job.h"

#include "core/app_folder.h"
#include "core/saved_file.h"
#include "main_window/line_printer.h"
#include "main_window/qt_line_printer.h"
#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"

#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace mv {

namespace {

void startPage(LinePrinter& printer)
{
    printer.setFontName(u"Courier New"_s);
    printer.setFontSize(8);
    printer.printLine(u" "_s);
}

QPageSize localPaperSize()
{
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                         : QPageSize::A4);
}

// Prints into a PDF file, replaced whole only once the job is complete and every byte of it written:
// the pages are made in memory first, so that no write of the PDF writer can fail unseen.
bool printToPdf(const QStringList& lines, const QString& path, QString* failure)
{
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pages);
        writer.setPageSize(localPaperSize());
        QtLinePrinter printer(writer);
        if (!printListLines(printer, lines, failure))
            return false;
    }
    // The printout is the program's own file: a link, a pipe or a device in its place is replaced, never
    // written through.
    if (const FileErrorIfAny saved = saveFileAtomically(path, pages.data(), SavedName::ReplaceWhatIsThere)) {
        *failure = saved->message();
        return false;
    }
    return true;
}

bool printToPrinter(const QStringList& lines, const QPrinterInfo& target, QString* failure)
{
    QPrinter device(target, QPrinter::HighResolution);
    // The name the job carries in the printer's queue; nothing of it is printed.
    device.setDocName(u"Morvandel Items"_s);
    QtLinePrinter printer(device);
    if (printListLines(printer, lines, failure))
        return true;
    *failure = u"%1: %2"_s.arg(target.printerName(), *failure);
    return false;
}

} // namespace

bool printListLines(LinePrinter& printer, const QStringList& lines, QString* failure)
{
    constexpr int PageBreakCount = 61;
    printer.setOrientation(LinePrinter::Orientation::Landscape);
    startPage(printer);
    int pageLines = 0;
    for (const QString& line : lines) {
        if (++pageLines == PageBreakCount) {
            pageLines = 0;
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
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    const bool toFile = target.isNull();
    const QString path = printoutPath(appFolder);
    QString failure;
    const bool printed = toFile ? printToPdf(lines, path, &failure) : printToPrinter(lines, target, &failure);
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

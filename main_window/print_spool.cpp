/*
 * Queues an already printed file with CUPS under the printer's queue name and document title. The
 * options come from the page layout the job was printed with and the printer's duplex mode, are
 * kept as byte arrays, and reach CUPS as an array of pointers into those. The outcome is read from
 * the job number CUPS returns.
 */
#include "main_window/print_spool.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPageLayout>
#include <QPair>
#include <QPrinter>

#include <cups/cups.h>

#include <vector>

namespace mv {

namespace {

using Option = QPair<QByteArray, QByteArray>;

// What the sides of the sheet carry, as the print service names it.
QByteArray sidesOf(QPrinter::DuplexMode duplex, bool landscape)
{
    switch (duplex) {
    case QPrinter::DuplexNone:
        return "one-sided";
    case QPrinter::DuplexAuto:
        // Automatic duplex has no edge of its own, so the orientation picks it: landscape pages
        // turn over the short edge, portrait ones over the long edge.
        return landscape ? "two-sided-short-edge" : "two-sided-long-edge";
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    }
    return "one-sided";
}

} // namespace

bool spoolPrintedFile(const QPrinter& printer, const QPageLayout& layout, const QString& file, QString* failure)
{
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    QList<Option> options{{"media", layout.pageSize().key().toLocal8Bit()},
                          {"sides", sidesOf(printer.duplex(), landscape)}};
    if (landscape)
        options.append({"landscape", QByteArray("")});

    // These entries are bare pointers into the byte arrays of `options`, which must stay alive and
    // unchanged until cupsPrintFile returns.
    std::vector<cups_option_t> given;
    given.reserve(size_t(options.size()));
    for (Option& option : options)
        given.push_back({option.first.data(), option.second.data()});
    // The queue's own name, without the instance that may follow a slash.
    const QByteArray queue = printer.printerName().section(u'/', 0, 0).toLocal8Bit();
    const QByteArray title = printer.docName().toLocal8Bit();
    // CUPS returns the number of the new job, or 0 when it took none. `failure` is written without
    // a null check, so callers must pass a string.
    if (cupsPrintFile(queue.constData(), QFile::encodeName(file).constData(), title.constData(), int(given.size()),
                      given.data()) != 0)
        return true;
    *failure = QString::fromLocal8Bit(cupsLastErrorString());
    return false;
}

} // namespace mv

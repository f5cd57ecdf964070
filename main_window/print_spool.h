#pragma once

#include <QString>

class QPageLayout;
class QPrinter;

namespace mv {

// Hands a job that the printer wrote into a file (its output file name, without ".pdf", so that the
// printer's own engine made the pages) to that printer's queue of the system's print service, with the
// options the printer gives a job of that page layout. False with the service's reason when it refused
// the job.
bool spoolPrintedFile(const QPrinter& printer, const QPageLayout& layout, const QString& file, QString* failure);

} // namespace mv

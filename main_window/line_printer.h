#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace mv {

// The printer operations a print job drives, so that a job can be recorded in tests.
class LinePrinter {
public:
    enum class Orientation { Portrait = 1, Landscape = 2 };
    virtual ~LinePrinter() = default;
    virtual void setOrientation(Orientation orientation) = 0;
    virtual void setFontName(const QString& name) = 0;
    virtual void setFontSize(int points) = 0;
    virtual void printLine(const QString& text) = 0;
    virtual void newPage() = 0;
    // Finishes the job; false with a reason when it failed.
    virtual bool endDoc(QString* failure) = 0;
};

// Told before each page of a job is begun, the first one too, with its number from 1 and the job's
// pages: false stops the job there.
using PageWatch = std::function<bool(int page, int pages)>;

// Prints the lines: landscape, "Courier New" 8 points, one blank line atop every page, a new page when
// the counter reaches 61, then portrait again. Returns false with a reason when the job failed, and
// false without one, the job left unended, when beforePage stopped it: its device is then let go of
// and nothing of it printed.
bool printListLines(LinePrinter& printer, const QStringList& lines, QString* failure,
                    const PageWatch& beforePage = {});

} // namespace mv

#pragma once

#include "main_window/line_printer.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>

class QPagedPaintDevice;

namespace mv {

// Prints a job's lines with QPainter on a paged device, the system's printer or a PDF writer, one line
// below the other at the font's line spacing. The margins leave room for the 62 lines of a page on
// landscape A4 and Letter alike.
class QtLinePrinter final : public LinePrinter {
public:
    explicit QtLinePrinter(QPagedPaintDevice& device);
    ~QtLinePrinter() override;

    void setOrientation(Orientation orientation) override;
    void setFontName(const QString& name) override;
    void setFontSize(int points) override;
    void printLine(const QString& text) override;
    void newPage() override;
    bool endDoc(QString* failure) override;
    // The page layout the job ended with, which the options of its spooled file name.
    QPageLayout jobLayout() const { return m_jobLayout; }

private:
    // The painter starts with the first line, once the orientation of the job is known.
    bool begin();

    QPagedPaintDevice& m_device;
    QPainter m_painter;
    QFont m_font;
    QPageLayout m_jobLayout;
    qreal m_top = 0;
    bool m_failed = false;
};

} // namespace mv

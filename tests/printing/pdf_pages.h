#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A printed PDF as poppler's pdftotext lays it out, for checking what reached the paper.
struct PdfLine {
    QString text;   // the words of the line, one blank between them
    QRectF box;     // in points, from the page's top left corner
};

struct PdfPage {
    QSizeF size;    // in points
    QList<PdfLine> lines;
};

// True when pdftotext can be run.
bool popplerInstalled();

// The pages of the PDF; empty with the reason when it cannot be read.
QList<PdfPage> readPdfPages(const QString& path, QString* failure);

// What is wrong with printed pages that should hold the list lines 60 to the first page and 61 to
// every later one, in order, each whole inside the margins of its page and running along the page's
// long edge; empty when nothing is. Blank lines take their place on the page but are not seen.
QString faultOfPrintedList(const QList<PdfPage>& pages, const QStringList& lines, const QMarginsF& margins = {});

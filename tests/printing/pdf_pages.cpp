/*
 * Runs pdftotext on a PDF, parses the XML it writes to standard output into pages of lines with
 * their boxes, and compares such pages with the list that was printed. The reader and the
 * comparison share no state: the caller hands the pages from one to the other. Both stop at the
 * first trouble and describe it as text, the reader through its failure parameter and the
 * comparison as its result.
 */
#include "tests/printing/pdf_pages.h"

#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

double attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name)).toDouble();
}

QRectF boxOf(const QXmlStreamReader& xml)
{
    return QRectF(QPointF(attribute(xml, "xMin"), attribute(xml, "yMin")),
                  QPointF(attribute(xml, "xMax"), attribute(xml, "yMax")));
}

// Pages count from 0 here, while the messages below add 1 for the reader.
int linesOnPage(int page)
{
    return page == 0 ? 60 : 61;
}

} // namespace

bool popplerInstalled()
{
    return !QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty();
}

QList<PdfPage> readPdfPages(const QString& path, QString* failure)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-bbox-layout"_s, path, u"-"_s});
    // waitForFinished is also false when the program never started, so a missing pdftotext ends
    // here as well as one that runs past 30 seconds.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitStatus() != QProcess::NormalExit
        || pdftotext.exitCode() != 0) {
        *failure = u"pdftotext cannot read %1: %2"_s.arg(path, QString::fromLocal8Bit(pdftotext.readAllStandardError()));
        return {};
    }
    QList<PdfPage> pages;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            pages.append({QSizeF(attribute(xml, "width"), attribute(xml, "height")), {}});
        } else if (xml.name() == u"line" && !pages.isEmpty()) {
            // The elements come nested, page then line then word, so the last page and its last
            // line are the ones still open. The text starts empty and the words that follow fill
            // it.
            pages.last().lines.append({QString(), boxOf(xml)});
        } else if (xml.name() == u"word" && !pages.isEmpty() && !pages.last().lines.isEmpty()) {
            QString& text = pages.last().lines.last().text;
            if (!text.isEmpty())
                text += u' ';
            // This moves the reader on to the word's end tag, so attributes of the word would have
            // to be read before it.
            text += xml.readElementText();
        }
    }
    // atEnd() is also true after a parse error, so the loop ends the same way for broken output;
    // pages gathered until then are dropped.
    if (xml.hasError()) {
        *failure = u"pdftotext gave unreadable output for %1: %2"_s.arg(path, xml.errorString());
        return {};
    }
    return pages;
}

QString faultOfPrintedList(const QList<PdfPage>& pages, const QStringList& lines, const QMarginsF& margins)
{
    int expectedPages = 1;
    // For 122 lines, 62 are left after the first page, then 1, then -60, which makes 3 pages. An
    // empty list still expects one page.
    for (qsizetype left = lines.size() - linesOnPage(0); left > 0; left -= linesOnPage(1))
        ++expectedPages;
    if (pages.size() != expectedPages)
        return u"%1 pages instead of %2"_s.arg(QString::number(pages.size()), QString::number(expectedPages));

    qsizetype next = 0;
    for (int number = 0; number < pages.size(); ++number) {
        const PdfPage& page = pages[number];
        const QStringList onPage = lines.mid(next, linesOnPage(number));
        next += onPage.size();
        // Paper shows no blank lines, and pdftotext puts one blank between words.
        QStringList wanted;
        for (const QString& line : onPage) {
            if (!line.trimmed().isEmpty())
                wanted << line.simplified();
        }
        QStringList found;
        for (const PdfLine& line : page.lines)
            found << line.text;
        if (found != wanted) {
            return u"page %1 holds\n%2\ninstead of\n%3"_s
                .arg(QString::number(number + 1), found.join(u'\n'), wanted.join(u'\n'));
        }
        // One point of slack on each side lets rounding in the boxes pass.
        const QRectF printable = QRectF(QPointF(0, 0), page.size).marginsRemoved(margins).adjusted(-1, -1, 1, 1);
        const bool landscapePaper = page.size.width() > page.size.height();
        for (const PdfLine& line : page.lines) {
            if (!printable.contains(line.box))
                return u"page %1: the line \"%2\" leaves the printable area"_s.arg(QString::number(number + 1), line.text);
            // A line of many words is far longer than high when it runs across the page.
            const bool across = line.box.width() > line.box.height();
            // On portrait paper the text must be turned, so its box has to be higher than wide.
            // Lines of up to 10 characters are passed over, as their boxes may be nearly square.
            if (line.text.size() > 10 && across != landscapePaper)
                return u"page %1: the line \"%2\" does not run along the long edge"_s.arg(QString::number(number + 1), line.text);
        }
    }
    return {};
}

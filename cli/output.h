#pragma once

#include "core/text_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringEncoder>
#include <QStringView>

#include <initializer_list>

namespace mv::cli {

// A text as the command line writes it: a control character (U+0000 to U+001F, U+007F to U+009F) as
// "\xHH" and a backslash as "\\", so that nothing a file holds can steer the terminal.
QString escapedControls(QStringView text);

// Output lines gathered in one byte buffer and written to the device a megabyte at a time, so that a
// long listing makes neither a text nor a write per line. A line of a Latin-1 file goes out as its own
// bytes (after a UTF-8 mark too), any other line (and one that Latin-1 cannot hold) in UTF-8. What is
// left is written when the writer goes.
class LineWriter {
public:
    explicit LineWriter(QIODevice& out);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // One line of text made of the pieces, followed by "\n": its control characters and backslashes
    // escaped (escapedControls), and the bytes a file name keeps that are no UTF-8 as those bytes.
    void line(std::initializer_list<QStringView> pieces, Encoding encoding);
    void line(QStringView text, Encoding encoding) { line({text}, encoding); }
    // A ranked line, of a file after a start of ASCII or whole: every character as the file holds it;
    // an end of ASCII may follow it.
    void line(QStringView start, LineText line, Encoding encoding) { this->line(start, line, {}, encoding); }
    void line(QStringView start, LineText line, QStringView end, Encoding encoding);
    void rankedLine(QStringView text, Encoding encoding);
    // One line of cells separated by tabs, each cell a text as line() writes it.
    void cells(const QStringList& texts, Encoding encoding);
    // One line of a format that escapes by rules of its own (JSON), as it is.
    void formatLine(QByteArrayView line);
    // Writes what is gathered, so that a message on another stream comes after the lines before it.
    void flush();

private:
    void appendPieces(std::initializer_list<QStringView> pieces, Encoding encoding);
    // Text in UTF-8, each kept byte of a file name (U+DC80 to U+DCFF) as the byte.
    void appendKeepingBytes(QStringView text);
    void appendLatin1(QStringView text);
    void appendUtf8(QStringView text);
    // Text held one byte a character, as its bytes or in UTF-8.
    void appendLatin1(QLatin1StringView text);
    void appendUtf8(QLatin1StringView text);
    void appendLatin1AsUtf8(QLatin1StringView text);
    // The ASCII start of the text, without the encoder; how many units it took.
    qsizetype appendAscii(QStringView text);
    void writeFull();

    QIODevice& m_out;
    QByteArray m_buffer;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

// Writes one output line of text at once, as LineWriter::line does.
void writeLine(QIODevice& out, QStringView text, Encoding encoding);

// Writes one line of a format that escapes by rules of its own (JSON, a formula line) as it is.
void writeFormatLine(QIODevice& out, const QByteArray& line);

// "mvcalc-cli: <message><ownText>" on the error stream: the message written as a line of text, the
// program's own text after it as it is (one of its messages holds a backslash).
void writeError(QIODevice& err, const QString& message, const QString& ownText = QString());

} // namespace mv::cli

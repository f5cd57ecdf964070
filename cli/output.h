#pragma once

#include "core/text_file.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <initializer_list>

namespace mv::cli {

// Output lines gathered in one byte buffer and written to the device a megabyte at a time, so that a
// long listing makes neither a text nor a write per line. A line of a Latin-1 file goes out as its own
// bytes (after a UTF-8 mark too), any other line (and one that Latin-1 cannot hold) in UTF-8. What is left is written when the
// writer goes.
class LineWriter {
public:
    explicit LineWriter(QIODevice& out);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // One line made of the pieces, followed by "\n".
    void line(std::initializer_list<QStringView> pieces, Encoding encoding);
    void line(QStringView text, Encoding encoding) { line({text}, encoding); }
    // A line of a file after a start of ASCII and before an end of ASCII, as a ranked line is written.
    void line(QStringView start, LineText line, Encoding encoding) { this->line(start, line, {}, encoding); }
    void line(QStringView start, LineText line, QStringView end, Encoding encoding);
    // Writes what is gathered, so that a message on another stream comes after the lines before it.
    void flush();

private:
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

// Writes one output line at once.
void writeLine(QIODevice& out, QStringView text, Encoding encoding);

// "mvcalc-cli: <message>" on the error stream.
void writeError(QIODevice& err, const QString& message);

} // namespace mv::cli

#pragma once

#include "core/file_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace mv {

// How a file's bytes are read and written back: valid UTF-8 as UTF-8, anything else as Latin-1.
enum class Encoding { Utf8, Latin1 };

// The lines of a text file, decoded once and held as spans of one text.
// A line ends at LF; one CR right before the LF, or at the very end of the file, belongs to the line
// end; any other CR stays in the line; a last line without a line end counts; a UTF-8 byte-order mark
// stays part of the first line.
class TextLines {
public:
    TextLines() = default;   // no lines, UTF-8
    static TextLines fromBytes(const QByteArray& bytes);
    // Lines of a text already decoded from bytes in that encoding.
    static TextLines fromText(QString text, Encoding encoding);

    qsizetype count() const { return qsizetype(m_spans.size()); }
    QStringView line(qsizetype index) const;
    Encoding encoding() const { return m_encoding; }

private:
    struct Span {
        qsizetype start;
        qsizetype length;
    };
    QString m_text;
    std::vector<Span> m_spans;
    Encoding m_encoding = Encoding::Utf8;
};

// Turns text into the bytes of an encoding; nullopt when Latin-1 cannot hold a character of it.
std::optional<QByteArray> encode(QStringView text, Encoding encoding);

// Reads a whole file. A file that is missing or cannot be read is an error naming it.
Result<TextLines> readTextFile(const QString& path);

// True when the path names no file at all (as opposed to one that cannot be read).
bool fileIsMissing(const QString& path);

// Writes the lines, each followed by CR LF, in the given encoding, to a temporary file in the same
// folder and renames it over the old one; on any failure the old file stays as it was. A file marked
// read-only is not replaced. Text that the encoding cannot hold, and a line holding a line feed, are
// refused before anything is written.
Status writeTextFile(const QString& path, const QStringList& lines, Encoding encoding);

} // namespace mv

#pragma once

#include "core/file_error.h"
#include "core/saved_file.h"
#include "core/stop_asked.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace mv {

// How a file's bytes are read and written back. A file that starts with a byte-order mark is in the
// encoding the mark names, and is written back with the mark; one without a mark is UTF-8 when its
// bytes are valid UTF-8, else Latin-1. A UTF-8 mark followed by bytes that do not decode leaves the
// rest Latin-1 behind the mark (Latin1WithMark). A UTF-16 or UTF-32 mark followed by bytes that do not
// decode makes the file unreadable: read as Latin-1, a save would cut its records apart.
enum class Encoding { Utf8, Latin1, Utf8WithMark, Latin1WithMark, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// True for the encodings whose text mvcalc-cli prints as the file's own bytes.
bool isLatin1(Encoding encoding);

// One line as its text holds it: one byte a character (Latin-1) where every character of the file
// lies below U+0100, which for an ASCII file is the file's own bytes, else UTF-16. A view: keep the
// lines alive while it is used.
class LineText {
public:
    constexpr LineText() = default;
    constexpr LineText(QLatin1StringView narrow) : m_narrow(narrow.data()), m_size(narrow.size()) {}
    constexpr LineText(QStringView wide) : m_wide(wide.utf16()), m_size(wide.size()) {}

    bool isNarrow() const { return m_narrow != nullptr; }
    QLatin1StringView narrow() const { return QLatin1StringView(m_narrow, m_size); }
    QStringView wide() const { return QStringView(m_wide, m_size); }
    // Characters, which are code units for both forms.
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // Calls the visitor with the line as a QLatin1StringView or as a QStringView.
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const
    {
        return isNarrow() ? visitor(narrow()) : visitor(wide());
    }
    QString toString() const
    {
        return visit([](auto text) { return text.toString(); });
    }
    LineText first(qsizetype size) const
    {
        return visit([size](auto text) { return LineText(text.first(size)); });
    }

private:
    const char* m_narrow = nullptr;
    const char16_t* m_wide = nullptr;
    qsizetype m_size = 0;
};

// A line as UTF-16: the line itself where the text is held so, else the line widened into a buffer
// that the next call reuses. One for each walk over many lines, so that they cost no allocation.
class WideLine {
public:
    QStringView operator()(LineText line)
    {
        if (!line.isNarrow())
            return line.wide();
        m_buffer = line.narrow();
        return m_buffer;
    }

private:
    QString m_buffer;
};

// The lines of a text file, decoded once and held as spans of one text.
// A line ends at LF, at CR LF or at a lone CR; a last line without a line end counts. A byte-order
// mark is no part of the first line.
class TextLines {
public:
    TextLines() = default;   // no lines, UTF-8
    // The lines of a file's bytes; an error naming path, the line and the byte offset where bytes after
    // a UTF-16 or UTF-32 mark stop decoding.
    static Result<TextLines> fromBytes(const QByteArray& bytes, const QString& path = QString());
    // Lines of a text already decoded from bytes in that encoding.
    static TextLines fromText(QString text, Encoding encoding);

    qsizetype count() const { return qsizetype(m_spans.size()); }
    LineText line(qsizetype index) const
    {
        const Span& span = m_spans[size_t(index)];
        if (m_narrow)
            return QLatin1StringView(m_bytes.constData() + span.start, span.length);
        return QStringView(m_text).sliced(span.start, span.length);
    }
    Encoding encoding() const { return m_encoding; }
    // Ask the memory for where a line lies, and for the line itself once that is known, ahead of
    // a read of lines out of order.
    void prefetchWhere(qsizetype index) const { __builtin_prefetch(&m_spans[size_t(index)]); }
    void prefetchLine(qsizetype index) const;

private:
    friend class LineSplitter;
    struct Span {
        qsizetype start;
        qsizetype length;
    };
    // One of the two holds the text: the bytes where m_narrow is set.
    QByteArray m_bytes;
    QString m_text;
    bool m_narrow = false;
    std::vector<Span> m_spans;
    Encoding m_encoding = Encoding::Utf8;
};

// Turns text into the bytes of an encoding, without a byte-order mark; nullopt when Latin-1 cannot
// hold a character of it, or UTF-16 or UTF-32 a lone surrogate (the file would no longer decode).
std::optional<QByteArray> encode(QStringView text, Encoding encoding);

// Reads a whole regular file, or, when lineLimit is not 0, at least its first lineLimit lines: what
// follows them may be left unread. A file that is missing, cannot be read, is no regular file (a device,
// a pipe, a folder) or does not fit in memory is an error naming it.
Result<TextLines> readTextFile(const QString& path, qsizetype lineLimit = 0);

// Reads a whole regular file's bytes; the errors of readTextFile.
Result<QByteArray> readFileBytes(const QString& path);

// Whether the bytes begin with a byte-order mark (UTF-8, UTF-16 or UTF-32).
bool startsWithByteOrderMark(QByteArrayView bytes);

// Writes the lines, each followed by CR LF, in the given encoding (after its byte-order mark, if it
// has one), to a temporary file in the same folder and renames it over the old one; on any failure
// the old file stays as it was. A file marked read-only is not replaced. Text that the encoding cannot
// hold, and a line holding a line break (LF or CR), are refused before anything is written. A save that
// stopAsked stops before it replaces the old file fails and leaves it as it was.
FileErrorIfAny writeTextFile(const QString& path, const QStringList& lines, Encoding encoding,
                             const StopAsked& stopAsked = {}, SavedOver over = SavedOver::Replace);

} // namespace mv

/*
 * Turns lines of text into Latin-1 or UTF-8 bytes, gathered in one buffer that goes to the device
 * in large writes. Lists of pieces and table cells are escaped first; appendPieces then picks one
 * encoding for the whole line and the append methods encode it a piece at a time. Ready-made lines
 * and the LineText form skip the escaping. writeFull empties the buffer on the way once it is
 * full, and the destructor writes the rest.
 */
#include "cli/output.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

// In bytes, 1 MiB. The buffer is written once it reaches this size, so it may grow past it by what
// was appended last.
constexpr qsizetype WriteSize = 1 << 20;
// Text is encoded this many units at a time, so that one line of hundreds of megabytes never needs
// its whole encoded form at once.
constexpr qsizetype PieceUnits = 1 << 16;

// The start of the text, at most PieceUnits long, never ending inside a surrogate pair.
QStringView firstPiece(QStringView text)
{
    if (text.size() <= PieceUnits)
        return text;
    // When unit 65535, the last that fits, opens a pair, the piece ends one unit earlier and the
    // pair goes whole into the next. A piece of non-empty text is never empty, so loops that step
    // by its size come to an end.
    return text.first(text[PieceUnits - 1].isHighSurrogate() ? PieceUnits - 1 : PieceUnits);
}

bool isControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f); }

// A backslash counts too: if it stayed single, a written "\x0A" could not be told from an escaped
// line feed.
bool needsEscape(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()) || c == u'\\'; });
}

// A byte of a file name that is no UTF-8, as the name keeps it.
bool isKeptByte(char16_t unit) { return unit >= 0xdc80 && unit <= 0xdcff; }

} // namespace

// A tab becomes \x09, U+009F becomes \x9F and a backslash is doubled. Two digits are enough, as
// isControl accepts nothing above 0x9f.
QString escapedControls(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            escaped += u"\\\\";
        else if (isControl(c.unicode()))
            escaped += u"\\x"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            escaped += c;
    }
    return escaped;
}

// Room for a nearly full buffer and one more piece at three UTF-8 bytes a unit: 1,048,576 +
// 196,608 = 1,245,184 bytes. It is no limit, as formatLine may append more at once.
LineWriter::LineWriter(QIODevice& out) : m_out(out) { m_buffer.reserve(WriteSize + 3 * PieceUnits); }

// Lines still buffered reach the device only now, so the writer must be gone before something else
// writes there or the device is flushed for good.
LineWriter::~LineWriter() { flush(); }

void LineWriter::flush()
{
    if (!m_buffer.isEmpty())
        m_out.write(m_buffer);
    // resize(0) keeps the reserved memory for the next lines; clear() would give it up.
    m_buffer.resize(0);
}

void LineWriter::line(std::initializer_list<QStringView> pieces, Encoding encoding)
{
    // Text with nothing to escape, the usual case, is encoded straight from the pieces without a
    // copy.
    if (std::none_of(pieces.begin(), pieces.end(), needsEscape)) {
        appendPieces(pieces, encoding);
        return;
    }
    QString escaped;
    for (const QStringView piece : pieces)
        escaped += escapedControls(piece);
    appendPieces({escaped}, encoding);
}

// The encoding is chosen once for all pieces: "é" goes out as 0xE9 in a Latin-1 line, but as 0xC3
// 0xA9 when the same line also holds "€". Nothing is escaped here; callers that need it do so
// first.
void LineWriter::appendPieces(std::initializer_list<QStringView> pieces, Encoding encoding)
{
    const auto latin1 = [](QStringView piece) {
        return std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.unicode() <= 0xff; });
    };
    // A character that Latin-1 cannot hold sends the whole line in UTF-8.
    const bool asLatin1 = isLatin1(encoding) && std::all_of(pieces.begin(), pieces.end(), latin1);
    for (const QStringView piece : pieces) {
        if (asLatin1)
            appendLatin1(piece);
        else
            appendKeepingBytes(piece);
    }
    m_buffer.append('\n');
    writeFull();
}

void LineWriter::cells(const QStringList& texts, Encoding encoding)
{
    QStringList escaped;
    for (const QString& text : texts)
        escaped << escapedControls(text);
    // The tabs are put in after the escaping, so a tab inside a cell is already \x09 and opens no
    // new column.
    appendPieces({escaped.join(u'\t')}, encoding);
}

// The caller must see to it that the line holds no line break of its own.
void LineWriter::formatLine(QByteArrayView line)
{
    m_buffer.append(line);
    m_buffer.append('\n');
    writeFull();
}

void LineWriter::rankedLine(QStringView text, Encoding encoding)
{
    line(QStringView(), LineText(text), encoding);
}

// For a narrow line in Latin-1, start and end must hold nothing above U+00FF either: they are not
// tested and only the low byte of a character is kept.
void LineWriter::line(QStringView start, LineText line, QStringView end, Encoding encoding)
{
    if (!line.isNarrow()) {
        // A file's text holds no kept bytes: only names do.
        appendPieces({start, line.wide(), end}, encoding);
        return;
    }
    // Every character of a narrow line is one that Latin-1 holds.
    if (isLatin1(encoding)) {
        appendLatin1(start);
        appendLatin1(line.narrow());
        appendLatin1(end);
    } else {
        appendUtf8(start);
        appendUtf8(line.narrow());
        appendUtf8(end);
    }
    m_buffer.append('\n');
    writeFull();
}

// The bytes are copied as they are. 150,000 of them go in pieces of 65,536, 65,536 and 18,928,
// with a chance to write after each.
void LineWriter::appendLatin1(QLatin1StringView text)
{
    for (; !text.isEmpty(); text = text.sliced(std::min(text.size(), PieceUnits))) {
        m_buffer.append(text.data(), std::min(text.size(), PieceUnits));
        writeFull();
    }
}

void LineWriter::appendUtf8(QLatin1StringView text)
{
    while (!text.isEmpty()) {
        const QLatin1StringView piece = text.first(std::min(text.size(), PieceUnits));
        // Asked for each piece, so one accented character does not slow down the rest of a long
        // line.
        if (QtPrivate::isAscii(piece))
            m_buffer.append(piece.data(), piece.size());
        else
            appendLatin1AsUtf8(piece);
        text = text.sliced(piece.size());
        writeFull();
    }
}

void LineWriter::appendLatin1AsUtf8(QLatin1StringView text)
{
    // ASCII goes out as it is, a run at a time; a character from U+0080 up takes two bytes.
    const auto aboveAscii = [](char c) { return uchar(c) >= 0x80; };
    for (const char* at = text.begin(); at != text.end();) {
        const char* run = std::find_if(at, text.end(), aboveAscii);
        m_buffer.append(at, run - at);
        for (at = run; at != text.end() && aboveAscii(*at); ++at) {
            // The top two bits go into the first byte and the low six into the second: 0xE9 gives
            // 0xC3 and 0xA9.
            m_buffer.append(char(0xc0 | uchar(*at) >> 6));
            m_buffer.append(char(0x80 | (uchar(*at) & 0x3f)));
        }
    }
}

void LineWriter::appendLatin1(QStringView text)
{
    for (; !text.isEmpty(); text = text.sliced(firstPiece(text).size())) {
        const QStringView piece = firstPiece(text);
        const qsizetype used = m_buffer.size();
        m_buffer.resize(used + piece.size());
        std::transform(piece.begin(), piece.end(), m_buffer.data() + used, [](QChar c) { return char(c.unicode()); });
        writeFull();
    }
}

void LineWriter::appendKeepingBytes(QStringView text)
{
    while (!text.isEmpty()) {
        const auto kept = std::find_if(text.begin(), text.end(), [](QChar c) { return isKeptByte(c.unicode()); });
        appendUtf8(QStringView(text.begin(), kept));
        if (kept == text.end())
            return;
        m_buffer.append(char(kept->unicode() - 0xdc00));
        text = QStringView(kept + 1, text.end());
    }
}

void LineWriter::appendUtf8(QStringView text)
{
    // The leading ASCII, up to one piece, takes the quick way; the encoder gets what is left.
    text = text.sliced(appendAscii(text));
    for (; !text.isEmpty(); text = text.sliced(firstPiece(text).size())) {
        const QStringView piece = firstPiece(text);
        const qsizetype used = m_buffer.size();
        // The space asked for is an upper bound. The encoder returns the end of what it wrote, and
        // the second resize cuts the buffer back to that.
        m_buffer.resize(used + m_utf8.requiredSpace(piece.size()));
        m_buffer.resize(m_utf8.appendToBuffer(m_buffer.data() + used, piece) - m_buffer.constData());
        writeFull();
    }
}

// Returns how many units it took, so the caller can go on behind them: "abcdé" gives 4, and text
// that starts above ASCII gives 0. The buffer is grown first so that the loops can write in place,
// then cut back to the units taken.
qsizetype LineWriter::appendAscii(QStringView text)
{
    const qsizetype used = m_buffer.size();
    const qsizetype most = std::min(text.size(), PieceUnits);
    m_buffer.resize(used + most);
    char* bytes = m_buffer.data() + used;
    const char16_t* units = text.utf16();
    qsizetype at = 0;
#ifdef __SSE2__
    // Eight units to eight bytes while all of them are below 0x80.
    for (; at + 8 <= most; at += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
        const __m128i aboveAscii = _mm_and_si128(eight, _mm_set1_epi16(short(0xff80)));
        // A unit below 0x80 leaves zero under the mask and sets two bits of the result, so eight
        // of them give 0xffff. A single "é" breaks off, and the loop below takes the units before
        // it.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(aboveAscii, _mm_setzero_si128())) != 0xffff)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + at), _mm_packus_epi16(eight, eight));
    }
#endif
    // Also takes the last units when fewer than eight are left, and all of them where SSE2 is
    // missing.
    for (; at < most && units[at] < 0x80; ++at)
        bytes[at] = char(units[at]);
    m_buffer.resize(used + at);
    writeFull();
    return at;
}

void LineWriter::writeFull()
{
    if (m_buffer.size() >= WriteSize)
        flush();
}

// The temporary writer ends with this statement, so the line is handed to out on return. It
// reserves a whole buffer each time; for many lines one LineWriter costs less.
void writeLine(QIODevice& out, QStringView text, Encoding encoding) { LineWriter(out).line(text, encoding); }

void writeFormatLine(QIODevice& out, const QByteArray& line)
{
    out.write(line + '\n');
}

// The message is escaped here, so a line break in a file name cannot split the error; ownText
// keeps its own. rankedLine then adds no second escaping, which would double the backslashes
// again.
void writeError(QIODevice& err, const QString& message, const QString& ownText)
{
    LineWriter writer(err);
    writer.rankedLine(QString(u"mvcalc-cli: "_s + escapedControls(message) + ownText), Encoding::Utf8);
}

} // namespace mv::cli

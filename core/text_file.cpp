#include "core/text_file.h"

#include "core/native_files.h"
#include "core/saved_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace mv {
namespace {

struct Mark {
    Encoding encoding;
    QByteArrayView bytes;
};
constexpr Mark Marks[] = {
    {Encoding::Utf8WithMark, "\xEF\xBB\xBF"},
    {Encoding::Utf16LE, "\xFF\xFE"},
    {Encoding::Utf16BE, "\xFE\xFF"},
};

QByteArrayView byteOrderMark(Encoding encoding)
{
    for (const Mark& mark : Marks) {
        if (mark.encoding == encoding)
            return mark.bytes;
    }
    return {};
}

// The encoding a file's first bytes name by their mark; UTF-8 without one.
Encoding markedEncoding(QByteArrayView start)
{
    for (const Mark& mark : Marks) {
        if (start.startsWith(mark.bytes))
            return mark.encoding;
    }
    return Encoding::Utf8;
}

QStringDecoder::Encoding converterEncoding(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8WithMark:
        return QStringDecoder::Utf8;
    case Encoding::Latin1:
        return QStringDecoder::Latin1;
    case Encoding::Utf16LE:
        return QStringDecoder::Utf16LE;
    case Encoding::Utf16BE:
        return QStringDecoder::Utf16BE;
    }
    return QStringDecoder::Utf8;
}

// Every block is decoded on its own, so that an error anywhere is seen; the mark was taken off
// already, and a second one is text.
QStringDecoder decoderFor(Encoding encoding)
{
    return QStringDecoder(converterEncoding(encoding),
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

bool isUtf16(Encoding encoding) { return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE; }

bool surrogatesPaired(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            ++at;
        else if (text[at].isSurrogate())
            return false;
    }
    return true;
}

// Appends the bytes, decoded, to the text; false when they do not decode. Qt's UTF-16 decoder lets a
// lone surrogate and an odd last byte pass, so those are looked for here.
bool appendDecoded(QString& text, QStringDecoder& decoder, QByteArrayView bytes, Encoding encoding)
{
    const qsizetype used = text.size();
    text.resize(used + decoder.requiredSpace(bytes.size()));
    text.resize(decoder.appendToBuffer(text.data() + used, bytes) - text.constData());
    if (decoder.hasError())
        return false;
    return !isUtf16(encoding) || (bytes.size() % 2 == 0 && surrogatesPaired(QStringView(text).sliced(used)));
}

// The bytes after their mark in the encoding it names, or as UTF-8 when valid; else all of them as Latin-1.
std::pair<QString, Encoding> decode(const QByteArray& bytes)
{
    const Encoding marked = markedEncoding(bytes);
    QStringDecoder decoder = decoderFor(marked);
    QString text;
    if (appendDecoded(text, decoder, QByteArrayView(bytes).sliced(byteOrderMark(marked).size()), marked))
        return {std::move(text), marked};
    // Let the failed attempt go first, or a large file would be held three times over.
    text = QString();
    return {QString::fromLatin1(bytes), Encoding::Latin1};
}

// How much of a block ends on a whole character, so that the rest waits for the next block; a byte
// that cannot be part of a whole character is left for the decoder to refuse.
qsizetype wholeCharacters(QByteArrayView block, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Latin1:
        return block.size();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const qsizetype whole = block.size() & ~qsizetype(1);
        if (whole < 2)
            return whole;
        const qsizetype high = encoding == Encoding::Utf16LE ? whole - 1 : whole - 2;
        return (uchar(block[high]) & 0xFC) == 0xD8 ? whole - 2 : whole;   // a pair's first half
    }
    case Encoding::Utf8:
    case Encoding::Utf8WithMark:
        break;
    }
    // Back over the continuation bytes to the byte that starts the last sequence.
    for (qsizetype start = block.size() - 1; start >= 0 && start >= block.size() - 4; --start) {
        const uchar lead = uchar(block[start]);
        if ((lead & 0xC0) == 0x80)
            continue;
        const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return block.size() - start < length ? start : block.size();
    }
    return block.size();
}

// The first LF or CR of the text from `from` on, or the text's size when there is none. Eight units
// at a time where the baseline instruction set allows it (SSE2 is part of every x86-64).
qsizetype findLineEnd(QStringView text, qsizetype from)
{
    const char16_t* units = text.utf16();
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i cr = _mm_set1_epi16(u'\r');
    for (; from + 8 <= text.size(); from += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + from));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(eight, lf), _mm_cmpeq_epi16(eight, cr)));
        if (found != 0)
            return from + std::countr_zero(unsigned(found)) / 2;
    }
#endif
    for (; from < text.size(); ++from) {
        if (units[from] == u'\n' || units[from] == u'\r')
            break;
    }
    return from;
}

} // namespace

// Splits a text into lines as it grows, a block at a time: a line ends at LF, at CR LF or at a lone
// CR, and a CR LF cut between two blocks ends one line.
class LineSplitter {
public:
    LineSplitter() = default;
    // Room for the lines of so many bytes of records of a usual length: memory that is reserved but
    // never filled costs nothing, and a vector that grows is held twice while it moves.
    explicit LineSplitter(qint64 bytes) { m_spans.reserve(size_t(bytes / UsualRecordBytes) + 1); }

    // Finds the line ends in what the text gained since the last call.
    void scan(QStringView text)
    {
        for (qsizetype end = findLineEnd(text, m_scanned); end < text.size(); end = findLineEnd(text, end + 1)) {
            const bool lfOfCrLf = text[end] == u'\n' && m_endedByCr && end == m_lineStart;
            if (!lfOfCrLf)
                m_spans.push_back({m_lineStart, end - m_lineStart});
            m_endedByCr = text[end] == u'\r';
            m_lineStart = end + 1;
        }
        m_scanned = text.size();
    }
    qsizetype count() const { return qsizetype(m_spans.size()); }
    // The lines of the whole text: a last line without a line end counts.
    TextLines finish(QString text, Encoding encoding)
    {
        scan(text);
        if (m_lineStart < text.size())
            m_spans.push_back({m_lineStart, text.size() - m_lineStart});
        TextLines lines;
        lines.m_text = std::move(text);
        lines.m_spans = std::move(m_spans);
        lines.m_encoding = encoding;
        return lines;
    }

private:
    static constexpr qint64 UsualRecordBytes = 32;
    std::vector<TextLines::Span> m_spans;
    qsizetype m_lineStart = 0;
    qsizetype m_scanned = 0;
    bool m_endedByCr = false;   // the last line ended at a CR, so an LF right after it ends no line
};

namespace {

// A file from where it stands to its end (or past lineLimit line ends) in one encoding, a block at a
// time into one buffer, so that a large file is never held as bytes and as text at once; the same
// text as decode() gives, split into lines while each block is fresh in the cache. Nullopt when the
// bytes do not decode, or when reading fails.
std::optional<TextLines> readDecoded(QFile& file, Encoding encoding, qsizetype lineLimit)
{
    // Smaller blocks when the read stops after some lines, so that little is read past them.
    const qint64 blockSize = lineLimit > 0 ? 1 << 16 : 1 << 20;
    QStringDecoder decoder = decoderFor(encoding);
    // No unit comes from fewer bytes; a read that stops after some lines reserves as it goes.
    const qint64 left = lineLimit > 0 ? std::min(file.size() - file.pos(), blockSize) : file.size() - file.pos();
    QString text;
    text.reserve(qsizetype(isUtf16(encoding) ? left / 2 : left) + 1);
    LineSplitter lines(left);
    // A block ends on a whole character; the bytes of one cut at its end move to the buffer's start.
    constexpr qsizetype LongestCut = 4;
    QByteArray block(blockSize + LongestCut, Qt::Uninitialized);
    qsizetype cut = 0;
    for (;;) {
        const qint64 read = file.read(block.data() + cut, blockSize);
        if (read < 0 || file.error() != QFileDevice::NoError)
            return std::nullopt;
        const bool atEnd = read == 0;
        const QByteArrayView filled(block.constData(), cut + qsizetype(read));
        const qsizetype whole = atEnd ? filled.size() : wholeCharacters(filled, encoding);
        if (!appendDecoded(text, decoder, filled.first(whole), encoding))
            return std::nullopt;
        cut = filled.size() - whole;
        std::memmove(block.data(), block.constData() + whole, size_t(cut));
        lines.scan(text);
        if (atEnd || (lineLimit > 0 && lines.count() >= lineLimit))
            return lines.finish(std::move(text), encoding);
    }
}

QString cannotRead(const QString& systemReason) { return u"the file cannot be read (%1)"_s.arg(systemReason); }

// The first character of the text that Latin-1 cannot hold, for the message.
QString firstNonLatin1(QStringView text)
{
    const auto found = std::find_if(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xff; });
    const qsizetype at = found - text.begin();
    const bool pair = found->isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    return text.sliced(at, pair ? 2 : 1).toString();
}

} // namespace

TextLines TextLines::fromBytes(const QByteArray& bytes)
{
    auto [text, encoding] = decode(bytes);
    return fromText(std::move(text), encoding);
}

TextLines TextLines::fromText(QString decoded, Encoding encoding)
{
    return LineSplitter().finish(std::move(decoded), encoding);
}

void TextLines::prefetchLine(qsizetype index) const
{
    // The cache lines of the line, up to the length of a long record.
    constexpr qsizetype CacheLine = 64;
    constexpr qsizetype MostBytes = 512;
    const Span& span = m_spans[size_t(index)];
    const char* bytes = reinterpret_cast<const char*>(m_text.constData() + span.start);
    const qsizetype size = std::min<qsizetype>(span.length * qsizetype(sizeof(QChar)), MostBytes);
    for (qsizetype at = 0; at < size; at += CacheLine)
        __builtin_prefetch(bytes + at);
}

std::optional<QByteArray> encode(QStringView text, Encoding encoding)
{
    if (encoding == Encoding::Latin1) {
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xff; }))
            return std::nullopt;
        return text.toLatin1();
    }
    QStringEncoder encoder(converterEncoding(encoding), QStringEncoder::Flag::Stateless);
    return QByteArray(encoder.encode(text));
}

Result<TextLines> readTextFile(const QString& path, qsizetype lineLimit)
{
    try {
        QFile file;
        if (const std::optional<QString> refused = openRegularFile(file, path))
            return FileError::of(path, cannotRead(*refused));
        const Encoding encoding = markedEncoding(file.peek(3));
        std::optional<TextLines> lines;
        if (file.seek(byteOrderMark(encoding).size()))
            lines = readDecoded(file, encoding, lineLimit);
        if (!lines && file.error() == QFileDevice::NoError && file.seek(0))
            lines = readDecoded(file, Encoding::Latin1, lineLimit);
        if (!lines || file.error() != QFileDevice::NoError)
            return FileError::of(path, cannotRead(file.errorString()));
        return std::move(*lines);
    } catch (const std::bad_alloc&) {
        return FileError::of(path, cannotRead(u"not enough memory to hold it"_s));
    }
}

bool fileIsMissing(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

Status writeTextFile(const QString& path, const QStringList& lines, Encoding encoding)
{
    // The permission bits themselves: access() would call any file writable for root.
    const QFileInfo info(path);
    if (info.exists() && !info.permissions().testFlag(QFileDevice::WriteOwner))
        return FileError::of(path, u"the file is read-only"_s);

    // A line break inside a line (an edit box holds one after a paste) would split it in two on disk.
    const auto holdsLineBreak = [](const QString& line) { return line.contains(u'\n') || line.contains(u'\r'); };
    if (std::any_of(lines.begin(), lines.end(), holdsLineBreak))
        return FileError::of(path, u"the text to be saved holds a line break, which a line of the file cannot hold"_s);

    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += u"\r\n";
    }
    std::optional<QByteArray> bytes = encode(text, encoding);
    if (!bytes) {
        return FileError::of(path, u"the file is kept in Latin-1, which cannot hold the character \"%1\""_s.arg(
                                       firstNonLatin1(text)));
    }
    bytes->prepend(byteOrderMark(encoding));
    return saveFileAtomically(path, *bytes);
}

} // namespace mv

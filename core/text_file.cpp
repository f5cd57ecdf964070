#include "core/text_file.h"

#include "core/line_scan.h"
#include "core/native_files.h"
#include "core/saved_file.h"

#include <QFile>
#include <QStringDecoder>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <thread>
#include <variant>


using namespace Qt::StringLiterals;

namespace mv {
namespace {

struct Mark {
    Encoding encoding;
    QByteArrayView bytes;
};
// A UTF-32 LE mark begins as a UTF-16 LE one does, so it is looked for first.
constexpr Mark Marks[] = {
    {Encoding::Utf8WithMark, QByteArrayView("\xEF\xBB\xBF", 3)},
    {Encoding::Utf32LE, QByteArrayView("\xFF\xFE\0\0", 4)},
    {Encoding::Utf32BE, QByteArrayView("\0\0\xFE\xFF", 4)},
    {Encoding::Utf16LE, QByteArrayView("\xFF\xFE", 2)},
    {Encoding::Utf16BE, QByteArrayView("\xFE\xFF", 2)},
};
constexpr qsizetype LongestMark = 4;

// The encoding whose mark a file in this encoding starts with: UTF-8 for one without a mark.
Encoding byteOrderMarkEncoding(Encoding encoding)
{
    if (encoding == Encoding::Latin1)
        return Encoding::Utf8;
    return encoding == Encoding::Latin1WithMark ? Encoding::Utf8WithMark : encoding;
}

QByteArrayView byteOrderMark(Encoding encoding)
{
    const Encoding marked = byteOrderMarkEncoding(encoding);
    for (const Mark& mark : Marks) {
        if (mark.encoding == marked)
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
    case Encoding::Latin1WithMark:
        return QStringDecoder::Latin1;
    case Encoding::Utf16LE:
        return QStringDecoder::Utf16LE;
    case Encoding::Utf16BE:
        return QStringDecoder::Utf16BE;
    case Encoding::Utf32LE:
        return QStringDecoder::Utf32LE;
    case Encoding::Utf32BE:
        return QStringDecoder::Utf32BE;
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

// Bytes per code unit: 2 for UTF-16, 4 for UTF-32, 1 for the byte encodings.
qsizetype unitSize(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return 2;
    case Encoding::Utf32LE:
    case Encoding::Utf32BE:
        return 4;
    default:
        return 1;
    }
}

bool isWide(Encoding encoding) { return unitSize(encoding) > 1; }

QString encodingName(Encoding encoding) { return unitSize(encoding) == 4 ? u"UTF-32"_s : u"UTF-16"_s; }

char32_t unitAt(QByteArrayView bytes, qsizetype at, Encoding encoding)
{
    const qsizetype size = unitSize(encoding);
    const bool bigEndian = encoding == Encoding::Utf16BE || encoding == Encoding::Utf32BE;
    char32_t unit = 0;
    for (qsizetype byte = 0; byte < size; ++byte)
        unit |= char32_t(uchar(bytes[at + byte])) << (8 * (bigEndian ? size - 1 - byte : byte));
    return unit;
}

// Where UTF-16 or UTF-32 bytes stop decoding: at a lone surrogate, a pair cut by the end, a value
// beyond Unicode, or bytes left over at the end that make no whole unit; nullopt when they decode
// whole. Qt's decoders let all of these pass.
std::optional<qsizetype> wideDecodingStop(QByteArrayView bytes, Encoding encoding)
{
    const qsizetype size = unitSize(encoding);
    qsizetype at = 0;
    for (; at + size <= bytes.size(); at += size) {
        const char32_t unit = unitAt(bytes, at, encoding);
        if (size == 4) {
            if (unit > 0x10FFFF || QChar::isSurrogate(unit))
                return at;
        } else if (QChar::isLowSurrogate(unit)) {
            return at;
        } else if (QChar::isHighSurrogate(unit)) {
            if (at + 2 * size > bytes.size() || !QChar::isLowSurrogate(unitAt(bytes, at + size, encoding)))
                return at;
            at += size;
        }
    }
    return at < bytes.size() ? std::optional<qsizetype>(at) : std::nullopt;
}

// Appends the bytes, decoded, to the text; where they stop decoding, nullopt when they decode whole.
// After a stop in UTF-16 or UTF-32 the text holds what came before it, so that its line can be told;
// where UTF-8 stops does not matter, as the file is then read again as Latin-1.
std::optional<qsizetype> appendDecoded(QString& text, QStringDecoder& decoder, QByteArrayView bytes,
                                       Encoding encoding)
{
    const std::optional<qsizetype> wideStop = isWide(encoding) ? wideDecodingStop(bytes, encoding) : std::nullopt;
    const QByteArrayView decodable = wideStop ? bytes.first(*wideStop) : bytes;
    const qsizetype used = text.size();
    text.resize(used + decoder.requiredSpace(decodable.size()));
    text.resize(decoder.appendToBuffer(text.data() + used, decodable) - text.constData());
    if (decoder.hasError())
        return 0;
    return wideStop;
}

// What a file is read as when the bytes after its mark do not decode: UTF-8 as Latin-1, keeping a
// UTF-8 mark apart from the text; UTF-16 and UTF-32 as nothing (the file cannot be read).
std::optional<Encoding> fallbackEncoding(Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return Encoding::Latin1;
    if (encoding == Encoding::Utf8WithMark)
        return Encoding::Latin1WithMark;
    return std::nullopt;
}

// Where a file's bytes stop decoding: the offset from the file's start and the line (from 1) it is on.
struct DecodingStop {
    qint64 offset;
    qsizetype line;
};
using Decoded = std::variant<QString, DecodingStop>;

qsizetype lineEndCount(QStringView text);

DecodingStop stopAt(qint64 offset, QStringView textBefore) { return {offset, lineEndCount(textBefore) + 1}; }

// A stop on line 0 is one whose line is not known.
FileError undecodable(const QString& path, Encoding encoding, const DecodingStop& stop)
{
    const QString reason = u"the text after the file's %1 byte-order mark does not decode from byte offset %2 on"_s.arg(
        encodingName(encoding), QString::number(stop.offset));
    if (stop.line == 0)
        return FileError::of(path, reason, FileErrorKind::NotDecodable);
    return FileError::atLine(path, int(std::min<qsizetype>(stop.line, std::numeric_limits<int>::max())), reason,
                             FileErrorKind::NotDecodable);
}

// A file of UTF-16 or UTF-32 that ends in a cut unit stops decoding there, whatever comes before; told
// from its size alone, for a read that stops after some lines.
std::optional<DecodingStop> cutLastUnit(qint64 fileSize, Encoding encoding)
{
    const qint64 size = unitSize(encoding);
    const qint64 markSize = byteOrderMark(encoding).size();
    if (!isWide(encoding) || (fileSize - markSize) % size == 0)
        return std::nullopt;
    return DecodingStop{fileSize - (fileSize - markSize) % size, 0};
}

// The bytes after their mark, decoded whole in the encoding, or where they stop decoding.
Decoded decodeAfterMark(QByteArrayView bytes, Encoding encoding)
{
    const qsizetype markSize = byteOrderMark(encoding).size();
    QStringDecoder decoder = decoderFor(encoding);
    QString text;
    if (const std::optional<qsizetype> stop = appendDecoded(text, decoder, bytes.sliced(markSize), encoding))
        return stopAt(markSize + *stop, text);
    return text;
}

// How much of a block ends on a whole character, so that the rest waits for the next block; a byte
// that cannot be part of a whole character is left for the decoder to refuse.
qsizetype wholeCharacters(QByteArrayView block, Encoding encoding)
{
    if (converterEncoding(encoding) == QStringDecoder::Latin1)
        return block.size();
    if (isWide(encoding)) {
        const qsizetype size = unitSize(encoding);
        const qsizetype whole = block.size() - block.size() % size;
        if (size == 2 && whole >= 2 && QChar::isHighSurrogate(unitAt(block, whole - 2, encoding)))
            return whole - 2;   // a pair's first half
        return whole;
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

// The whole pages of `size` bytes within a buffer, as [first, end): empty when there is none.
struct Pages {
    quintptr first;
    quintptr end;
};
Pages pagesWithin(void* start, qsizetype bytes, quintptr size)
{
    const quintptr first = (quintptr(start) + size - 1) & ~(size - 1);
    const quintptr end = (quintptr(start) + quintptr(bytes)) & ~(size - 1);
    return {first, std::max(first, end)};
}

// Asks for the memory of a large buffer in pages of 2 MB, where the system offers them: a file of
// many megabytes is then filled with a few hundred page faults instead of thousands.
void inLargePages(void* start, qsizetype bytes)
{
    const Pages pages = pagesWithin(start, bytes, 2 << 20);
    if (pages.end > pages.first)
        madvise(reinterpret_cast<void*>(pages.first), pages.end - pages.first, MADV_HUGEPAGE);
}

// The system zeroes each page of a large buffer when it is first written, which for the text of a file
// of many megabytes is a good part of reading it. A thread has the pages made ready ahead of the read,
// which fills them in order; MADV_POPULATE_WRITE leaves what is already written as it is. The thread
// stops between two steps when asked, as when the text moves to UTF-16.
std::jthread fillAhead(void* start, qsizetype bytes)
{
    constexpr qsizetype WorthAThread = 8 << 20;
    const Pages pages = pagesWithin(start, bytes, 4096);
    if (bytes < WorthAThread || pages.end == pages.first)
        return {};
    return std::jthread([pages](const std::stop_token& stop) {
        constexpr quintptr Step = 2 << 20;
        for (quintptr at = pages.first; at < pages.end && !stop.stop_requested(); at += Step) {
            if (madvise(reinterpret_cast<void*>(at), std::min(Step, pages.end - at), MADV_POPULATE_WRITE) != 0)
                return;
        }
    });
}

} // namespace

// Splits a text into lines as it grows, a block at a time: a line ends at LF, at CR LF or at a lone
// CR, and a CR LF cut between two blocks ends one line.
class LineSplitter {
public:
    LineSplitter() = default;
    // Room for the lines of so many bytes of records of a usual length: memory that is reserved but
    // never filled costs nothing, and a vector that grows is held twice while it moves.
    explicit LineSplitter(qint64 bytes)
    {
        m_spans.reserve(size_t(bytes / UsualRecordBytes) + 1);
        inLargePages(m_spans.data(), qsizetype(m_spans.capacity() * sizeof(TextLines::Span)));
    }

    // Finds the line ends in what the text gained since the last call.
    void scan(QStringView text) { scanUnits(text.utf16(), text.size()); }
    void scan(QLatin1StringView text) { scanUnits(text.data(), text.size()); }
    qsizetype count() const { return qsizetype(m_spans.size()); }
    // The longest line of a text of that size so far, the last one counted as it stands.
    qsizetype longestLine(qsizetype size) const { return std::max(m_longest, size - m_lineStart); }
    // The lines of the whole text: a last line without a line end counts.
    TextLines finish(QString text, Encoding encoding)
    {
        scan(text);
        TextLines lines = finished(text.size(), encoding);
        lines.m_text = std::move(text);
        return lines;
    }
    // The same for text held one byte a character.
    TextLines finish(QByteArray narrow, Encoding encoding)
    {
        scan(QLatin1StringView(narrow));
        TextLines lines = finished(narrow.size(), encoding);
        lines.m_bytes = std::move(narrow);
        lines.m_narrow = true;
        return lines;
    }

private:
    template <typename Unit>
    void scanUnits(const Unit* units, qsizetype size)
    {
        for (qsizetype end = scan::findLineEnd(units, size, m_scanned); end < size;
             end = scan::findLineEnd(units, size, end + 1)) {
            const bool lfOfCrLf = units[end] == '\n' && m_endedByCr && end == m_lineStart;
            if (!lfOfCrLf) {
                m_spans.push_back({m_lineStart, end - m_lineStart});
                m_longest = std::max(m_longest, end - m_lineStart);
            }
            m_endedByCr = units[end] == '\r';
            m_lineStart = end + 1;
        }
        m_scanned = size;
    }
    TextLines finished(qsizetype size, Encoding encoding)
    {
        if (m_lineStart < size)
            m_spans.push_back({m_lineStart, size - m_lineStart});
        TextLines lines;
        lines.m_spans = std::move(m_spans);
        lines.m_encoding = encoding;
        return lines;
    }

    static constexpr qint64 UsualRecordBytes = 32;
    std::vector<TextLines::Span> m_spans;
    qsizetype m_lineStart = 0;
    qsizetype m_scanned = 0;
    qsizetype m_longest = 0;
    bool m_endedByCr = false;   // the last line ended at a CR, so an LF right after it ends no line
};

namespace {

qsizetype lineEndCount(QStringView text)
{
    LineSplitter lines;
    lines.scan(text);
    return lines.count();
}

// What a read gives: the lines, or where the bytes stop decoding.
using ReadLines = std::variant<TextLines, DecodingStop>;

// The text of a read as it grows: one byte a character until a character from U+0100 up comes, UTF-16
// from then on. A block of a Latin-1 file, and one of ASCII in a UTF-8 file, is taken as it is.
class GrowingText {
public:
    // Room for the text of so many bytes: memory that is reserved but never filled costs nothing.
    GrowingText(Encoding encoding, qint64 bytes)
        : m_encoding(encoding), m_decoder(decoderFor(encoding)), m_most(qsizetype(bytes / unitSize(encoding)) + 1)
    {
        m_narrow.reserve(m_most);
        inLargePages(m_narrow.data(), m_most);
        m_filler = fillAhead(m_narrow.data(), m_most);
    }

    // Appends the block decoded; where it stops decoding, as appendDecoded() tells.
    std::optional<qsizetype> append(QByteArrayView block)
    {
        if (m_isNarrow && takenAsItIs(block)) {
            m_narrow.append(block);
            return std::nullopt;
        }
        m_decoded.resize(0);
        const std::optional<qsizetype> stop = appendDecoded(m_decoded, m_decoder, block, m_encoding);
        // A UTF-8 file that stops decoding is read again as Latin-1; what came before the stop matters
        // only for the line of a UTF-16 or UTF-32 stop.
        if (stop && !isWide(m_encoding))
            return stop;
        if (m_isNarrow && !QtPrivate::isLatin1(m_decoded))
            widen();
        if (m_isNarrow)
            appendNarrowed(m_decoded);
        else
            m_wide.append(m_decoded);
        return stop;
    }
    // Finds the new line ends. A line that grows long is held in UTF-16 with the rest: a reader widens
    // a narrow line to read it, which would hold a very long one twice over.
    void scanInto(LineSplitter& lines)
    {
        if (!m_isNarrow) {
            lines.scan(QStringView(m_wide));
            return;
        }
        lines.scan(QLatin1StringView(m_narrow));
        if (lines.longestLine(m_narrow.size()) > LongestNarrowLine)
            widen();
    }
    TextLines finish(LineSplitter& lines)
    {
        // What the read has not reached by now it will not fill; the thread would only hold up the
        // work that follows.
        m_filler = {};
        return m_isNarrow ? lines.finish(std::move(m_narrow), m_encoding) : lines.finish(std::move(m_wide), m_encoding);
    }

private:
    static constexpr qsizetype LongestNarrowLine = 1 << 20;

    bool takenAsItIs(QByteArrayView block) const
    {
        return isLatin1(m_encoding) || (!isWide(m_encoding) && QtPrivate::isAscii(QLatin1StringView(block)));
    }
    void widen()
    {
        m_filler = {};
        // The room left for the narrow text goes first: the text may be a small part of the file yet.
        m_narrow.squeeze();
        m_wide.reserve(m_most);
        m_wide.append(QLatin1StringView(m_narrow));
        m_narrow = QByteArray();
        m_isNarrow = false;
    }
    void appendNarrowed(QStringView text)
    {
        const qsizetype used = m_narrow.size();
        m_narrow.resize(used + text.size());
        std::transform(text.begin(), text.end(), m_narrow.data() + used, [](QChar c) { return char(c.unicode()); });
    }

    Encoding m_encoding;
    QStringDecoder m_decoder;
    qsizetype m_most;   // characters at the most
    bool m_isNarrow = true;
    QByteArray m_narrow;
    QString m_wide;
    QString m_decoded;   // a block that is not taken as it is, decoded
    std::jthread m_filler;
};

// A file from where it stands to its end (or past lineLimit line ends) in one encoding, a block at a
// time into one buffer, so that a large file is never held as bytes and as text at once; the same
// text, or the same stop, as decodeAfterMark() gives, split into lines while each block is fresh in
// the cache. Nullopt when reading fails.
std::optional<ReadLines> readDecoded(QFile& file, Encoding encoding, qsizetype lineLimit)
{
    // Smaller blocks when the read stops after some lines, so that little is read past them.
    const qint64 blockSize = lineLimit > 0 ? 1 << 16 : 1 << 20;
    // A read that stops after some lines reserves as it goes.
    const qint64 left = lineLimit > 0 ? std::min(file.size() - file.pos(), blockSize) : file.size() - file.pos();
    GrowingText text(encoding, left);
    LineSplitter lines(left);
    // A block ends on a whole character; the bytes of one cut at its end move to the buffer's start.
    constexpr qsizetype LongestCut = 4;
    QByteArray block(blockSize + LongestCut, Qt::Uninitialized);
    qsizetype cut = 0;
    qint64 decodedUpTo = file.pos();
    for (;;) {
        const qint64 read = file.read(block.data() + cut, blockSize);
        if (read < 0 || file.error() != QFileDevice::NoError)
            return std::nullopt;
        const bool atEnd = read == 0;
        const QByteArrayView filled(block.constData(), cut + qsizetype(read));
        const qsizetype whole = atEnd ? filled.size() : wholeCharacters(filled, encoding);
        const std::optional<qsizetype> stop = text.append(filled.first(whole));
        text.scanInto(lines);
        if (stop) {
            // Bytes after the lines asked for are no part of the read, in UTF-16 and UTF-32 alike.
            if (isWide(encoding) && lineLimit > 0 && lines.count() >= lineLimit)
                return text.finish(lines);
            return DecodingStop{decodedUpTo + *stop, lines.count() + 1};
        }
        decodedUpTo += whole;
        cut = filled.size() - whole;
        std::memmove(block.data(), block.constData() + whole, size_t(cut));
        if (atEnd || (lineLimit > 0 && lines.count() >= lineLimit))
            return text.finish(lines);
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

// Where the text holds a surrogate without its other half, which no UTF-16 or UTF-32 file can hold
// and still decode.
std::optional<qsizetype> loneSurrogateAt(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            ++at;
        else if (text[at].isSurrogate())
            return at;
    }
    return std::nullopt;
}

} // namespace

Result<TextLines> TextLines::fromBytes(const QByteArray& bytes, const QString& path)
{
    Encoding encoding = markedEncoding(bytes);
    Decoded decoded = decodeAfterMark(bytes, encoding);
    if (std::holds_alternative<DecodingStop>(decoded)) {
        const std::optional<Encoding> fallback = fallbackEncoding(encoding);
        if (!fallback)
            return undecodable(path, encoding, std::get<DecodingStop>(decoded));
        // Let the failed attempt go first, or a large file would be held three times over.
        decoded = QString();
        encoding = *fallback;
        decoded = decodeAfterMark(bytes, encoding);
    }
    return fromText(std::get<QString>(std::move(decoded)), encoding);
}

TextLines TextLines::fromText(QString decoded, Encoding encoding)
{
    if (QtPrivate::isLatin1(decoded))
        return LineSplitter().finish(decoded.toLatin1(), encoding);
    return LineSplitter().finish(std::move(decoded), encoding);
}

void TextLines::prefetchLine(qsizetype index) const
{
    // The cache lines of the line, up to the length of a long record.
    constexpr qsizetype CacheLine = 64;
    constexpr qsizetype MostBytes = 512;
    const Span& span = m_spans[size_t(index)];
    const qsizetype unit = m_narrow ? 1 : qsizetype(sizeof(QChar));
    const char* bytes = m_narrow ? m_bytes.constData() + span.start
                                 : reinterpret_cast<const char*>(m_text.constData() + span.start);
    const qsizetype size = std::min<qsizetype>(span.length * unit, MostBytes);
    for (qsizetype at = 0; at < size; at += CacheLine)
        __builtin_prefetch(bytes + at);
}

bool isLatin1(Encoding encoding) { return converterEncoding(encoding) == QStringDecoder::Latin1; }

std::optional<QByteArray> encode(QStringView text, Encoding encoding)
{
    if (isLatin1(encoding)) {
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xff; }))
            return std::nullopt;
        return text.toLatin1();
    }
    if (isWide(encoding) && loneSurrogateAt(text))
        return std::nullopt;
    QStringEncoder encoder(converterEncoding(encoding), QStringEncoder::Flag::Stateless);
    return QByteArray(encoder.encode(text));
}

Result<TextLines> readTextFile(const QString& path, qsizetype lineLimit)
{
    try {
        QFile file;
        if (const std::optional<OpenRefusal> refused = openRegularFile(file, path))
            return FileError::of(path, cannotRead(refused->reason), refused->kind);
        Encoding encoding = markedEncoding(file.peek(LongestMark));
        if (const std::optional<DecodingStop> cut = lineLimit > 0 ? cutLastUnit(file.size(), encoding) : std::nullopt)
            return undecodable(path, encoding, *cut);
        std::optional<ReadLines> read;
        if (file.seek(byteOrderMark(encoding).size()))
            read = readDecoded(file, encoding, lineLimit);
        if (read && std::holds_alternative<DecodingStop>(*read)) {
            const std::optional<Encoding> fallback = fallbackEncoding(encoding);
            if (!fallback)
                return undecodable(path, encoding, std::get<DecodingStop>(*read));
            // Let the failed attempt go first, or a large file would be held twice over.
            read.reset();
            encoding = *fallback;
            if (file.seek(byteOrderMark(encoding).size()))
                read = readDecoded(file, encoding, lineLimit);
        }
        if (!read || file.error() != QFileDevice::NoError)
            return FileError::of(path, cannotRead(file.errorString()));
        return std::get<TextLines>(std::move(*read));
    } catch (const std::bad_alloc&) {
        return FileError::of(path, cannotRead(u"not enough memory to hold it"_s), FileErrorKind::TooLarge);
    }
}

Result<QByteArray> readFileBytes(const QString& path)
{
    try {
        QFile file;
        if (const std::optional<OpenRefusal> refused = openRegularFile(file, path))
            return FileError::of(path, cannotRead(refused->reason), refused->kind);
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return FileError::of(path, cannotRead(file.errorString()));
        return bytes;
    } catch (const std::bad_alloc&) {
        return FileError::of(path, cannotRead(u"not enough memory to hold it"_s), FileErrorKind::TooLarge);
    }
}

bool startsWithByteOrderMark(QByteArrayView bytes) { return markedEncoding(bytes) != Encoding::Utf8; }

FileErrorIfAny writeTextFile(const QString& path, const QStringList& lines, Encoding encoding,
                             const StopAsked& stopAsked, SavedOver over)
{
    if (markedReadOnly(path))
        return FileError::of(path, u"the file is read-only"_s, FileErrorKind::Permission);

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
    if (!bytes && isLatin1(encoding)) {
        return FileError::of(path, u"the file is kept in Latin-1, which cannot hold the character \"%1\""_s.arg(
                                       firstNonLatin1(text)));
    }
    if (!bytes) {
        return FileError::of(path, u"the file is kept in %1, which cannot hold the lone surrogate U+%2"_s.arg(
                                       encodingName(encoding), QString::number(text[*loneSurrogateAt(text)].unicode(), 16).toUpper()));
    }
    bytes->prepend(byteOrderMark(encoding));
    // A UTF-16 LE text that begins with U+0000 would read as UTF-32, one without a mark that begins with
    // a mark's bytes as that mark's encoding.
    const Encoding readAs = markedEncoding(*bytes);
    if (readAs != byteOrderMarkEncoding(encoding))
        return FileError::of(path, u"the text to be saved begins with characters that would read as a byte-order mark"_s);
    return saveFileAtomically(path, *bytes, SavedName::FollowLinks, stopAsked, over);
}

} // namespace mv

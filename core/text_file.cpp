#include "core/text_file.h"

#include "core/native_files.h"
#include "core/saved_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <new>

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

// Counts line ends as TextLines does, across blocks: a CR LF cut between two blocks counts once.
class LineEndCounter {
public:
    void add(QStringView text)
    {
        for (const QChar c : text) {
            if (c == u'\n' && !m_afterCr)
                ++m_count;
            else if (c == u'\r')
                ++m_count;
            m_afterCr = c == u'\r';
        }
    }
    qsizetype count() const { return m_count; }

private:
    qsizetype m_count = 0;
    bool m_afterCr = false;
};

// A file from where it stands to its end (or past lineLimit line ends) in one encoding, a block at a
// time, so that a large file is never held as bytes and as text at once; the same text as decode()
// gives. Nullopt when the bytes do not decode, or when reading fails.
std::optional<QString> readDecoded(QFile& file, Encoding encoding, qsizetype lineLimit)
{
    // Smaller blocks when the read stops after some lines, so that little is read past them.
    const qint64 blockSize = lineLimit > 0 ? 1 << 16 : 1 << 20;
    QStringDecoder decoder = decoderFor(encoding);
    // No unit comes from fewer bytes; a read that stops after some lines reserves as it goes.
    const qint64 left = lineLimit > 0 ? std::min(file.size() - file.pos(), blockSize) : file.size() - file.pos();
    QString text;
    text.reserve(qsizetype(isUtf16(encoding) ? left / 2 : left) + 1);
    LineEndCounter lineEnds;
    QByteArray block;
    for (;;) {
        const QByteArray read = file.read(blockSize);
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        block.append(read);
        const bool atEnd = read.isEmpty();
        const QByteArrayView whole = QByteArrayView(block).first(atEnd ? block.size() : wholeCharacters(block, encoding));
        const qsizetype used = text.size();
        if (!appendDecoded(text, decoder, whole, encoding))
            return std::nullopt;
        block.remove(0, whole.size());
        if (lineLimit > 0) {
            lineEnds.add(QStringView(text).sliced(used));
            if (lineEnds.count() >= lineLimit)
                return text;
        }
        if (atEnd)
            return text;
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
    TextLines lines;
    lines.m_text = std::move(decoded);
    lines.m_encoding = encoding;
    const QStringView text(lines.m_text);
    const auto isLineEnd = [](QChar c) { return c == u'\n' || c == u'\r'; };
    lines.m_spans.reserve(size_t(std::count_if(text.begin(), text.end(), isLineEnd)) + 1);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = std::find_if(text.begin() + start, text.end(), isLineEnd) - text.begin();
        lines.m_spans.push_back({start, end - start});
        start = end + 1;
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++start;
    }
    return lines;
}

QStringView TextLines::line(qsizetype index) const
{
    const Span& span = m_spans[size_t(index)];
    return QStringView(m_text).sliced(span.start, span.length);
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
        Encoding encoding = markedEncoding(file.peek(3));
        std::optional<QString> text;
        if (file.seek(byteOrderMark(encoding).size()))
            text = readDecoded(file, encoding, lineLimit);
        if (!text && file.error() == QFileDevice::NoError && file.seek(0)) {
            encoding = Encoding::Latin1;
            text = readDecoded(file, encoding, lineLimit);
        }
        if (!text || file.error() != QFileDevice::NoError)
            return FileError::of(path, cannotRead(file.errorString()));
        return TextLines::fromText(std::move(*text), encoding);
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

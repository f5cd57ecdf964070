#include "core/text_file.h"

#include "core/saved_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// The bytes as UTF-8 when they are valid UTF-8 (a byte-order mark kept as a character), else as Latin-1.
std::pair<QString, Encoding> decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {std::move(text), Encoding::Utf8};
    // Let the failed attempt go first, or a large file would be held three times over.
    text = QString();
    return {QString::fromLatin1(bytes), Encoding::Latin1};
}

// The whole of a file in one encoding, read a block of whole lines at a time, so that a large file is
// never held as bytes and as text at once; the same text as decode() gives. Nullopt when the bytes are
// not valid UTF-8, or when reading fails.
std::optional<QString> readDecoded(QFile& file, Encoding encoding)
{
    constexpr qint64 BlockSize = 1 << 20;
    QStringDecoder decoder(encoding == Encoding::Utf8 ? QStringDecoder::Utf8 : QStringDecoder::Latin1,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text;
    text.reserve(file.size() + 1);   // no byte gives more than one unit
    QByteArray block;
    for (;;) {
        const QByteArray read = file.read(BlockSize);
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        block.append(read);
        // A block is cut after a line end: LF is never part of a longer UTF-8 sequence.
        const bool atEnd = read.isEmpty();
        const QByteArrayView whole = QByteArrayView(block).first(atEnd ? block.size() : block.lastIndexOf('\n') + 1);
        const qsizetype used = text.size();
        text.resize(used + decoder.requiredSpace(whole.size()));
        text.resize(decoder.appendToBuffer(text.data() + used, whole) - text.constData());
        if (decoder.hasError())
            return std::nullopt;
        block.remove(0, whole.size());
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
    lines.m_spans.reserve(size_t(std::count(text.begin(), text.end(), u'\n')) + 1);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        // A CR right before the LF, or as the very last character, is part of the line end.
        const qsizetype length = end - start - ((end > start && text[end - 1] == u'\r') ? 1 : 0);
        lines.m_spans.push_back({start, length});
        start = next;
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
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xff; }))
        return std::nullopt;
    return text.toLatin1();
}

Result<TextLines> readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileError::of(path, cannotRead(file.errorString()));
    if (file.isSequential()) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return FileError::of(path, cannotRead(file.errorString()));
        return TextLines::fromBytes(bytes);
    }
    Encoding encoding = Encoding::Utf8;
    std::optional<QString> text = readDecoded(file, encoding);
    if (!text && file.error() == QFileDevice::NoError && file.seek(0)) {
        encoding = Encoding::Latin1;
        text = readDecoded(file, encoding);
    }
    if (!text || file.error() != QFileDevice::NoError)
        return FileError::of(path, cannotRead(file.errorString()));
    return TextLines::fromText(std::move(*text), encoding);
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
    if (std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.contains(u'\n'); }))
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
    const std::optional<QByteArray> bytes = encode(text, encoding);
    if (!bytes) {
        return FileError::of(path, u"the file is kept in Latin-1, which cannot hold the character \"%1\""_s.arg(
                                       firstNonLatin1(text)));
    }
    return saveFileAtomically(path, *bytes);
}

} // namespace mv

/*
 * Turns a set of formula texts into one line of plain text, such as a forum post can carry, and
 * reads such a line back out of surrounding text. Writing leaves out entries equal to the built-in
 * ones and percent-escapes what would break the line. Reading finds the tag, copies the characters
 * that count into a Kept with their places in the text, then takes version, name, closing
 * parenthesis and entries from that copy in this order. Each step moves a shared index on or
 * returns a fault, whose position and excerpt come from the original text through those places.
 */
#include "core/formula_line.h"

#include "core/formula_names.h"

#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// Must stay in lower case and without blanks: findTag folds the text's letters but not these, and
// skips blanks in the text before comparing.
constexpr QLatin1StringView Tag("(mvcalc-formulas");
constexpr QLatin1StringView Version("1");
// Counted in code points, not UTF-16 units, with a run of blanks counting as one.
constexpr int ShownPieceLength = 40;

// The measure behind positions and both length limits: a surrogate pair is one character, so a
// text of two UTF-16 units such as an emoji counts 1.
qsizetype codePointCount(QStringView text)
{
    return text.toUcs4().size();
}

// The first `count` characters, a surrogate pair counting as one.
QStringView firstCodePoints(QStringView text, qsizetype count)
{
    qsizetype at = 0;
    for (; at < text.size() && count > 0; --count)
        at += text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    return text.first(at);
}

// The locale is fixed so that messages read the same under any user's settings: 10000 gives
// "10,000".
QString grouped(qsizetype number)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qlonglong(number));
}

// Written as "%" and two hex digits a byte: what a line cannot carry, what the reader would drop or
// take for a part of the line, and characters that do not show.
bool isEscaped(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Separator_Space:
        return true;
    default:
        // The range test comes first because the cast cuts off the high bits: U+10025 would
        // otherwise become U+0025 and pass for "%".
        return character <= 0xFFFF && QStringView(u"%;()\"=").contains(QChar(char16_t(character)));
    }
}

// Values need Escaped, since the reader drops raw blanks there. A name may use Kept, since the
// reader takes it from the original text; this spares the plain space alone, so a tab or a
// no-break space is still escaped.
enum class Blanks { Escaped, Kept };

QString escaped(QStringView text, Blanks blanks)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const QStringView character = firstCodePoints(text.sliced(at), 1);
        const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1])
                                                    : character[0].unicode();
        // The escape covers the character's UTF-8 bytes: ";" becomes "%3B" and a no-break space
        // "%C2%A0". A character outside the BMP is handed over as its whole pair, never half by
        // half.
        if (isEscaped(code) && !(blanks == Blanks::Kept && code == u' '))
            out += QString::fromLatin1(character.toUtf8().toPercentEncoding());
        else
            out += character;
        at += character.size();
    }
    return out;
}

// Narrower than QChar::isSpace: a raw no-break space is not dropped and stays part of the key or
// value it stands in.
bool isDropped(QChar character)
{
    return character == u' ' || character == u'\t' || character == u'\r' || character == u'\n';
}

bool isLineBreak(QChar character)
{
    return character == u'\r' || character == u'\n';
}

int hexValue(QChar character)
{
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// The bytes of a UTF-8 sequence that starts with this byte; 0 where none may start.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // C0 and C1 could start only overlong forms of ASCII, 80 to BF only continue a sequence, and
    // F5 upward would pass U+10FFFF. Bad bytes further on are left to the decoder in decode().
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Where the first "(mvcalc-formulas" in the text starts, letter case ignored and the characters the
// reader drops skipped inside it; -1 for none.
qsizetype findTag(QStringView text)
{
    // A failed match resumes at the next "(", not after the characters already compared, so
    // "((mvcalc-formulas" is found at index 1.
    for (qsizetype start = text.indexOf(u'('); start >= 0; start = text.indexOf(u'(', start + 1)) {
        qsizetype matched = 1;
        for (qsizetype at = start + 1; matched < Tag.size() && at < text.size(); ++at) {
            if (isDropped(text[at]))
                continue;
            if (text[at].toCaseFolded() != QLatin1Char(Tag[matched]))
                break;
            ++matched;
        }
        if (matched == Tag.size())
            return start;
    }
    return -1;
}

// Characters of a text that the reader reads, each with its place in the text.
struct Kept {
    // Both lists grow together: chars[i] came from text[at[i]]. For "a b" with blanks dropped,
    // chars is "ab" and at is 0, 2.
    QString chars;
    QList<qsizetype> at;

    void take(QStringView text, qsizetype from, qsizetype to, bool (*dropped)(QChar))
    {
        for (qsizetype index = from; index < to; ++index) {
            if (!dropped(text[index])) {
                chars += text[index];
                at << index;
            }
        }
    }
};

// A value or a name with its escapes decoded, or where the bad escape starts.
struct Decoded {
    QString text;
    qsizetype badEscape = -1;  // an index into the kept characters
};

// Decodes the kept characters from `from` up to but without `to`. On a bad escape the text holds
// just what was decoded before it, so callers must test badEscape first.
Decoded decode(const Kept& kept, qsizetype from, qsizetype to)
{
    Decoded decoded;
    for (qsizetype index = from; index < to;) {
        if (kept.chars[index] != u'%') {
            decoded.text += kept.chars[index++];
            continue;
        }
        // A run of escapes holds whole UTF-8 sequences.
        QByteArray bytes;
        QList<qsizetype> starts;
        for (; index < to && kept.chars[index] == u'%'; index += 3) {
            // Both digits must lie before `to`, so an escape cut short by the end of a piece is a
            // fault and does not borrow characters from what follows.
            const int high = index + 2 < to ? hexValue(kept.chars[index + 1]) : -1;
            const int low = index + 2 < to ? hexValue(kept.chars[index + 2]) : -1;
            if (high < 0 || low < 0) {
                decoded.badEscape = index;
                return decoded;
            }
            bytes += char(high * 16 + low);
            starts << index;
        }
        // One sequence at a time, so that a fault can be traced to its own "%" through starts,
        // which has one index for each byte. "%C3%A9" gives C3 A9, a sequence of 2, and decodes to
        // "é"; "%C3" alone asks for 2 bytes, has 1, and is refused.
        for (qsizetype byte = 0; byte < bytes.size();) {
            const int length = sequenceLength(static_cast<unsigned char>(bytes[byte]));
            if (length == 0 || byte + length > bytes.size()) {
                decoded.badEscape = starts[byte];
                return decoded;
            }
            // U+FEFF is a character of the text here, not a byte-order mark to drop.
            QStringDecoder toUtf16(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            const QString character = toUtf16(QByteArrayView(bytes).sliced(byte, length));
            // Catches what the lead byte does not show: a wrong continuation byte, an overlong
            // form such as E0 80 80, or an encoded surrogate.
            if (toUtf16.hasError()) {
                decoded.badEscape = starts[byte];
                return decoded;
            }
            decoded.text += character;
            byte += length;
        }
    }
    return decoded;
}

// Reads one text: finds the line, then its version, name and entries, stopping at the first fault.
class LineReader {
public:
    // Keeps a view, so the text must outlive the reader. One reader serves one read(), since
    // m_kept and m_named are not reset.
    explicit LineReader(QStringView text) : m_text(text) {}

    Result<FormulaLine, FormulaLineError> read();

private:
    // Where the piece that starts at the kept character `from` ends: before the first of `ends`.
    qsizetype pieceEnd(qsizetype from, QStringView ends) const;
    // The fault of the piece from the kept character `from` to the kept character `to`.
    FormulaLineError fault(const QString& what, qsizetype from, qsizetype to) const;
    // The same for the piece from `from` to `to` of the text.
    FormulaLineError faultInLine(const QString& what, qsizetype from, qsizetype to) const;
    FormulaLineError faultInText(const QString& what) const;
    // Counted from 1 at the line's "(", with blanks and line breaks included, so it matches the
    // text as the user sees it. The index must not lie before m_open.
    qsizetype position(qsizetype textIndex) const { return 1 + codePointCount(m_text.sliced(m_open, textIndex - m_open)); }
    qsizetype textIndex(qsizetype keptIndex) const
    {
        // An index one past the last kept character is a valid piece end and maps to the end of
        // the text.
        return keptIndex < m_kept.at.size() ? m_kept.at[keptIndex] : m_text.size();
    }
    // The first characters of the piece as it stands, without the line breaks that wrapped it, its blanks
    // as one.
    QString shown(qsizetype from, qsizetype to) const;

    // In these steps `next` is an index into the kept characters, moved past what was read. An
    // empty result means success.
    std::optional<FormulaLineError> readVersion(qsizetype& next);
    std::optional<FormulaLineError> readName(qsizetype& next, QString& name);
    std::optional<FormulaLineError> findEnd(qsizetype from);
    FormulaLineError cutOffOrTooLong() const;
    std::optional<FormulaLineError> readEntry(qsizetype from, qsizetype to, FormulaTexts& texts);

    QStringView m_text;
    Kept m_kept;
    qsizetype m_open = 0;      // the line's "(" in the text; the first kept character
    bool m_goesOn = false;     // the text goes on after the kept characters
    qsizetype m_close = -1;    // the kept character that ends the line
    // By formula index: the entries already read, to refuse a key that comes twice.
    std::array<bool, FormulaCount> m_named{};
};

qsizetype LineReader::pieceEnd(qsizetype from, QStringView ends) const
{
    // Without any of the ends, the piece runs to the last kept character.
    qsizetype end = from;
    while (end < m_kept.chars.size() && !ends.contains(m_kept.chars[end]))
        ++end;
    return end;
}

QString LineReader::shown(qsizetype from, qsizetype to) const
{
    QString piece;
    qsizetype characters = 0;
    bool blank = false;
    for (qsizetype at = from; at < to; ++at) {
        const QChar character = m_text[at];
        if (isLineBreak(character))
            continue;
        if (character.isSpace()) {
            // A blank is only noted here and written when a visible character follows, so the
            // excerpt neither starts nor ends with one.
            blank = !piece.isEmpty();
            continue;
        }
        const bool secondHalf = character.isLowSurrogate() && at > from && m_text[at - 1].isHighSurrogate();
        // A pending blank needs room too, hence 2. The second half of a pair passes regardless, so
        // the cut never splits a character.
        if (!secondHalf && characters + (blank ? 2 : 1) > ShownPieceLength)
            break;
        if (blank) {
            piece += u' ';
            ++characters;
            blank = false;
        }
        piece += character;
        characters += secondHalf ? 0 : 1;
    }
    return piece;
}

FormulaLineError LineReader::fault(const QString& what, qsizetype from, qsizetype to) const
{
    return faultInLine(what, textIndex(from), textIndex(to));
}

FormulaLineError LineReader::faultInLine(const QString& what, qsizetype from, qsizetype to) const
{
    return {u"%1 at character %2: %3"_s.arg(what, QString::number(position(from)), shown(from, to))};
}

FormulaLineError LineReader::faultInText(const QString& what) const
{
    return {u"%1 at character 1: %2"_s.arg(what, shown(0, m_text.size()))};
}

std::optional<FormulaLineError> LineReader::readVersion(qsizetype& next)
{
    const qsizetype start = next;
    while (next < m_kept.chars.size() && m_kept.chars[next].unicode() >= u'0' && m_kept.chars[next].unicode() <= u'9')
        ++next;
    // The text stops right after the tag, which is a cut-off line and not a wrong version.
    if (start == m_kept.chars.size())
        return cutOffOrTooLong();
    QStringView digits = QStringView(m_kept.chars).sliced(start, next - start);
    // Leading zeros do not count: "01" reads as 1. A plain "0" leaves nothing and is reported as
    // no version, like a missing number.
    while (digits.startsWith(u'0'))
        digits = digits.sliced(1);
    if (digits == Version)
        return std::nullopt;
    const QString what = digits.isEmpty() ? u"not a version"_s : u"written by a newer version (%1)"_s.arg(digits);
    return fault(what, start, std::max(start + 1, pieceEnd(start, u":\";)")));
}

// The name is optional: without an opening quote neither `next` nor `name` changes.
std::optional<FormulaLineError> LineReader::readName(qsizetype& next, QString& name)
{
    if (next >= m_kept.chars.size() || m_kept.chars[next] != u'"')
        return std::nullopt;
    const qsizetype open = next;
    const qsizetype close = m_kept.chars.indexOf(u'"', open + 1);
    if (close < 0)
        return fault(u"a name without its closing '\"'"_s, open, m_kept.chars.size());
    // Inside the name blanks count; only the line breaks of a wrapped line go.
    Kept inName;
    // Read again from the original text, because m_kept has already lost the blanks: there "My
    // set" is "Myset".
    inName.take(m_text, m_kept.at[open] + 1, m_kept.at[close], isLineBreak);
    const Decoded decoded = decode(inName, 0, inName.chars.size());
    // These indices already point into the text, so faultInLine is used; fault would map them a
    // second time.
    if (decoded.badEscape >= 0)
        return faultInLine(u"a bad escape"_s, inName.at[decoded.badEscape], m_kept.at[close]);
    name = decoded.text;
    next = close + 1;
    return std::nullopt;
}

std::optional<FormulaLineError> LineReader::findEnd(qsizetype from)
{
    // The search starts after the name, so a raw ")" inside the quotes does not end the line.
    m_close = m_kept.chars.indexOf(u')', from);
    if (m_close >= 0 && position(m_kept.at[m_close]) <= formula_line::LineLimit)
        return std::nullopt;
    return cutOffOrTooLong();
}

FormulaLineError LineReader::cutOffOrTooLong() const
{
    // The position of the last kept character, so blanks trailing after it do not add to the
    // length.
    const qsizetype readLength = position(m_kept.at.back());
    // Cut off means that the whole text was read, no ")" came and the limit was not reached.
    // Otherwise the line is too long.
    if (m_close < 0 && !m_goesOn && readLength <= formula_line::LineLimit)
        return fault(u"the line is cut off after %1 characters"_s.arg(QString::number(readLength)), 0,
                     m_kept.chars.size());
    return fault(u"a line longer than %1 characters"_s.arg(grouped(formula_line::LineLimit)), 0,
                 m_kept.chars.size());
}

std::optional<FormulaLineError> LineReader::readEntry(qsizetype from, qsizetype to, FormulaTexts& texts)
{
    const QStringView piece = QStringView(m_kept.chars).sliced(from, to - from);
    const qsizetype equals = piece.indexOf(u'=');
    if (equals < 0)
        return fault(u"a missing \"=\""_s, from, to);
    const int index = formula_names::indexOfKey(piece.first(equals));
    if (index < 0)
        return fault(u"an unknown key"_s, from, to);
    if (m_named[size_t(index)])
        return fault(u"a key named twice"_s, from, to);
    m_named[size_t(index)] = true;

    const qsizetype valueStart = from + equals + 1;
    // Catches entries that ran together for want of a ";": in "K=1L=2", with K a known key, the
    // value would be "1L=2", and its "=" gives it away.
    for (const QChar raw : piece.sliced(equals + 1)) {
        if (raw == u'=' || raw == u'"' || raw == u'(') {
            const QString quoted = raw == u'"' ? u"'\"'"_s : u"\"%1\""_s.arg(raw);
            return fault(u"a raw %1 in a value"_s.arg(quoted), from, to);
        }
    }
    const Decoded value = decode(m_kept, valueStart, to);
    if (value.badEscape >= 0)
        return fault(u"a bad escape"_s, value.badEscape, to);
    // A formula file keeps one entry a line.
    if (value.text.contains(u'\r') || value.text.contains(u'\n'))
        return fault(u"a value holding CR or LF"_s, from, to);
    // Measured after decoding, as the writer measures before escaping, so "%25" counts as 1 on
    // both sides.
    if (codePointCount(value.text) > formula_line::EntryLimit)
        return fault(u"a value longer than %1 characters"_s.arg(grouped(formula_line::EntryLimit)), from, to);
    texts[size_t(index)] = value.text;
    return std::nullopt;
}

Result<FormulaLine, FormulaLineError> LineReader::read()
{
    m_open = findTag(m_text);
    if (m_open < 0)
        return faultInText(u"no \"%1\" in the text"_s.arg(Tag));
    // The line ends within LineLimit characters, each at most two UTF-16 units: what follows is never read.
    const qsizetype end = std::min(m_text.size(), m_open + 2 * qsizetype(formula_line::LineLimit) + 1);
    // Drops the same characters as findTag skipped, so the tag fills exactly the first Tag.size()
    // kept characters and the version starts right behind them.
    m_kept.take(m_text, m_open, end, isDropped);
    // When set, a missing ")" is reported as a line that is too long, since the part read already
    // exceeds the limit.
    m_goesOn = end < m_text.size();

    // Starts from the built-in texts, so an entry the line does not name keeps its built-in
    // formula.
    FormulaLine line{{}, builtInFormulas()};
    qsizetype next = Tag.size();
    if (std::optional<FormulaLineError> failed = readVersion(next))
        return *failed;
    if (std::optional<FormulaLineError> failed = readName(next, line.name))
        return *failed;
    // Must come before the test for ":": once a ")" is found at or after `next`, indexing the kept
    // characters there is in range.
    if (std::optional<FormulaLineError> failed = findEnd(next))
        return *failed;
    if (m_kept.chars[next] != u':')
        return fault(u"a missing \":\""_s, next, std::max(next + 1, pieceEnd(next, u";)")));

    // m_close is the first ")" after the name, so no piece runs past it. What follows the line is
    // ignored.
    for (qsizetype from = next + 1; from < m_close;) {
        const qsizetype to = pieceEnd(from, u";)");
        // Empty pieces are skipped, so a doubled ";" or one right before the ")" does no harm.
        if (to > from) {
            if (std::optional<FormulaLineError> failed = readEntry(from, to, line.texts))
                return *failed;
        }
        from = to + 1;
    }
    return line;
}

QString refusal(int index, const QString& what)
{
    return u"The entry %1 (%2) %3."_s.arg(formula_names::key(index), formula_names::caption(index), what);
}

} // namespace

// With one changed entry the result looks like (mvcalc-formulas 1 "My set": KEY=value; ). It is
// refused if an entry or the whole line is over its limit or an entry holds a line break.
Result<QString, FormulaLineError> writeFormulaLine(const FormulaTexts& texts, const QString& name)
{
    QString line = Tag + u' ' + Version;
    if (!name.isEmpty())
        line += u" \""_s + escaped(name, Blanks::Kept) + u'"';
    line += u':';
    const FormulaTexts& builtIn = builtInFormulas();
    for (int index = 0; index < FormulaCount; ++index) {
        const QString& text = texts[size_t(index)];
        // Left out because the reader fills it in, from the built-in texts of the program that
        // reads the line.
        if (text == builtIn[size_t(index)])
            continue;
        if (codePointCount(text) > formula_line::EntryLimit) {
            return FormulaLineError{refusal(index, u"is longer than %1 characters, more than a line holds"_s.arg(
                                                       grouped(formula_line::EntryLimit)))};
        }
        // Escaping would not help, since the reader refuses a decoded CR or LF in a value. A name
        // has no such rule: its line breaks are escaped.
        if (text.contains(u'\r') || text.contains(u'\n'))
            return FormulaLineError{refusal(index, u"holds a line break, which a line cannot carry"_s)};
        line += u' ' + formula_names::key(index) + u'=' + escaped(text, Blanks::Escaped) + u';';
    }
    line += u" )"_s;
    // Checked on the finished line, because escaping can triple a character ("%" becomes "%25"),
    // so entries within their own limit may still add up to too much.
    const qsizetype length = codePointCount(line);
    if (length > formula_line::LineLimit) {
        return FormulaLineError{u"The line would be %1 characters long, more than the %2 a line may hold."_s.arg(
            grouped(length), grouped(formula_line::LineLimit))};
    }
    return line;
}

Result<FormulaLine, FormulaLineError> readFormulaLine(QStringView text)
{
    return LineReader(text).read();
}

} // namespace mv

/*
 * Compares texts by code point, exactly or with letter case folded, and strips spaces from their
 * ends. Both orderings share one template that takes the character mapping as a parameter; it
 * reads UTF-16 units directly and hands the remainders to a decoding walk at the first surrogate.
 * Trimmed results are views into the caller's characters, which must outlive them.
 */
#include "core/text_rules.h"

#include <QChar>

#include <algorithm>

namespace mv::text {
namespace {

constexpr char16_t Blank = u' ';

// Walks a text by code points; a lone surrogate stands for itself.
class CodePoints {
public:
    explicit CodePoints(QStringView text) : m_text(text) {}
    bool atEnd() const { return m_position >= m_text.size(); }
    // Call only while atEnd() is false: the first read has no bounds check. Moves on by two units
    // for a surrogate pair, else by one.
    char32_t next()
    {
        const char16_t unit = m_text[m_position++].unicode();
        if (QChar::isHighSurrogate(unit) && m_position < m_text.size()
            && QChar::isLowSurrogate(m_text[m_position].unicode()))
            return QChar::surrogateToUcs4(unit, m_text[m_position++].unicode());
        return unit;
    }

private:
    QStringView m_text;
    qsizetype m_position = 0;
};

char32_t folded(char32_t c)
{
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
    return QChar::toCaseFolded(c);
}

char32_t unchanged(char32_t c) { return c; }

// Compares decoded code points after the mapping; a proper prefix comes first.
template <typename Map>
int compareCodePoints(QStringView left, QStringView right, Map map)
{
    CodePoints a(left);
    CodePoints b(right);
    while (!a.atEnd() && !b.atEnd()) {
        const char32_t x = map(a.next());
        const char32_t y = map(b.next());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Reached when at least one side has run out: "ab" against "abc" gives 0 - 1 = -1.
    return int(!a.atEnd()) - int(!b.atEnd());
}

// The same, faster: a unit outside the surrogate range is a whole code point, so only from the first
// surrogate on is there anything to decode.
template <typename Map>
int compareMapped(QStringView left, QStringView right, Map map)
{
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype at = 0; at < common; ++at) {
        const char16_t a = left[at].unicode();
        const char16_t b = right[at].unicode();
        // Units would misorder here: U+FF5E is below U+1F600, yet its unit 0xFF5E is above the
        // lead unit 0xD83D. Everything before this position was free of surrogates, so the cut
        // splits no pair.
        if (QChar::isSurrogate(a) || QChar::isSurrogate(b))
            return compareCodePoints(left.sliced(at), right.sliced(at), map);
        if (a != b) {
            const char32_t x = map(a);
            const char32_t y = map(b);
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

} // namespace

QStringView trimBlanks(QStringView text)
{
    text = withoutLeadingBlanks(text);
    while (!text.isEmpty() && text.back() == Blank)
        text.chop(1);
    return text;
}

QStringView withoutLeadingBlanks(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == Blank)
        ++start;
    return text.sliced(start);
}

int compareIgnoringCase(QStringView left, QStringView right) { return compareMapped(left, right, folded); }

bool equalIgnoringCase(QStringView left, QStringView right) { return compareIgnoringCase(left, right) == 0; }

// An empty prefix matches every text. Since pairs are decoded whole, a prefix ending in a lone
// high surrogate does not match a text with the full pair there.
bool startsWithIgnoringCase(QStringView text, QStringView prefix)
{
    CodePoints a(text);
    CodePoints b(prefix);
    while (!b.atEnd()) {
        if (a.atEnd() || folded(a.next()) != folded(b.next()))
            return false;
    }
    return true;
}

int compareExact(QStringView left, QStringView right) { return compareMapped(left, right, unchanged); }

} // namespace mv::text

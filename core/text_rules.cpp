#include "core/text_rules.h"

#include <QChar>

#include <algorithm>

namespace mv::text {
namespace {

// Walks a text by code points; a lone surrogate stands for itself.
class CodePoints {
public:
    explicit CodePoints(QStringView text) : m_text(text) {}
    bool atEnd() const { return m_position >= m_text.size(); }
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

int compareIgnoringCase(QStringView left, QStringView right) { return compareMapped(left, right, folded); }

int compareExact(QStringView left, QStringView right) { return compareMapped(left, right, unchanged); }

std::uint64_t foldedStartKey(QStringView text)
{
    // Four folded units of 16 bits. Folding keeps a unit below U+D800 below it, and a character from
    // U+D800 up (surrogate pairs among them) above it: the first such unit stands as U+D800 and ends
    // the key, the end of the text as 0.
    constexpr char16_t Cut = 0xd800;
    std::uint64_t key = 0;
    bool cut = false;
    for (qsizetype at = 0; at < 4; ++at) {
        std::uint64_t digit = 0;
        if (!cut && at < text.size()) {
            const char16_t unit = text[at].unicode();
            cut = unit >= Cut;
            digit = cut ? Cut : folded(unit);
        }
        key = key << 16 | digit;
    }
    return key;
}

} // namespace mv::text

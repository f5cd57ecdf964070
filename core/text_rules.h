#pragma once

#include <QStringView>

#include <algorithm>
#include <cstdint>

// Blanks and letter case as every reader of the data files sees them.
namespace mv::text {

// A blank is the space character only; a tab is an ordinary character.
// These and equalIgnoringCase are inline: a rating calls them for every piece of every record.
inline QStringView withoutLeadingBlanks(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    return text.sliced(start);
}

inline QStringView trimBlanks(QStringView text)
{
    text = withoutLeadingBlanks(text);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

// Letter case is ignored by simple case folding of each character; folded texts are ordered by code
// point. Results are negative, zero or positive.
int compareIgnoringCase(QStringView left, QStringView right);

// ASCII is decided here; only from the first other character on does the full comparison run. Simple
// case folding keeps every character in its plane, so texts equal but for letter case are of one
// length: the lengths tell most texts apart before any letter is read.
inline bool equalIgnoringCase(QStringView left, QStringView right)
{
    if (left.size() != right.size())
        return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    for (qsizetype at = 0; at < left.size(); ++at) {
        const char16_t a = left[at].unicode();
        const char16_t b = right[at].unicode();
        if (a >= 0x80 || b >= 0x80)
            return compareIgnoringCase(left.sliced(at), right.sliced(at)) == 0;
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}

// Exact order by code point (UTF-16 order differs from it above U+FFFF).
int compareExact(QStringView left, QStringView right);

// The start of a text folded, as a number: where the numbers of two texts differ, they are in the
// order of compareIgnoringCase; equal numbers leave the order to the texts. A sort key that decides
// most comparisons without reading the texts.
std::uint64_t foldedStartKey(QStringView text);

} // namespace mv::text

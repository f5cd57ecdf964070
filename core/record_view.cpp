#include "core/record_view.h"

#include "core/numbers.h"
#include "core/text_rules.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mv {
namespace {

constexpr int ClassesKey = FieldCount - 1;
constexpr int RaceKey = FieldCount;
constexpr int TableKeyCount = FieldCount + 1;

// Bit i: units[i] is one of the two marks; for `count` units, at most 64. Eight units at a time where
// the baseline instruction set allows it (SSE2 is part of every x86-64).
template <char16_t Mark, char16_t OtherMark>
std::uint64_t marksOf(const char16_t* units, qsizetype count)
{
    std::uint64_t found = 0;
    qsizetype at = 0;
#ifdef __SSE2__
    const auto marksOfEight = [](const char16_t* eightUnits) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(eightUnits));
        const __m128i lanes = _mm_or_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16(short(Mark))),
                                           _mm_cmpeq_epi16(eight, _mm_set1_epi16(short(OtherMark))));
        // The 16-bit lanes narrowed to a byte each: one bit a unit.
        return std::uint64_t(_mm_movemask_epi8(_mm_packs_epi16(lanes, _mm_setzero_si128())));
    };
    for (; at + 8 <= count; at += 8)
        found |= marksOfEight(units + at) << at;
    // The last units of eight or more: the last eight, of which only the new ones count.
    if (at < count && at >= 8)
        return found | marksOfEight(units + count - 8) >> (8 - (count - at)) << at;
#endif
    for (; at < count; ++at) {
        if (units[at] == Mark || units[at] == OtherMark)
            found |= std::uint64_t(1) << at;
    }
    return found;
}

// Calls found(position) for each of the two marks in the text, in order. The text is taken in blocks
// of 64 units: every block the walk enters costs a branch that the processor cannot foresee.
template <char16_t Mark, char16_t OtherMark, typename Found>
void forEachMark(QStringView text, Found found)
{
    constexpr qsizetype BlockUnits = 64;
    for (qsizetype block = 0; block < text.size(); block += BlockUnits) {
        const qsizetype count = std::min(BlockUnits, text.size() - block);
        for (std::uint64_t mask = marksOf<Mark, OtherMark>(text.utf16() + block, count); mask != 0; mask &= mask - 1)
            found(block + std::countr_zero(mask));
    }
}

// A text of one to seven ASCII units with the capitals made small, as one number: the units a byte
// each and the length in the top byte. Two such texts are equal ignoring case exactly when their codes
// are. 0 for any other text. `within` is the line that holds the text: when it has eight units, the
// eight that begin with the text's, or else the last eight, are read at once.
constexpr qsizetype CodedUnits = 7;

std::uint64_t foldedCode(QStringView text, QStringView within)
{
    const qsizetype size = text.size();
    if (size == 0 || size > CodedUnits)
        return 0;
    const std::uint64_t length = std::uint64_t(size) << 56;
    const std::uint64_t used = (std::uint64_t(1) << (8 * size)) - 1;
#ifdef __SSE2__
    if (within.size() >= 8) {
        const char16_t* from = std::min(text.utf16(), within.utf16() + within.size() - 8);
        const auto skipped = int(text.utf16() - from);
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(eight, _mm_set1_epi16(0x7f)), _mm_setzero_si128());
        const auto asciiUnits = unsigned(_mm_movemask_epi8(_mm_packs_epi16(ascii, _mm_setzero_si128())));
        if ((~asciiUnits >> skipped & ((1U << size) - 1)) != 0)
            return 0;
        const __m128i capital = _mm_and_si128(_mm_cmpgt_epi16(eight, _mm_set1_epi16(u'A' - 1)),
                                              _mm_cmplt_epi16(eight, _mm_set1_epi16(u'Z' + 1)));
        const __m128i folded = _mm_add_epi16(eight, _mm_and_si128(capital, _mm_set1_epi16(u'a' - u'A')));
        std::uint64_t bytes = 0;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&bytes), _mm_packus_epi16(folded, _mm_setzero_si128()));
        return length | (bytes >> (8 * skipped) & used);
    }
#endif
    std::uint64_t code = length;
    for (qsizetype at = 0; at < size; ++at) {
        char16_t unit = text[at].unicode();
        if (unit >= 0x80)
            return 0;
        if (unit >= u'A' && unit <= u'Z')
            unit += u'a' - u'A';
        code |= std::uint64_t(unit) << (8 * at);
    }
    return code;
}

// The keys of the table and the flag tokens, with their codes: a hash of the keys' codes without
// collisions decides a piece of ASCII text by one comparison; other texts are compared as
// equalIgnoringCase decides.
class LookupKeys {
public:
    LookupKeys()
    {
        for (const Field& field : vocabulary::fields()) {
            if (field.box > 0)
                m_keys[size_t(field.box - 1)] = field.caption;
        }
        m_keys[ClassesKey] = recordkeys::Classes.toString();
        m_keys[RaceKey] = recordkeys::Race.toString();
        std::array<std::uint64_t, TableKeyCount> codes{};
        std::transform(m_keys.begin(), m_keys.end(), codes.begin(), [](const QString& key) { return foldedCode(key, key); });
        Q_ASSERT(std::find(codes.begin(), codes.end(), 0) == codes.end());
        // Factors are tried until the keys land in slots of their own: the step of a Weyl sequence
        // changes every bit of the factor.
        while (!fillSlots(codes))
            m_factor = (m_factor + 0x9e3779b97f4a7c15ULL) | 1;
        for (const Flag& flag : vocabulary::flags()) {
            m_flagCodes[size_t(flag.index)] = foldedCode(flag.token, flag.token);
            m_flagTokens[size_t(flag.index)] = flag.token;
            Q_ASSERT(m_flagCodes[size_t(flag.index)] != 0);
        }
    }

    // The table key of a piece's key in the line, or -1 when it is none of them.
    int keyOf(QStringView key, QStringView line) const
    {
        if (const std::uint64_t code = foldedCode(key, line)) {
            const Slot& slot = m_slots[slotOf(code)];
            return slot.code == code ? slot.key : -1;
        }
        if (key.size() > CodedUnits)
            return -1;
        // Case folding takes some other characters to ASCII ones: the long s is an "s".
        for (int each = 0; each < TableKeyCount; ++each) {
            if (text::equalIgnoringCase(key, m_keys[size_t(each)]))
                return each;
        }
        return -1;
    }

    // The bits of the flags whose token the trimmed piece of the line is.
    unsigned flagsOf(QStringView trimmed, QStringView line) const
    {
        if (trimmed.isEmpty())
            return 0;
        unsigned flags = 0;
        if (const std::uint64_t code = foldedCode(trimmed, line)) {
            for (size_t index = 0; index < m_flagCodes.size(); ++index)
                flags |= unsigned(code == m_flagCodes[index]) << index;
            return flags;
        }
        for (size_t index = 0; index < m_flagTokens.size(); ++index)
            flags |= unsigned(text::equalIgnoringCase(trimmed, m_flagTokens[index])) << index;
        return flags;
    }

private:
    static constexpr int SlotBits = 7;
    size_t slotOf(std::uint64_t code) const { return size_t((code * m_factor) >> (64 - SlotBits)); }

    bool fillSlots(const std::array<std::uint64_t, TableKeyCount>& codes)
    {
        m_slots.fill({});
        for (int key = 0; key < TableKeyCount; ++key) {
            Slot& slot = m_slots[slotOf(codes[size_t(key)])];
            if (slot.code != 0)
                return false;
            slot = {codes[size_t(key)], key};
        }
        return true;
    }

    struct Slot {
        std::uint64_t code = 0;
        int key = -1;
    };
    std::uint64_t m_factor = 0x9e3779b97f4a7c15ULL;
    std::array<Slot, size_t(1) << SlotBits> m_slots{};
    std::array<QString, TableKeyCount> m_keys;
    std::array<std::uint64_t, FlagCount> m_flagCodes{};
    std::array<QString, FlagCount> m_flagTokens;
};

const LookupKeys& lookupKeys()
{
    static const LookupKeys keys;
    return keys;
}

} // namespace

QStringView listElementOf(QStringView token) { return token.endsWith(u',') ? token.chopped(1) : token; }

QStringView recordName(QStringView line)
{
    const qsizetype semicolon = line.indexOf(u';');
    return semicolon < 0 ? line : line.first(semicolon);
}

ValueReading readValue(QStringView text)
{
    const numbers::Reading reading = numbers::read(text);
    const int whole = numbers::toInt16(reading.lenient);
    // Only a number beyond the bounds can round to one outside them.
    const bool held = std::abs(reading.lenient) > numbers::Int16Max && std::nearbyint(reading.lenient) != whole;
    return {reading.lenient, reading.strict, whole, held};
}

RecordView::RecordView(QStringView line) : m_line(line)
{
    const LookupKeys& keys = lookupKeys();
    const auto addPiece = [&](qsizetype start, qsizetype end, qsizetype equals) {
        const QStringView text = text::withoutLeadingBlanks(line.sliced(start, end - start));
        if (equals < 0) {
            m_pieces.append({text, -1});
            m_flags |= keys.flagsOf(text::trimBlanks(text), line);
            return;
        }
        const qsizetype keyLength = equals - (end - text.size());
        // Written without a branch: a piece of another key goes to the last place, which no look-up reads.
        const int key = keys.keyOf(text.first(keyLength), line);
        qsizetype& first = m_firstPiece[key < 0 ? TableKeyCount : size_t(key)];
        first = std::min(first, m_pieces.size());
        m_pieces.append({text, keyLength});
    };

    // One walk over the line finds the end of the name, every piece and the first "=" in it.
    qsizetype start = -1;   // of the piece; -1 in the name
    qsizetype equals = -1;
    forEachMark<u';', u'='>(line, [&](qsizetype at) {
        if (line[at] == u'=') {
            equals = equals < 0 ? at : equals;
            return;
        }
        if (start < 0)
            m_name = line.first(at);
        else
            addPiece(start, at, equals);
        start = at + 1;
        equals = -1;
    });
    if (start < 0)
        m_name = line;
    else
        addPiece(start, line.size(), equals);
}

std::optional<QStringView> RecordView::value(QStringView key) const
{
    for (const Piece& piece : m_pieces) {
        if (piece.keyLength == key.size() && text::equalIgnoringCase(piece.text.first(key.size()), key))
            return piece.text.sliced(key.size() + 1);
    }
    return std::nullopt;
}

std::optional<QStringView> RecordView::tableValue(int key) const
{
    const qsizetype index = m_firstPiece[size_t(key)];
    if (index == NoPiece)
        return std::nullopt;
    const Piece& piece = m_pieces[index];
    return piece.text.sliced(piece.keyLength + 1);
}

std::optional<QStringView> RecordView::fieldValue(int box) const
{
    Q_ASSERT(box >= 1 && box < FieldCount);
    return tableValue(box - 1);
}

std::optional<QStringView> RecordView::pieceKey(qsizetype index) const
{
    const Piece& piece = m_pieces[index];
    if (piece.keyLength < 0)
        return std::nullopt;
    return piece.text.first(piece.keyLength);
}

std::optional<Effect> RecordView::effect() const
{
    const std::optional<QStringView> found = fieldValue(EffectNameBox);
    if (!found)
        return std::nullopt;
    const qsizetype comma = found->indexOf(u',');
    if (comma < 0)
        return Effect{*found, {}, false, {}};
    const QStringView rating = found->sliced(comma + 1);
    return Effect{found->first(comma), rating, true, readValue(rating)};
}

bool RecordView::listHolds(int key, std::span<const QStringView> elements) const
{
    const std::optional<QStringView> list = tableValue(key);
    if (!list)
        return false;
    // The elements sought are tokens of the vocabulary, short and ASCII: they have codes.
    QVarLengthArray<std::uint64_t, ClassCount + 1> codes;
    for (const QStringView element : elements) {
        codes.append(foldedCode(element, element));
        Q_ASSERT(codes.back() != 0);
    }
    const auto holds = [&](qsizetype start, qsizetype end) {
        const QStringView item = text::trimBlanks(list->sliced(start, end - start));
        if (const std::uint64_t code = foldedCode(item, m_line))
            return std::find(codes.begin(), codes.end(), code) != codes.end();
        return std::any_of(elements.begin(), elements.end(),
                           [item](QStringView element) { return text::equalIgnoringCase(item, element); });
    };
    bool found = false;
    qsizetype start = 0;
    forEachMark<u',', u','>(*list, [&](qsizetype comma) {
        found = found || holds(start, comma);
        start = comma + 1;
    });
    return found || holds(start, list->size());
}

bool RecordView::forAllClasses() const { return listHolds(ClassesKey, {recordkeys::All}); }

bool RecordView::namesClass(const CharacterClass& characterClass) const
{
    return listHolds(ClassesKey, {listElementOf(characterClass.token)});
}

bool RecordView::usableBy(const CharacterClass& characterClass) const
{
    return listHolds(ClassesKey, {recordkeys::All, listElementOf(characterClass.token)});
}

bool RecordView::usableByAnyClass() const
{
    static const std::array<QStringView, ClassCount + 1> anyClass = [] {
        std::array<QStringView, ClassCount + 1> elements{recordkeys::All};
        for (const CharacterClass& characterClass : vocabulary::classes())
            elements[size_t(characterClass.number)] = listElementOf(characterClass.token);
        return elements;
    }();
    return listHolds(ClassesKey, anyClass);
}

bool RecordView::forAllRaces() const { return listHolds(RaceKey, {recordkeys::All}); }

bool RecordView::namesRace(const Race& race) const { return listHolds(RaceKey, {listElementOf(race.token)}); }

bool RecordView::takenForRace(const Race& race) const
{
    return listHolds(RaceKey, {recordkeys::All, listElementOf(race.token)});
}

} // namespace mv

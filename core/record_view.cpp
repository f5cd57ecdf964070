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

// The ";" and "=" of a line one after the other, found eight units at a time where the baseline
// instruction set allows it (SSE2 is part of every x86-64).
class DelimiterScan {
public:
    explicit DelimiterScan(QStringView line) : m_units(line.utf16()), m_size(line.size()) {}

    // The next position of a ";" or "=", or the line's size when there is none.
    qsizetype next()
    {
        while (m_found == 0) {
            if (m_block >= m_size)
                return m_size;
            m_found = delimitersAt(m_block);
            m_block += BlockUnits;
        }
        const int bit = std::countr_zero(m_found);
        m_found &= m_found - 1;
        return m_block - BlockUnits + bit;
    }

private:
    static constexpr qsizetype BlockUnits = 8;

    // Bit i: the unit at block + i is a ";" or "=".
    unsigned delimitersAt(qsizetype block) const
    {
#ifdef __SSE2__
        if (m_size - block >= BlockUnits) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_units + block));
            const __m128i found = _mm_or_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16(u';')),
                                               _mm_cmpeq_epi16(eight, _mm_set1_epi16(u'=')));
            // One byte of each unit: the 16-bit lanes are narrowed to 8 bits.
            return unsigned(_mm_movemask_epi8(_mm_packs_epi16(found, _mm_setzero_si128())));
        }
#endif
        unsigned found = 0;
        const qsizetype count = std::min(BlockUnits, m_size - block);
        for (qsizetype at = 0; at < count; ++at) {
            const char16_t unit = m_units[block + at];
            if (unit == u';' || unit == u'=')
                found |= 1U << at;
        }
        return found;
    }

    const char16_t* m_units;
    qsizetype m_size;
    qsizetype m_block = 0;
    unsigned m_found = 0;
};

// A text of one to seven ASCII units with the capitals made small, as one number: the units a byte
// each and the length in the top byte. Two such texts are equal ignoring case exactly when their codes
// are. 0 for any other text. `within` is the line that holds the text: where it holds eight units from
// the text's start on, they are read at once.
constexpr qsizetype CodedUnits = 7;

std::uint64_t foldedCode(QStringView text, QStringView within)
{
    const qsizetype size = text.size();
    if (size == 0 || size > CodedUnits)
        return 0;
    const std::uint64_t length = std::uint64_t(size) << 56;
    const std::uint64_t used = (std::uint64_t(1) << (8 * size)) - 1;
#ifdef __SSE2__
    if (within.data() + within.size() - text.data() >= 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.utf16()));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(eight, _mm_set1_epi16(0x7f)), _mm_setzero_si128());
        const unsigned asciiUnits = unsigned(_mm_movemask_epi8(_mm_packs_epi16(ascii, _mm_setzero_si128())));
        if ((~asciiUnits & ((1U << size) - 1)) != 0)
            return 0;
        const __m128i capital = _mm_and_si128(_mm_cmpgt_epi16(eight, _mm_set1_epi16(u'A' - 1)),
                                              _mm_cmplt_epi16(eight, _mm_set1_epi16(u'Z' + 1)));
        const __m128i folded = _mm_add_epi16(eight, _mm_and_si128(capital, _mm_set1_epi16(u'a' - u'A')));
        std::uint64_t bytes = 0;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&bytes), _mm_packus_epi16(folded, _mm_setzero_si128()));
        return length | (bytes & used);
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

// The keys of the table and the flag tokens, with their codes: a small open hash of the keys' codes
// decides a piece of ASCII text at once; other texts are compared as equalIgnoringCase decides.
class LookupKeys {
public:
    LookupKeys()
    {
        for (const Field& field : vocabulary::fields()) {
            if (field.box > 0)
                add(field.box - 1, field.caption);
        }
        add(ClassesKey, recordkeys::Classes.toString());
        add(RaceKey, recordkeys::Race.toString());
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
            for (size_t slot = slotOf(code);; slot = (slot + 1) % SlotCount) {
                if (m_slots[slot].code == code)
                    return m_slots[slot].key;
                if (m_slots[slot].code == 0)
                    return -1;
            }
        }
        if (key.size() > CodedUnits)
            return -1;
        // Case folding takes some other characters to ASCII ones: the long s is an "s".
        for (int each = 0; each < TableKeyCount; ++each) {
            if (m_keys[size_t(each)].size() == key.size() && text::equalIgnoringCase(key, m_keys[size_t(each)]))
                return each;
        }
        return -1;
    }

    // The bits of the flags whose token the trimmed piece of the line is.
    unsigned flagsOf(QStringView trimmed, QStringView line) const
    {
        unsigned flags = 0;
        const std::uint64_t code = foldedCode(trimmed, line);
        for (size_t index = 0; index < m_flagCodes.size(); ++index) {
            if (code != 0 ? code == m_flagCodes[index]
                          : !trimmed.isEmpty() && text::equalIgnoringCase(trimmed, m_flagTokens[index]))
                flags |= 1U << index;
        }
        return flags;
    }

private:
    static constexpr size_t SlotCount = 64;
    static size_t slotOf(std::uint64_t code) { return size_t((code * 0x9e3779b97f4a7c15ULL) >> 58); }

    void add(int key, const QString& text)
    {
        const std::uint64_t code = foldedCode(text, text);
        Q_ASSERT(code != 0);
        size_t slot = slotOf(code);
        while (m_slots[slot].code != 0)
            slot = (slot + 1) % SlotCount;
        m_slots[slot] = {code, key};
        m_keys[size_t(key)] = text;
    }

    struct Slot {
        std::uint64_t code = 0;
        int key = -1;
    };
    std::array<Slot, SlotCount> m_slots{};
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
    m_firstPiece.fill(-1);
    const LookupKeys& keys = lookupKeys();
    const auto addPiece = [&](qsizetype start, qsizetype end, qsizetype equals) {
        const QStringView text = text::withoutLeadingBlanks(line.sliced(start, end - start));
        if (equals < 0) {
            m_pieces.append({text, -1});
            m_flags |= keys.flagsOf(text::trimBlanks(text), line);
            return;
        }
        const qsizetype keyLength = equals - (end - text.size());
        const int key = keys.keyOf(text.first(keyLength), line);
        if (key >= 0 && m_firstPiece[size_t(key)] < 0)
            m_firstPiece[size_t(key)] = m_pieces.size();
        m_pieces.append({text, keyLength});
    };

    // One walk over the line finds the end of the name, every piece and the first "=" in it.
    DelimiterScan scan(line);
    qsizetype at = scan.next();
    while (at < line.size() && line[at] != u';')
        at = scan.next();
    m_name = line.first(at);
    if (at == line.size())
        return;
    qsizetype start = at + 1;
    qsizetype equals = -1;
    for (;;) {
        at = scan.next();
        if (at < line.size() && line[at] == u'=') {
            if (equals < 0)
                equals = at;
            continue;
        }
        addPiece(start, at, equals);
        if (at == line.size())
            break;
        start = at + 1;
        equals = -1;
    }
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
    if (index < 0)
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

bool RecordView::listHolds(int key, std::initializer_list<QStringView> elements) const
{
    const std::optional<QStringView> list = tableValue(key);
    if (!list)
        return false;
    // Split by hand: the lists are short, and a tokenizer's search costs more than they hold.
    qsizetype start = 0;
    for (qsizetype at = 0; at <= list->size(); ++at) {
        if (at < list->size() && (*list)[at] != u',')
            continue;
        const QStringView trimmed = text::trimBlanks(list->sliced(start, at - start));
        for (const QStringView element : elements) {
            if (text::equalIgnoringCase(trimmed, element))
                return true;
        }
        start = at + 1;
    }
    return false;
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

bool RecordView::forAllRaces() const { return listHolds(RaceKey, {recordkeys::All}); }

bool RecordView::namesRace(const Race& race) const { return listHolds(RaceKey, {listElementOf(race.token)}); }

bool RecordView::takenForRace(const Race& race) const
{
    return listHolds(RaceKey, {recordkeys::All, listElementOf(race.token)});
}

} // namespace mv

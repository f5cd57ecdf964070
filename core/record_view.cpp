#include "core/record_view.h"

#include "core/numbers.h"
#include "core/text_rules.h"

#include <algorithm>
#include <cmath>

namespace mv {

QStringView listElementOf(QStringView token) { return token.endsWith(u',') ? token.chopped(1) : token; }

QStringView recordName(QStringView line)
{
    const qsizetype semicolon = line.indexOf(u';');
    return semicolon < 0 ? line : line.first(semicolon);
}

ValueReading readValue(QStringView text)
{
    const numbers::Reading reading = numbers::read(text);
    const double rounded = std::nearbyint(reading.lenient);
    const int whole = numbers::toInt16(reading.lenient);
    return {reading.lenient, reading.strict, whole, !std::isnan(rounded) && rounded != whole};
}

RecordView::RecordView(QStringView line) : m_line(line), m_name(recordName(line))
{
    if (m_name.size() == line.size())
        return;
    // One walk over the rest of the line finds every piece and the first "=" in it.
    qsizetype start = m_name.size() + 1;
    qsizetype equals = -1;
    for (qsizetype at = start;; ++at) {
        if (at == line.size() || line[at] == u';') {
            const QStringView text = text::withoutLeadingBlanks(line.sliced(start, at - start));
            const qsizetype blanks = at - start - text.size();
            m_pieces.append({text, equals < 0 ? -1 : equals - start - blanks});
            if (at == line.size())
                break;
            start = at + 1;
            equals = -1;
        } else if (equals < 0 && line[at] == u'=') {
            equals = at;
        }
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

std::optional<QStringView> RecordView::pieceKey(qsizetype index) const
{
    const Piece& piece = m_pieces[index];
    if (piece.keyLength < 0)
        return std::nullopt;
    return piece.text.first(piece.keyLength);
}

std::optional<Effect> RecordView::effect() const
{
    const std::optional<QStringView> found = value(recordkeys::Effect);
    if (!found)
        return std::nullopt;
    const qsizetype comma = found->indexOf(u',');
    if (comma < 0)
        return Effect{*found, {}, false, {}};
    const QStringView rating = found->sliced(comma + 1);
    return Effect{found->first(comma), rating, true, readValue(rating)};
}

bool RecordView::hasFlag(QStringView token) const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(), [token](const Piece& piece) {
        return text::equalIgnoringCase(text::trimBlanks(piece.text), token);
    });
}

bool RecordView::listHolds(QStringView listKey, std::initializer_list<QStringView> elements) const
{
    const std::optional<QStringView> list = value(listKey);
    if (!list)
        return false;
    for (const QStringView item : list->tokenize(u',')) {
        const QStringView trimmed = text::trimBlanks(item);
        for (const QStringView element : elements) {
            if (text::equalIgnoringCase(trimmed, element))
                return true;
        }
    }
    return false;
}

bool RecordView::forAllClasses() const { return listHolds(recordkeys::Classes, {recordkeys::All}); }

bool RecordView::namesClass(const CharacterClass& characterClass) const
{
    return listHolds(recordkeys::Classes, {listElementOf(characterClass.token)});
}

bool RecordView::usableBy(const CharacterClass& characterClass) const
{
    return listHolds(recordkeys::Classes, {recordkeys::All, listElementOf(characterClass.token)});
}

bool RecordView::forAllRaces() const { return listHolds(recordkeys::Race, {recordkeys::All}); }

bool RecordView::namesRace(const Race& race) const { return listHolds(recordkeys::Race, {listElementOf(race.token)}); }

bool RecordView::takenForRace(const Race& race) const
{
    return listHolds(recordkeys::Race, {recordkeys::All, listElementOf(race.token)});
}

} // namespace mv

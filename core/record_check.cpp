#include "core/record_check.h"

#include "core/numbers.h"
#include "core/record_view.h"
#include "core/text_rules.h"
#include "core/vocabulary.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

enum class KeyUse { Stat, Weight, Unread, Effect, Classes, Race };

struct KnownKey {
    QString key;
    KeyUse use;
};

// Every key a record may hold and what the rules do with its value: the stats and the weight are
// numbers, the weapon values are kept but never read.
const QList<KnownKey>& knownKeys()
{
    static const QList<KnownKey> keys = [] {
        QList<KnownKey> result;
        for (const Field& field : vocabulary::fields()) {
            if (field.box == 0 || field.caption == recordkeys::Effect)
                continue;
            const KeyUse use = field.statColumn == WeightColumn ? KeyUse::Weight
                               : field.statColumn >= 0       ? KeyUse::Stat
                                                             : KeyUse::Unread;
            result.append({field.caption, use});
        }
        result.append({recordkeys::Effect.toString(), KeyUse::Effect});
        result.append({recordkeys::Classes.toString(), KeyUse::Classes});
        result.append({recordkeys::Race.toString(), KeyUse::Race});
        return result;
    }();
    return keys;
}

const KnownKey* knownKey(QStringView key)
{
    const auto found = std::find_if(knownKeys().begin(), knownKeys().end(),
                                    [key](const KnownKey& known) { return text::equalIgnoringCase(known.key, key); });
    return found == knownKeys().end() ? nullptr : &*found;
}

// Why a stat or weight value is not what it looks, or nothing. A value of blanks shows nothing and
// reads 0, as the save command writes a weight box of one blank.
QString numberFault(QStringView value, bool isStat)
{
    if (text::trimBlanks(value).isEmpty())
        return {};
    const std::optional<double> strict = numbers::readStrict(value);
    if (!strict)
        return u"not a number: reads as %1"_s.arg(numbers::shortest(numbers::readLenient(value)));
    if (isStat && std::abs(std::nearbyint(*strict)) > numbers::Int16Max)
        return u"out of range: counts as %1"_s.arg(numbers::toInt16(*strict));
    return {};
}

QString effectFault(QStringView value)
{
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0)
        return u"no effect rating after a comma: no effect bonus"_s;
    const QStringView rating = value.sliced(comma + 1);
    const std::optional<double> strict = numbers::readStrict(rating);
    if (!strict || (*strict != 1 && *strict != 2 && *strict != 3))
        return u"effect rating \"%1\" is not 1, 2 or 3: no effect bonus"_s.arg(text::trimBlanks(rating));
    // The rating adds the bonus all the same; the editor shows such a piece with an empty name box.
    if (text::trimBlanks(value.first(comma)).isEmpty())
        return u"an effect rating without an effect name"_s;
    return {};
}

// Why a class or race list is not read as it looks: no element at all, or elements that are no token
// of the table and not "All".
QString listFault(QStringView list, const QStringList& tokens, const QString& what)
{
    bool namesAny = false;
    QStringList unknown;
    for (const QStringView element : list.tokenize(u',')) {
        const QStringView trimmed = text::trimBlanks(element);
        // "MAG," leaves an empty element after it.
        if (trimmed.isEmpty())
            continue;
        namesAny = true;
        if (!text::equalIgnoringCase(trimmed, recordkeys::All)
            && std::none_of(tokens.begin(), tokens.end(),
                            [trimmed](const QString& token) { return text::equalIgnoringCase(trimmed, token); }))
            unknown << trimmed.toString();
    }
    if (!namesAny)
        return u"the list names no %1"_s.arg(what);
    if (!unknown.isEmpty())
        return u"no %1 token: %2"_s.arg(what, unknown.join(u", "_s));
    return {};
}

// The list elements that name the entries of a table: "MAG," is "MAG" in a list.
template <typename Table>
QStringList listElements(const Table& table)
{
    QStringList result;
    for (const auto& entry : table)
        result << listElementOf(entry.token).toString();
    return result;
}

const QStringList& classElements()
{
    static const QStringList elements = listElements(vocabulary::classes());
    return elements;
}

const QStringList& raceElements()
{
    static const QStringList elements = listElements(vocabulary::races());
    return elements;
}

QString valueFault(const KnownKey& known, QStringView value)
{
    switch (known.use) {
    case KeyUse::Stat:
        return numberFault(value, true);
    case KeyUse::Weight:
        return numberFault(value, false);
    case KeyUse::Effect:
        return effectFault(value);
    case KeyUse::Classes:
        return listFault(value, classElements(), u"class"_s);
    case KeyUse::Race:
        return listFault(value, raceElements(), u"race"_s);
    case KeyUse::Unread:
        break;
    }
    return {};
}

// Why a piece is not read as it looks, or nothing.
QString pieceFault(const RecordView& record, qsizetype index, QList<const KnownKey*>& seen)
{
    const QStringView piece = record.piece(index);
    const std::optional<QStringView> key = record.pieceKey(index);
    if (!key) {
        if (isFlagToken(text::trimBlanks(piece)))
            return {};
        return u"no key or flag that the rules read"_s;
    }
    const KnownKey* known = knownKey(*key);
    if (!known) {
        if (knownKey(text::trimBlanks(*key)))
            return u"a blank before \"=\": no rule reads the key \"%1\""_s.arg(*key);
        return u"no key that the rules read"_s;
    }
    if (seen.contains(known))
        return u"%1 is given before: only the first counts"_s.arg(known->key);
    seen.append(known);
    return valueFault(*known, piece.sliced(key->size() + 1));
}

} // namespace

bool isRecordKey(QStringView key) { return knownKey(key) != nullptr; }

bool isFlagToken(QStringView piece)
{
    return std::any_of(vocabulary::flags().begin(), vocabulary::flags().end(),
                       [piece](const Flag& flag) { return text::equalIgnoringCase(flag.token, piece); });
}

QList<RecordFinding> checkRecord(QStringView line)
{
    QList<RecordFinding> findings;
    const RecordView record(line);
    if (text::trimBlanks(record.namePart()).isEmpty())
        findings.append({1, u"Item Name"_s, u"the line holds no item name"_s});

    QList<const KnownKey*> seen;
    for (qsizetype index = 0; index < record.pieceCount(); ++index) {
        const QStringView piece = record.piece(index);
        if (text::trimBlanks(piece).isEmpty())
            continue;
        const QString reason = pieceFault(record, index, seen);
        if (!reason.isEmpty())
            findings.append({piece.data() - line.data() + 1, text::trimBlanks(piece).toString(), reason});
    }

    const qsizetype end = line.size() + 1;
    if (!seen.contains(knownKey(recordkeys::Classes)))
        findings.append({end, u"Classes="_s, u"missing: no class can use the item"_s});
    if (!seen.contains(knownKey(recordkeys::Race)))
        findings.append({end, u"Race="_s, u"missing: no race takes the item"_s});
    return findings;
}

QString findingText(const RecordFinding& finding)
{
    return u"column %1: %2: %3"_s.arg(QString::number(finding.column), finding.piece, finding.reason);
}

} // namespace mv

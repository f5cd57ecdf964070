#include "core/record_check.h"

#include "core/numbers.h"
#include "core/record_view.h"
#include "core/text_rules.h"
#include "core/vocabulary.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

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
    // The keys by their length: a check asks this for every piece of every record.
    static const std::vector<std::vector<const KnownKey*>> byLength = [] {
        std::vector<std::vector<const KnownKey*>> table;
        for (const KnownKey& known : knownKeys()) {
            const auto length = size_t(known.key.size());
            table.resize(std::max(table.size(), length + 1));
            table[length].push_back(&known);
        }
        return table;
    }();
    if (size_t(key.size()) >= byLength.size())
        return nullptr;
    const std::vector<const KnownKey*>& sameLength = byLength[size_t(key.size())];
    const auto found = std::find_if(sameLength.begin(), sameLength.end(),
                                    [key](const KnownKey* known) { return text::equalIgnoringCase(known->key, key); });
    return found == sameLength.end() ? nullptr : *found;
}

// What a piece gives the rating, when the check has something to say about it.
struct Fault {
    QString reason;
    std::optional<double> readAs;
    std::optional<bool> effectBonus;
};

// A stat value as the rating reads it: rounded and held to 16 bits. A value of blanks shows nothing
// and reads 0, as the save command writes a weight of one blank.
std::optional<Fault> statFault(QStringView value)
{
    const ValueReading reading = readValue(value);
    if (text::trimBlanks(value).isEmpty() || (reading.written && !reading.held))
        return std::nullopt;
    const QString whole = QString::number(reading.whole);
    if (reading.written)
        return Fault{u"out of range: held at %1"_s.arg(whole), reading.whole, {}};
    if (reading.held)
        return Fault{u"not a number: read as %1, held at %2"_s.arg(numbers::shortest(reading.read), whole),
                     reading.whole, {}};
    return Fault{u"not a number: read as %1"_s.arg(whole), reading.whole, {}};
}

// The weight is compared unrounded.
std::optional<Fault> weightFault(QStringView value)
{
    const ValueReading reading = readValue(value);
    if (text::trimBlanks(value).isEmpty() || reading.written)
        return std::nullopt;
    return Fault{u"not a number: read as %1"_s.arg(numbers::shortest(reading.read)), reading.read, {}};
}

// The effect rating as the rating reads it: rounded; only 1, 2 and 3 have a bonus.
std::optional<Fault> effectFault(const Effect& effect)
{
    const int rating = effect.rating.whole;
    const bool bonus = effect.addsBonus();
    QString reason;
    if (!effect.hasComma) {
        reason = u"no effect rating after a comma: no effect bonus"_s;
    } else {
        const QString shown = text::trimBlanks(effect.ratingText).toString();
        const bool plain = effect.rating.written && effect.rating.read == rating;
        if (bonus && !plain)
            reason = u"effect rating \"%1\" read as %2"_s.arg(shown, QString::number(rating));
        else if (!bonus && plain)
            reason = u"effect rating \"%1\" is not 1, 2 or 3: no effect bonus"_s.arg(shown);
        else if (!bonus)
            reason = u"effect rating \"%1\" read as %2, not 1, 2 or 3: no effect bonus"_s.arg(shown, QString::number(rating));
        if (text::trimBlanks(effect.name).isEmpty()) {
            const QString noName = u"an effect rating without an effect name"_s;
            reason = reason.isEmpty() ? noName : noName + u"; "_s + reason;
        }
    }
    if (reason.isEmpty())
        return std::nullopt;
    return Fault{reason, rating, bonus};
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

std::optional<Fault> valueFault(const KnownKey& known, const RecordView& record, QStringView value)
{
    const auto listFinding = [](const QString& reason) {
        return reason.isEmpty() ? std::nullopt : std::optional<Fault>(Fault{reason, {}, {}});
    };
    switch (known.use) {
    case KeyUse::Stat:
        return statFault(value);
    case KeyUse::Weight:
        return weightFault(value);
    case KeyUse::Effect:
        // The first effect piece is the one the rating reads.
        return effectFault(*record.effect());
    case KeyUse::Classes:
        return listFinding(listFault(value, classElements(), u"class"_s));
    case KeyUse::Race:
        return listFinding(listFault(value, raceElements(), u"race"_s));
    case KeyUse::Unread:
        break;
    }
    return std::nullopt;
}

// Case-insensitive edit distance (insertions, deletions, substitutions), for the few pieces that no
// rule reads.
qsizetype editDistance(QStringView left, QStringView right)
{
    const QString a = left.toString().toCaseFolded();
    const QString b = right.toString().toCaseFolded();
    QList<qsizetype> row(b.size() + 1);
    std::iota(row.begin(), row.end(), qsizetype(0));
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

qsizetype commonStart(QStringView left, QStringView right)
{
    qsizetype at = 0;
    while (at < left.size() && at < right.size() && text::equalIgnoringCase(left.sliced(at, 1), right.sliced(at, 1)))
        ++at;
    return at;
}

// The key ("Classes=") or flag ("Magic") a misspelt name most likely means: within two edits, the
// nearest, then the one that begins most alike, then the first in the tables.
QString likelyMeant(QStringView name)
{
    constexpr qsizetype MostEdits = 2;
    QStringView best;
    bool bestIsKey = false;
    qsizetype bestEdits = MostEdits + 1;
    qsizetype bestStart = -1;
    const auto consider = [&](QStringView candidate, bool isKey) {
        // Lengths further apart than the edits allowed cannot be within them; a piece of megabytes
        // is never measured against the short names.
        if (std::abs(name.size() - candidate.size()) > MostEdits)
            return;
        const qsizetype edits = editDistance(name, candidate);
        const qsizetype start = commonStart(name, candidate);
        if (edits <= MostEdits && (edits < bestEdits || (edits == bestEdits && start > bestStart))) {
            best = candidate;
            bestIsKey = isKey;
            bestEdits = edits;
            bestStart = start;
        }
    };
    for (const KnownKey& known : knownKeys())
        consider(known.key, true);
    for (const Flag& flag : vocabulary::flags())
        consider(flag.token, false);
    return bestIsKey ? best.toString() + u'=' : best.toString();
}

QString withSuggestion(const QString& reason, QStringView name)
{
    const QString meant = likelyMeant(name);
    return meant.isEmpty() ? reason : u"%1: did you mean \"%2\"?"_s.arg(reason, meant);
}

// Why a piece is not read as it looks, or nothing.
// The keys of the pieces read so far, the first of each.
using SeenKeys = QVarLengthArray<const KnownKey*, 32>;

std::optional<Fault> pieceFault(const RecordView& record, qsizetype index, SeenKeys& seen)
{
    const QStringView piece = record.piece(index);
    const std::optional<QStringView> key = record.pieceKey(index);
    if (!key) {
        const QStringView trimmed = text::trimBlanks(piece);
        if (isFlagToken(trimmed))
            return std::nullopt;
        return Fault{withSuggestion(u"no key or flag that the rules read"_s, trimmed), {}, {}};
    }
    const KnownKey* known = knownKey(*key);
    if (!known) {
        if (knownKey(text::trimBlanks(*key)))
            return Fault{u"a blank before \"=\": no rule reads the key \"%1\""_s.arg(*key), {}, {}};
        return Fault{withSuggestion(u"no key that the rules read"_s, text::trimBlanks(*key)), {}, {}};
    }
    if (seen.contains(known))
        return Fault{u"%1 is given before: only the first counts"_s.arg(known->key), {}, {}};
    seen.append(known);
    return valueFault(*known, record, piece.sliced(key->size() + 1));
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
    constexpr qsizetype Whole = std::numeric_limits<qsizetype>::max();
    return checkRecord(line, Whole, Whole);
}

QList<RecordFinding> checkRecord(QStringView line, qsizetype mostFindings, qsizetype pieceLength)
{
    QList<RecordFinding> findings;
    const RecordView record(line);
    if (text::trimBlanks(record.namePart()).isEmpty())
        findings.append({1, u"Item Name"_s, u"the line holds no item name"_s, {}, {}});

    SeenKeys seen;
    for (qsizetype index = 0; index < record.pieceCount() && findings.size() < mostFindings; ++index) {
        const QStringView piece = record.piece(index);
        const QStringView trimmed = text::trimBlanks(piece);
        if (trimmed.isEmpty())
            continue;
        if (std::optional<Fault> fault = pieceFault(record, index, seen))
            findings.append({piece.data() - line.data() + 1, trimmed.first(std::min(pieceLength, trimmed.size())).toString(),
                             std::move(fault->reason), fault->readAs, fault->effectBonus});
    }

    const qsizetype end = line.size() + 1;
    static const KnownKey* const classes = knownKey(recordkeys::Classes);
    static const KnownKey* const race = knownKey(recordkeys::Race);
    if (!seen.contains(classes))
        findings.append({end, u"Classes="_s, u"missing: no class can use the item"_s, {}, {}});
    if (!seen.contains(race))
        findings.append({end, u"Race="_s, u"missing: no race takes the item"_s, {}, {}});
    findings.resize(std::min(findings.size(), mostFindings));
    // The pieces of the line were held as they were found; these are those named by the check itself.
    for (RecordFinding& finding : findings)
        finding.piece.truncate(pieceLength);
    return findings;
}

QString findingText(const RecordFinding& finding)
{
    return u"column %1: %2: %3"_s.arg(QString::number(finding.column), finding.piece, finding.reason);
}

QJsonObject findingJson(const RecordFinding& finding)
{
    QJsonObject object{{u"column"_s, double(finding.column)}, {u"piece"_s, finding.piece}, {u"reason"_s, finding.reason},
                       {u"readAs"_s, finding.readAs ? QJsonValue(*finding.readAs) : QJsonValue()}};
    if (finding.effectBonus)
        object.insert(u"effectBonus"_s, *finding.effectBonus);
    return object;
}

} // namespace mv

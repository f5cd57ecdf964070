/*
 * Converts a record line into the editor's plain data and back, and checks a draft before it is
 * saved. draftFromRecord spreads the line over boxes, ticks, the effect option and the kept parts;
 * composeRecord writes these in one fixed order, so a loaded record may come back with its pieces
 * rearranged. composeRecord refuses nothing, so saveCheckMessages has to be asked first.
 */
#include "core/item_draft.h"

#include "core/record_check.h"
#include "core/record_view.h"
#include "core/text_rules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

// "Classes=All" or "Classes=WAR, MAG,, WIZ" from the ticks (tick 0 is "All").
template <typename Table, size_t TickCount>
QString listPart(QStringView key, const std::array<bool, TickCount>& ticks, const Table& table)
{
    // Tick 0 overrides the others. With no tick at all the list comes out empty, as "Classes=; ",
    // which saveCheckMessages reports beforehand.
    QStringList tokens;
    if (ticks[0]) {
        tokens.append(recordkeys::All.toString());
    } else {
        for (const auto& entry : table) {
            if (ticks[size_t(entry.number)])
                tokens.append(entry.token);
        }
    }
    // A token may carry a comma of its own, and the separator adds another: that is where the
    // double comma after MAG comes from.
    return key.toString() + u'=' + tokens.join(u", "_s) + u"; "_s;
}

// Ticks "All" alone when the record is for all, else every entry the record names.
template <typename Table, size_t TickCount, typename ForAll, typename Names>
void tickList(std::array<bool, TickCount>& ticks, const Table& table, ForAll forAll, Names names)
{
    ticks.fill(false);
    if (forAll()) {
        ticks[0] = true;
        return;
    }
    // Entry numbers start at 1, so tick 0 stays false here.
    for (const auto& entry : table)
        ticks[size_t(entry.number)] = names(entry);
}

// Counts code points: a character stored as a surrogate pair counts once, where size() would count
// two.
qsizetype characterCount(QStringView text) { return text.toUcs4().size(); }

// Whether a look-up reads the piece: a flag, or "<key>=" for a key of the boxes, the classes or the
// races. Blank pieces are the gaps the composition leaves; they are not kept either.
bool isReadPiece(const RecordView& view, qsizetype index)
{
    const QStringView trimmed = text::trimBlanks(view.piece(index));
    if (trimmed.isEmpty() || isFlagToken(trimmed))
        return true;
    const std::optional<QStringView> key = view.pieceKey(index);
    return key && isRecordKey(*key);
}

// The text after the effect's first "," (without leading blanks), or "0" for a piece without one.
QString effectRatingText(QStringView effectValue)
{
    // "Haste, 7" gives "7". Without a comma the result is "0", so "Effect=Haste" is written back
    // as "Effect=Haste, 0".
    const qsizetype comma = effectValue.indexOf(u',');
    return comma < 0 ? u"0"_s : text::withoutLeadingBlanks(effectValue.sliced(comma + 1)).toString();
}

} // namespace

QString composeRecord(const ItemDraft& draft)
{
    const auto& fields = vocabulary::fields();
    // The name has no key and is known by its place before the first ";", so it is written even
    // when empty.
    QString record = draft.boxes[0] + u"; "_s;
    for (size_t box = 1; box < EffectNameBox; ++box) {
        if (!draft.boxes[box].isEmpty())
            record += fields[box].caption + u'=' + draft.boxes[box] + u"; "_s;
    }
    if (const QString& effectName = draft.boxes[EffectNameBox]; !effectName.isEmpty() || draft.kept.namelessEffect) {
        // Options 0 .. 2 stand for ratings 1 .. 3: option 1 writes "2". With none chosen the kept
        // text is written, or "1" when nothing was kept.
        const bool chosen = draft.effectOption >= 0 && draft.effectOption < EffectRatingCount;
        const QString rating = chosen ? QString::number(draft.effectOption + 1)
                                      : draft.kept.effectRating.value_or(u"1"_s);
        record += fields[EffectNameBox].caption + u'=' + effectName + u", "_s + rating + u"; "_s;
    }
    for (const Flag& flag : vocabulary::flags()) {
        if (draft.flags[size_t(flag.index)])
            record += flag.token + u"; "_s;
    }
    record += draft.kept.pieces;
    record += listPart(recordkeys::Classes, draft.classTicks, vocabulary::classes());
    record += listPart(recordkeys::Race, draft.raceTicks, vocabulary::races());
    return record;
}

ItemDraft draftFromRecord(QStringView record)
{
    ItemDraft draft;
    draft.boxes[0] = recordName(record).toString();

    // The view borrows the record's characters, so what it finds is copied with toString() before
    // it goes into the draft.
    const RecordView view(record);
    for (const Field& field : vocabulary::fields()) {
        // The name has no key, and the effect's value must be split into name and rating, so both
        // are filled outside this loop.
        if (field.box == 0 || field.box == EffectNameBox)
            continue;
        if (const std::optional<QStringView> found = view.fieldValue(field.box))
            draft.boxes[size_t(field.box)] = found->toString();
    }
    for (const Flag& flag : vocabulary::flags())
        draft.flags[size_t(flag.index)] = view.hasFlag(flag);
    tickList(draft.classTicks, vocabulary::classes(), [&] { return view.forAllClasses(); },
             [&](const CharacterClass& c) { return view.namesClass(c); });
    tickList(draft.raceTicks, vocabulary::races(), [&] { return view.forAllRaces(); },
             [&](const Race& r) { return view.namesRace(r); });
    if (const std::optional<Effect> effect = view.effect()) {
        draft.boxes[EffectNameBox] = effect->name.toString();
        draft.kept.namelessEffect = effect->name.isEmpty();
        draft.effectOption = effect->option();
        // A rating of 2 becomes option 1 and needs no text. A rating of 7 has no option, so "7" is
        // kept for composeRecord.
        if (draft.effectOption < 0)
            draft.kept.effectRating = effectRatingText(*view.fieldValue(EffectNameBox));
    }
    for (qsizetype index = 0; index < view.pieceCount(); ++index) {
        if (!isReadPiece(view, index))
            draft.kept.pieces.append(view.piece(index)).append(u"; ");
    }
    return draft;
}

QStringList saveCheckMessages(const ItemDraft& draft)
{
    const auto anyTicked = [](const auto& ticks) { return std::find(ticks.begin(), ticks.end(), true) != ticks.end(); };
    const QString& name = draft.boxes[0];
    const QString& effectName = draft.boxes[EffectNameBox];
    // The effect name may hold no comma because the first one ends it: "Haste, II" with rating 2
    // would be written "Haste, II, 2" and read back as "Haste" with the rating text "II, 2".
    const std::pair<bool, QString> checks[] = {
        {characterCount(name) < 7, u"Item must have a name that has at least 7 letters"_s},
        {!anyTicked(draft.classTicks), u"Item must have Class requirements setting"_s},
        {!anyTicked(draft.raceTicks), u"Item must have Race requirements setting"_s},
        {name.contains(u';'), u"Item name must not contain ;"_s},
        {effectName.contains(u',') || effectName.contains(u';'), u"Effect name must not contain , or ;"_s},
    };
    QStringList messages;
    // Goes through all checks without stopping at a failure, so the caller gets the messages
    // together.
    for (const auto& [fails, message] : checks) {
        if (fails)
            messages.append(message);
    }
    // A ";" in a box would add pieces of its own to the record, a class list for one.
    for (size_t box = 1; box < EffectNameBox; ++box) {
        if (draft.boxes[box].contains(u';'))
            messages.append(vocabulary::fields()[box].caption + u" must not contain ;"_s);
    }
    return messages;
}

} // namespace mv

// Any text as a record line and any texts as formulas: the look-ups stay inside the line, ratings stay
// in range, and a record loaded into the editor and composed again is stable.
#include "fuzz_checks.h"

#include "core/item_draft.h"
#include "core/numbers.h"
#include "core/record_view.h"
#include "core/text_rules.h"
#include "rating/rating.h"
#include "rating/rating_breakdown.h"
#include "core/record_check.h"
#include "rating/slot_list.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace Qt::StringLiterals;

namespace {

using mv::fuzz::require;

// Printing the number back rejects text that toInt accepts but a rating would not show: "+5",
// "007" and " 5 " all parse, yet print as "5", "7" and "5".
bool isDecimalInRange(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= mv::numbers::Int16Min && value <= mv::numbers::Int16Max && QString::number(value) == text;
}

// Each look-up is checked against a second way of getting the same answer, so a wrong table entry
// shows up as a disagreement between the two.
void checkLookUps(const mv::RecordView& view)
{
    for (const mv::Field& field : mv::vocabulary::fields()) {
        const std::optional<QStringView> value = view.value(field.caption);
        if (value)
            require(!value->contains(u';') && view.line().contains(*value), "a value is a part of one piece");
        if (field.box > 0) {
            // Comparing data() compares addresses, not text: if a caption occurs twice with equal
            // values, both look-ups must still pick the same occurrence. Fields whose box is not
            // above 0 skip this step.
            const std::optional<QStringView> fromTable = view.fieldValue(field.box);
            require(fromTable.has_value() == value.has_value() && (!value || fromTable->data() == value->data()),
                    "the table finds the piece that the walk finds");
        }
    }
    for (const mv::Flag& flag : mv::vocabulary::flags()) {
        // The flag is searched for again by hand. A piece counts only when the whole of it, once
        // trimmed, is the token; a token inside a longer piece does not.
        bool carried = false;
        for (qsizetype index = 0; index < view.pieceCount(); ++index)
            carried = carried || mv::text::equalIgnoringCase(mv::text::trimBlanks(view.piece(index)), flag.token);
        require(view.hasFlag(flag) == carried, "the table finds the flags that the walk finds");
    }
    if (const std::optional<mv::Effect> effect = view.effect())
        require(!effect->name.contains(u',') && !effect->name.contains(u';'), "an effect name stops at , and ;");
    // This holds one way only: a record may be taken for a race without naming it.
    for (const mv::Race& race : mv::vocabulary::races())
        require(!view.namesRace(race) || view.takenForRace(race), "a named race takes the record");
}

// Loaded into the editor and composed, a record must come back the same from a second round.
void checkEditorRoundTrip(const QString& record, const mv::ClassFormulas& formulas)
{
    // The path is record, draft, composed text, draft, composed text. The first composition may
    // differ from the input, since arbitrary text need not be in composed form, so only the two
    // composed texts are compared with each other.
    const mv::ItemDraft draft = mv::draftFromRecord(record);
    const QString rating = mv::editorRating(draft, formulas);
    require(rating == u"N/P"_s || isDecimalInRange(rating), "the editor rating is N/P or in range");
    // The messages are not looked at; the call is there so that a crash inside it ends the run.
    mv::saveCheckMessages(draft);

    const QString composed = mv::composeRecord(draft);
    const mv::ItemDraft reloaded = mv::draftFromRecord(composed);
    require(mv::composeRecord(reloaded) == composed, "a composed record reloads and composes unchanged");

    // The composed record carries the same values, so it rates the same without the effect bonus.
    const mv::RecordView original(record);
    const mv::RecordView written(composed);
    // Only the class that formulas.classNumber names is compared, and the result of classByNumber
    // is dereferenced directly, so the number must belong to a class.
    require(original.usableBy(*mv::vocabulary::classByNumber(formulas.classNumber))
                == written.usableBy(*mv::vocabulary::classByNumber(formulas.classNumber)),
            "a composed record is usable by the same classes");
    const mv::RecordRating before = mv::rateRecord(original, formulas, false);
    const mv::RecordRating after = mv::rateRecord(written, formulas, false);
    require(before.rating == after.rating && before.overweight == after.overweight,
            "a composed record rates as the record it came from");
}

// The sum is 64 bits wide so that terms of 32-bit size cannot wrap it: 2147483647 + 1 gives
// 2147483648 here, where a 32-bit int would overflow.
std::int64_t sumOfTerms(const mv::RatingBreakdown& breakdown)
{
    std::int64_t sum = 0;
    for (const mv::RatingTerm& term : breakdown.terms)
        sum += term.amount;
    return sum;
}

// Every variant's breakdown totals to its rating, and its terms add up to the total.
void checkBreakdowns(const QString& record, const mv::FormulaTexts& formulas, const mv::CharacterClass& characterClass)
{
    // rateRecord works from these formulas read for one class, while explainRecord gets the texts
    // themselves. Both must come from the same texts, or the totals below could not be expected to
    // agree.
    const mv::ClassFormulas classFormulas = mv::ClassFormulas::read(formulas, characterClass.number);
    const mv::RecordView view(record);
    for (const bool withEffectBonus : {false, true}) {
        const mv::RatingBreakdown breakdown = mv::explainRecord(view, formulas, characterClass, withEffectBonus);
        const mv::RecordRating rated = mv::rateRecord(view, classFormulas, withEffectBonus);
        require(breakdown.total == rated.rating && breakdown.overweight == rated.overweight,
                "a record's breakdown totals to its rating");
        require(sumOfTerms(breakdown) == breakdown.total, "a record's terms add up to the total");
    }
    const mv::ItemDraft draft = mv::draftFromRecord(record);
    const mv::RatingBreakdown editor = mv::explainDraft(draft, formulas, characterClass);
    // This compares displayed text, so it also covers a draft that rates "N/P". The sum below is
    // required only of a playable draft.
    require(editor.result() == mv::editorRating(draft, classFormulas), "the editor's breakdown totals to its rating");
    require(!editor.playable || sumOfTerms(editor) == editor.total, "the editor's terms add up to the total");

    // Columns count from 1 and may point just past the end: a record of 5 characters allows 1 to
    // 6, and an empty one allows only 1.
    for (const mv::RecordFinding& finding : mv::checkRecord(record))
        require(finding.column >= 1 && finding.column <= record.size() + 1, "a finding lies in its line");
}

} // namespace

// FuzzedDataProvider takes integers from the end of the data and strings from the front. Changing
// the order or the ranges of these calls gives saved inputs a different meaning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int mode = input.ConsumeIntegralInRange(0, 2);
    const mv::CharacterClass& characterClass = *mv::vocabulary::classByNumber(input.ConsumeIntegralInRange(1, mv::ClassCount));
    const QString record = mv::fuzz::textFromBytes(input.ConsumeRandomLengthString(), mode);
    // Starting from a copy of the built-in formulas keeps a full set: an index that is never drawn
    // keeps its built-in text, and one drawn twice keeps the later text.
    mv::FormulaTexts formulas = mv::builtInFormulas();
    // Each round uses up at least one byte while some remain, so the loop ends.
    while (input.remaining_bytes() > 0) {
        const int index = input.ConsumeIntegralInRange(0, mv::FormulaCount - 1);
        formulas[size_t(index)] = mv::fuzz::textFromBytes(input.ConsumeRandomLengthString(), mode);
    }

    const mv::RecordView view(record);
    checkLookUps(view);
    const mv::ClassFormulas classFormulas = mv::ClassFormulas::read(formulas, characterClass.number);
    for (const bool withEffectBonus : {false, true}) {
        const mv::RecordRating rated = mv::rateRecord(view, classFormulas, withEffectBonus);
        // The lower bound is 0 here, while the editor's rating may go down to Int16Min in
        // isDecimalInRange.
        require(rated.rating >= 0 && rated.rating <= mv::numbers::Int16Max, "a record rating is in 0..32767");
    }
    require(!view.forAllClasses() || view.usableBy(characterClass), "a record for all classes is usable");
    checkEditorRoundTrip(record, classFormulas);
    checkBreakdowns(record, formulas, characterClass);
    return 0;
}

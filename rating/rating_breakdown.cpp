/*
 * Explains a rating by running it and noting each step. explainRecord and explainDraft hand a
 * BreakdownRecorder to the rating rules, which report stats, weight, flags, effect and bounds to
 * it; the finished breakdown then gets the total the rating returned. Most amounts are the sum
 * after a step less the sum before it, so they hold what rounding and clamping really left. The
 * remaining functions turn a breakdown into lines of text or a term into JSON.
 */
#include "rating/rating_breakdown.h"

#include "core/numbers.h"
#include "core/text_rules.h"
#include "rating/rating.h"
#include "rating/rating_rules.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace mv {
namespace {

using numbers::shortest;

// A text as read: the text itself when it shows its number plainly, else the text and what it reads as.
QString asRead(QStringView text, const QString& number)
{
    QStringView plain = text::trimBlanks(text);
    // The plus stays when the number is negative, so that "+-5" does not pass for a plain -5.
    if (plain.startsWith(u'+') && !number.startsWith(u'-'))
        plain = plain.sliced(1);
    // Compared as text, not by value: "+5" shows as 5, but "5.0" for the number 5 shows as "5.0"
    // in quotes and what it reads as.
    if (plain == number)
        return number;
    return u"\"%1\" reads %2"_s.arg(text, number);
}

// A shared formula's amount with its sign, named as the formulas window labels its field: "Magic +5",
// "Effect 2 +50"; the text and what it reads as where it does not show its number plainly.
QString formulaAmount(int index, QStringView text, double amount)
{
    const QString number = amount > 0 ? u'+' + shortest(amount) : shortest(amount);
    const QStringView plain = text::trimBlanks(text);
    // For an amount of 5 both "5" and "+5" count as plain and show as +5.
    const bool shown = plain == number || (amount > 0 && u'+' + plain.toString() == number);
    return u"%1 %2"_s.arg(formula::sharedEntryName(index), shown ? number : u"\"%1\" reads %2"_s.arg(text, number));
}

// Infinity equals its own rounded value, so it has to be ruled out first.
bool isWhole(double value) { return std::isfinite(value) && value == std::nearbyint(value); }

// Hears each step of one rating and writes it down as a term.
class BreakdownRecorder {
public:
    static constexpr bool Records = true;

    BreakdownRecorder(const FormulaTexts& formulas, const CharacterClass& characterClass,
                      RatingBreakdown::Variant variant)
        : m_formulas(formulas), m_class(characterClass)
    {
        m_breakdown.variant = variant;
        m_breakdown.className = characterClass.name;
    }

    void stat(const RatedStat& stat, QStringView value, int number, int weight, std::int64_t product)
    {
        // The rating passes on only the number it used; the text is fetched again to show both
        // where they differ.
        const QString& weightText = m_formulas[size_t(formula::classEntry(m_class.number, stat.column))];
        // A value of 3 with a weight of 20 gives "3 × 20" and the amount 60.
        add(RatingTerm::Kind::Stat, stat.key,
            u"%1 × %2"_s.arg(asRead(value, QString::number(number)), asRead(weightText, QString::number(weight))),
            product,
            {{u"value"_s, value.toString()}, {u"number"_s, number}, {u"weight"_s, weightText},
             {u"weightNumber"_s, weight}, {u"product"_s, double(product)}});
    }

    void weight(std::optional<QStringView> value, const rules::WeightTest& test)
    {
        const QString& limitText = m_formulas[size_t(formula::classEntry(m_class.number, WeightColumn))];
        const QString& perPound = m_formulas[formula::PenaltyPerPound];
        // A record without the field is shown as 0 and marked, to tell it from one that states 0.
        const QString weightShown = value ? asRead(*value, shortest(test.weight)) : u"0 (none given)"_s;
        QString arithmetic;
        // The untested case comes first: without a readable limit there is nothing to call the
        // weight within or over.
        if (!test.made) {
            arithmetic = u"%1; the limit \"%2\" is no number, so no test"_s.arg(weightShown, limitText);
        } else if (!test.overweight) {
            arithmetic = u"%1 within the limit %2"_s.arg(weightShown, shortest(test.limit));
        } else {
            // The single precision difference is named only where it differs from what is shown.
            const QString over = shortest(test.over) == shortest(test.overShown)
                                     ? shortest(test.overShown)
                                     : u"%1 (%2 in single precision)"_s.arg(shortest(test.overShown), shortest(test.over));
            // Marks an exact tie, where the rounding is not obvious: 2.5 over counts as 2 pounds,
            // 3.5 as 4. An excess of 2.4 needs no note.
            const bool half = std::abs(test.overShown - std::trunc(test.overShown)) == 0.5;
            const QString pounds = test.pounds == 1 ? u"1 pound"_s : u"%1 pounds"_s.arg(test.pounds);
            arithmetic = u"%1 over the limit %2 by %3, %4%5 × Penalty for each pound over limit %6"_s.arg(
                weightShown, shortest(test.limit), over, pounds, half ? u" (half to even)"_s : QString(),
                asRead(perPound, shortest(numbers::readLenient(perPound))));
        }
        // Kept on the breakdown as well as in the term, because totalLine reads it there.
        m_breakdown.overweight = test.overweight;
        // Over the limit the penalty's entry gives the amount; otherwise only the limit, the class's Wgt, is read.
        add(RatingTerm::Kind::Overweight,
            test.overweight ? formula::sharedEntryName(formula::PenaltyPerPound) : rules::weightField().caption,
            arithmetic, test.penalty,
            {{u"weight"_s, value ? value->toString() : QString()}, {u"weightRead"_s, test.read}, {u"limit"_s, limitText},
             {u"tested"_s, test.made}, {u"overweight"_s, test.overweight}, {u"over"_s, test.overShown},
             {u"pounds"_s, test.pounds}, {u"perPound"_s, perPound}, {u"penalty"_s, test.penalty}});
    }

    void flag(const Flag& flag, std::int64_t before, std::int64_t after)
    {
        const QString& text = m_formulas[size_t(flag.formulaIndex)];
        // Read again only to word the arithmetic; the term's amount is what the sum really changed
        // by.
        const double amount = numbers::readLenient(text);
        const QString arithmetic = formulaAmount(flag.formulaIndex, text, amount) + roundingNote(before, after, amount);
        // The formula fact is also what termOrder in the comparison finds the flag by, so its key
        // must stay the same in both.
        add(RatingTerm::Kind::Flag, formula::sharedEntryName(flag.formulaIndex), arithmetic, after - before,
            {{u"formula"_s, flag.formulaIndex}, {u"formulaText"_s, text}});
    }

    void effect(const rules::EffectStep& step, std::int64_t before, std::int64_t after)
    {
        const int index = formula::effectEntry(step.rating);
        const QString name = step.name.toString();
        // The record's text of the rating where it shows no plain number: "Haste, rating "2.4" reads 2".
        const QString rating = u"%1, rating %2"_s.arg(
            name, step.ratingText.isNull() ? QString::number(step.rating)
                                           : asRead(text::trimBlanks(step.ratingText), QString::number(step.rating)));
        QString arithmetic;
        // Only Added reads a formula entry. The other outcomes say why there is no bonus, and
        // their formula fact is -1.
        switch (step.outcome) {
        case rules::EffectOutcome::Added: {
            const QString& text = m_formulas[size_t(index)];
            const double amount = numbers::readLenient(text);
            arithmetic = u"%1: %2"_s.arg(rating, formulaAmount(index, text, amount)) + roundingNote(before, after, amount);
            break;
        }
        case rules::EffectOutcome::NotCounted:
            arithmetic = u"%1: no effect bonus in this ranking"_s.arg(rating);
            break;
        case rules::EffectOutcome::NoSuchRating:
            arithmetic = u"%1: no bonus, the rating is not 1, 2 or 3"_s.arg(rating);
            break;
        case rules::EffectOutcome::NoOption:
            arithmetic = u"%1: no bonus, no effect rating is chosen"_s.arg(name);
            break;
        case rules::EffectOutcome::NoName:
            arithmetic = u"rating %1: no bonus, there is no effect name"_s.arg(step.rating);
            break;
        }
        // The bonus names its entry, "Effect 2"; an effect that adds none reads no entry.
        const bool added = step.outcome == rules::EffectOutcome::Added;
        // Two records can therefore name this step differently, "Effect" and "Effect 2"; the
        // comparison pairs them by kind, not by subject.
        add(RatingTerm::Kind::Effect, added ? formula::sharedEntryName(index) : recordkeys::Effect.toString(),
            arithmetic, after - before,
            {{u"name"_s, name}, {u"ratingText"_s, step.ratingText.toString()}, {u"rating"_s, step.rating},
             {u"counted"_s, added}, {u"formula"_s, added ? index : -1}});
    }

    void bound(std::int64_t before, std::int64_t after)
    {
        // A negative sum raised to 0 is the lower bound: -12 becomes 0, amount +12. Anything else
        // is the clamp: 40000 becomes 32767, amount -7233. Recording the change keeps the terms
        // adding up to the total.
        const bool lower = after == 0 && before < 0;
        add(lower ? RatingTerm::Kind::LowerBound : RatingTerm::Kind::Clamp,
            lower ? u"lower bound"_s : u"16-bit clamp"_s,
            u"%1 becomes %2"_s.arg(QString::number(before), QString::number(after)), after - before,
            {{u"before"_s, double(before)}, {u"after"_s, double(after)}});
    }

    // Moves the breakdown out, so it is called once, after the rating has run.
    RatingBreakdown take() { return std::move(m_breakdown); }

private:
    bool editor() const { return m_breakdown.variant == RatingBreakdown::Variant::Editor; }

    // How an amount that is no whole number, or a sum at the 16-bit limit, was rounded: the record
    // rating rounds the amount, the editor the sum.
    QString roundingNote(std::int64_t before, std::int64_t after, double amount) const
    {
        // Beyond 16 bits the amount itself was clamped: that is worth the note too.
        if (isWhole(amount) && std::abs(amount) <= numbers::Int16Max && after - before == std::int64_t(amount))
            return {};
        // An amount of 2.4 added to 10 reads "rounds to 2" for a record. In the editor it reads
        // "10 + 2.4 rounds to 12".
        if (!editor())
            return u" rounds to %1"_s.arg(after - before);
        // The sign is written apart from the absolute amount, so a negative one reads "10 - 2.4"
        // and not "10 + -2.4".
        return u": %1 %2 %3 rounds to %4"_s.arg(QString::number(before), amount < 0 ? u"-"_s : u"+"_s,
                                               shortest(std::abs(amount)), QString::number(after));
    }

    void add(RatingTerm::Kind kind, const QString& subject, const QString& arithmetic, std::int64_t amount,
             QJsonObject facts)
    {
        // Terms stay in the order the rating reports them, which both the printed lines and the
        // comparison rely on.
        m_breakdown.terms.append({kind, subject, arithmetic, amount, std::move(facts)});
    }

    // Both are references, so the formulas and the class must outlive the recorder.
    const FormulaTexts& m_formulas;
    const CharacterClass& m_class;
    RatingBreakdown m_breakdown;
};

} // namespace

// An item the class may not use has the total 0 as well, so the text is what tells it from a real
// rating of 0.
QString RatingBreakdown::result() const { return playable ? QString::number(total) : u"N/P"_s; }

RatingBreakdown explainRecord(const RecordView& record, const FormulaTexts& formulas,
                              const CharacterClass& characterClass, bool withEffectBonus)
{
    BreakdownRecorder recorder(formulas, characterClass,
                               withEffectBonus ? RatingBreakdown::Variant::WithEffectBonus
                                               : RatingBreakdown::Variant::WithoutEffectBonus);
    const RecordRating rating = rules::rateRecordWith(record, ClassFormulas::read(formulas, characterClass.number),
                                                      withEffectBonus, recorder);
    RatingBreakdown breakdown = recorder.take();
    // Taken from the rating itself, not added up from the terms.
    breakdown.total = rating.rating;
    return breakdown;
}

RatingBreakdown explainRecord(QStringView record, const RatingContext& context)
{
    return explainRecord(RecordView(record), context.formulas, context.characterClass, context.withEffectBonus);
}

RatingBreakdown explainDraft(const ItemDraft& draft, const FormulaTexts& formulas, const CharacterClass& characterClass)
{
    BreakdownRecorder recorder(formulas, characterClass, RatingBreakdown::Variant::Editor);
    // No value means that the class is not allowed; the breakdown then has playable false and the
    // total 0.
    const std::optional<int> rating =
        rules::rateDraftWith(draft, ClassFormulas::read(formulas, characterClass.number), recorder);
    RatingBreakdown breakdown = recorder.take();
    breakdown.playable = rating.has_value();
    breakdown.total = rating.value_or(0);
    return breakdown;
}

QString breakdownHeading(const RatingBreakdown& breakdown)
{
    switch (breakdown.variant) {
    case RatingBreakdown::Variant::Editor:
        return breakdown.playable
                   ? u"Editor rating for %1:"_s.arg(breakdown.className)
                   : u"N/P: neither the class tick %1 nor All is ticked"_s.arg(breakdown.className);
    case RatingBreakdown::Variant::WithEffectBonus:
        return u"Rated for %1 with effect bonus:"_s.arg(breakdown.className);
    // Leaves the switch for the return below, so each variant gets a heading.
    case RatingBreakdown::Variant::WithoutEffectBonus:
        break;
    }
    return u"Rated for %1 without effect bonus:"_s.arg(breakdown.className);
}

namespace {

// What a line starts with: the record's piece the step reads, "Wgt" or "Effect", where the arithmetic
// goes on to name the formula entry; otherwise the subject.
QString lineLead(const RatingTerm& term)
{
    if (term.kind == RatingTerm::Kind::Overweight)
        return rules::weightField().caption;
    if (term.kind == RatingTerm::Kind::Effect)
        return recordkeys::Effect.toString();
    return term.subject;
}

} // namespace

QString termLine(const RatingTerm& term)
{
    // The test below looks for a space before the amount, so that a 0 is not found at the end of a
    // 10.
    const QString amount = signedAmount(term.amount);
    // A flag's or an effect's formula that gives the amount as it stands says it once: "Magic +5".
    const bool saysAmount = (term.kind == RatingTerm::Kind::Flag || term.kind == RatingTerm::Kind::Effect)
                            && term.arithmetic.endsWith(u' ' + amount);
    // A flag's arithmetic already starts with its entry's name, so no lead is added: "Magic +5",
    // or "Magic +2.4 rounds to 2: +2".
    if (term.kind == RatingTerm::Kind::Flag)
        return saysAmount ? term.arithmetic : u"%1: %2"_s.arg(term.arithmetic, amount);
    // An effect keeps its lead: "Effect: Haste, rating 2: Effect 2 +50".
    if (saysAmount)
        return u"%1: %2"_s.arg(lineLead(term), term.arithmetic);
    // The common form, such as "STR: 3 × 20: +60".
    return u"%1: %2: %3"_s.arg(lineLead(term), term.arithmetic, amount);
}

QString totalLine(const RatingBreakdown& breakdown)
{
    return breakdown.overweight ? u"Total %1, overweight"_s.arg(breakdown.result())
                                : u"Total %1"_s.arg(breakdown.result());
}

QStringList breakdownLines(const RatingBreakdown& breakdown)
{
    QStringList lines{breakdownHeading(breakdown)};
    // The heading already says N/P and why, so no terms or total follow.
    if (!breakdown.playable)
        return lines;
    for (const RatingTerm& term : breakdown.terms)
        lines << termLine(term);
    lines << totalLine(breakdown);
    return lines;
}

namespace {

QString kindName(RatingTerm::Kind kind)
{
    // These words are written into the JSON, so changing one changes the output for whoever reads
    // it.
    switch (kind) {
    case RatingTerm::Kind::Stat:
        return u"stat"_s;
    case RatingTerm::Kind::Overweight:
        return u"overweight"_s;
    case RatingTerm::Kind::Flag:
        return u"flag"_s;
    case RatingTerm::Kind::Effect:
        return u"effect"_s;
    case RatingTerm::Kind::LowerBound:
        return u"lowerBound"_s;
    case RatingTerm::Kind::Clamp:
        break;
    }
    return u"clamp"_s;
}

} // namespace

QJsonObject termJson(const RatingTerm& term)
{
    // Starts from a copy of the facts. insert replaces an existing key, so a fact named kind,
    // subject, text or amount would be overwritten by the lines below.
    QJsonObject object = term.facts;
    object.insert(u"kind"_s, kindName(term.kind));
    object.insert(u"subject"_s, term.subject);
    object.insert(u"text"_s, term.arithmetic);
    object.insert(u"amount"_s, double(term.amount));
    return object;
}

QString signedAmount(std::int64_t amount)
{
    // Zero carries no sign: 5 gives "+5", 0 gives "0" and -6 gives "-6". termLine relies on this
    // matching the way formulaAmount writes its numbers.
    return amount > 0 ? u"+%1"_s.arg(amount) : QString::number(amount);
}

} // namespace mv

/*
 * Checks that the explanation of a rating agrees with the rating itself. One record line goes
 * through explain() and through rating() in each of three variants; the results must match, and
 * for a playable item the term amounts must add up to the total. Fixed rows pin the exact wording
 * and hand-worked totals, while generated records, generated formulas and the fuzz corpus look for
 * sums that do not close. A second strand turns the terms and the findings of the record check
 * into JSON and lets findingContradictions compare how both read a piece. The last test feeds that
 * comparison wrong findings, to show that it notices them.
 */
#include "rating/rating.h"
#include "rating/rating_breakdown.h"
#include "test_formulas.h"

#include "core/record_check.h"
#include "core/text_file.h"
#include "tests/support/reading_agreement.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <numeric>

using namespace mv;
using namespace Qt::StringLiterals;
using mv::test::formulasWith;

namespace {

// An index into the whole formula list, for formulasWith.
constexpr int WarriorLimit = 7;   // formula entry of the Warrior's weight limit
constexpr int MagicAmount = formula::MagicAmount;

// Class number 1 has to exist in the vocabulary, since the result is dereferenced directly.
const CharacterClass& warrior() { return *vocabulary::classByNumber(1); }

// The three ways an item is rated: as a draft in the editor, and as a record with or without the
// effect bonus. The editor always takes the bonus into account, so it needs no second variant.
enum class Variant { Editor, WithBonus, WithoutBonus };

// The editor variant first turns the line into a draft, so it also covers how draftFromRecord
// reads the pieces. The other two read the same line through RecordView.
RatingBreakdown explain(const QString& record, const FormulaTexts& formulas, Variant variant)
{
    if (variant == Variant::Editor)
        return explainDraft(draftFromRecord(record), formulas, warrior());
    return explainRecord(RecordView(record), formulas, warrior(), variant == Variant::WithBonus);
}

// The rating as the ratings give it, to hold the breakdown against.
QString rating(const QString& record, const FormulaTexts& formulas, Variant variant)
{
    // This path builds ClassFormulas and calls the rating functions, while explain() passes the
    // whole formula texts to the explaining functions. The two are compared only by their results.
    const ClassFormulas classFormulas = ClassFormulas::read(formulas, warrior().number);
    if (variant == Variant::Editor)
        return editorRating(draftFromRecord(record), classFormulas);
    // Turned into text to match RatingBreakdown::result(), which has to be able to say "N/P" as
    // well.
    return QString::number(rateRecord(RecordView(record), classFormulas, variant == Variant::WithBonus).rating);
}

// Records made of pieces that stress the arithmetic: halves, signs, blanks, texts, values beyond 16 bits.
QStringList generatedRecords(int count)
{
    // The values sit on both sides of the 16-bit limits, such as -32768 and -32769, and include
    // blanks, a decimal comma, an exponent and text that is no number.
    const QStringList values{u"5"_s,      u"+5"_s,     u"-3.5"_s,  u"2.5"_s,    u"99999"_s, u"-40000"_s, u"x"_s,
                             u""_s,       u" 1 2"_s,   u".5"_s,    u"1,5"_s,    u"32767"_s, u"-32768"_s, u"-32769"_s,
                             u"32767.5"_s, u"1e3"_s,   u"0x10"_s,  u"- 3"_s,    u"7 "_s};
    // Around the built-in limit of 10 these give a half pound over (10.5), less than half (10.4)
    // and far over (3000), besides blank and unreadable weights.
    const QStringList weights{u"12.5"_s, u"11.7"_s, u"10.4"_s, u"10.5"_s, u"0.1"_s, u" "_s, u"heavy"_s, u"3000"_s,
                              u"1e1"_s,  u"- 1"_s};
    // Among these are ratings that round to another one (2.4, 2.5 and 3.5), ratings without a
    // bonus (0 and -1), a missing rating, a missing name and a name with a comma.
    const QStringList effects{u"Haste, 1"_s,   u"Haste, 3"_s,  u"Haste, 2.5"_s, u"Haste, 0"_s,  u"Haste"_s,
                              u"A, B, 2"_s,    u"Haste, 2.4"_s, u"Haste, 3.5"_s, u"Haste,2 "_s, u"Haste, x"_s,
                              u"Haste, -1"_s,  u"Haste, 1e0"_s, u"Haste, + 3"_s, u", 2"_s};
    const QStringList flags{u"Magic"_s, u"Lore"_s, u"No Drop"_s, u"No Rent"_s};
    // The seed is fixed, so two calls with the same count give the same records and a failure can
    // be repeated.
    QRandomGenerator random(20261220);
    // The generator is captured by reference, so each pick advances the one sequence. A copy would
    // repeat its draws.
    const auto pick = [&random](const QStringList& from) { return from[random.bounded(int(from.size()))]; };
    QStringList records;
    for (int made = 0; made < count; ++made) {
        QString record = u"Item %1; "_s.arg(made);
        // Stats are added in vocabulary order, each with a chance of one in three, so a record can
        // also have none.
        for (const RatedStat& stat : vocabulary::ratedStats()) {
            if (random.bounded(3) == 0)
                record += stat.key + u'=' + pick(values) + u"; "_s;
        }
        if (random.bounded(2) == 0)
            record += u"Wgt="_s + pick(weights) + u"; "_s;
        if (random.bounded(2) == 0)
            record += u"Effect="_s + pick(effects) + u"; "_s;
        for (const QString& flag : flags) {
            if (random.bounded(3) == 0)
                record += flag + u"; "_s;
        }
        // Both class lists include the Warrior, so that generated records are rated in the editor
        // too and are not passed over as "N/P".
        record += random.bounded(2) == 0 ? u"Classes=All; Race=All; "_s : u"Classes=WAR, MAG,; Race=HUM; "_s;
        records << record;
    }
    return records;
}

// Formulas with halves, texts and large weights for the flags, the effects, the limits and some stats.
FormulaTexts generatedFormulas(int seed)
{
    const QStringList texts{u"2.5"_s, u"-2.5"_s, u"x"_s, u""_s, u"8.2"_s, u"40000"_s, u"-3"_s, u"+99"_s, u"0.5"_s};
    // The seed alone decides the formula set, so the seed number in a failure message is enough to
    // build it again.
    QRandomGenerator random{quint32(seed)};
    FormulaTexts formulas = builtInFormulas();
    // An entry may be drawn more than once, so at most 40 entries differ from the built-in ones.
    for (int change = 0; change < 40; ++change)
        formulas[size_t(random.bounded(FormulaCount))] = texts[random.bounded(int(texts.size()))];
    return formulas;
}

// The lines of a slot file's bytes; none when they do not decode.
QStringList linesOf(const QByteArray& bytes)
{
    const Result<TextLines> read = TextLines::fromBytes(bytes);
    QStringList lines;
    // A failed reading ends the loop before value() is used, which gives the empty list. The lines
    // are copied into strings because the TextLines object ends with this function.
    for (qsizetype index = 0; read && index < read.value().count(); ++index)
        lines << read.value().line(index).toString();
    return lines;
}

// Every line of the fuzz targets' seed files, read as slot files.
QStringList corpusLines()
{
    QStringList lines;
    for (const QString& target : {u"record_fuzzer"_s, u"slot_ranking_fuzzer"_s}) {
        // MVCALC_FUZZ_CORPUS must be defined by the build as a string literal with the folder that
        // holds one subfolder for each target.
        const QDir folder(QStringLiteral(MVCALC_FUZZ_CORPUS) + u'/' + target);
        // A folder that does not exist lists no files and raises no error; the callers therefore
        // check that enough lines came back.
        for (const QString& name : folder.entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            lines << linesOf(file.readAll());
        }
    }
    return lines;
}

std::int64_t sumOfTerms(const RatingBreakdown& breakdown)
{
    // The start value sets the type of the sum. With a plain 0 the running sum would be cut back
    // to int at each step.
    return std::accumulate(breakdown.terms.begin(), breakdown.terms.end(), std::int64_t(0),
                           [](std::int64_t sum, const RatingTerm& term) { return sum + term.amount; });
}

// Where the findings of a record contradict its breakdown with effect bonus.
QStringList contradictions(const QString& record, const FormulaTexts& formulas)
{
    // Both sides are passed on as JSON, the form that findingContradictions takes. The variant
    // with bonus is used, because without it an effect's term is 0 whatever its rating is.
    QJsonArray terms;
    for (const RatingTerm& term : explainRecord(RecordView(record), formulas, warrior(), true).terms)
        terms.append(termJson(term));
    QJsonArray findings;
    for (const RecordFinding& finding : checkRecord(record))
        findings.append(findingJson(finding));
    return testsupport::findingContradictions(findings, terms);
}

// The file is shared test data of pieces at the edge of what can be read; a reading that fails
// gives an empty list.
QStringList edgePieceLines() { return linesOf(testsupport::readBytes(testsupport::edgePiecesFile())); }

} // namespace

// Makes the enum known to Qt's metatypes, which addColumn and QFETCH use to store a row's value.
// It has to stand outside any namespace.
Q_DECLARE_METATYPE(Variant)

class RatingBreakdownTest : public QObject {
    Q_OBJECT

private slots:
    // Each row: a record, the formulas changed, the variant, and the lines the breakdown shows.
    void breakdown_data()
    {
        // The lines are compared in full, so a change of wording in the breakdown has to be
        // repeated in these rows.
        QTest::addColumn<QString>("record");
        QTest::addColumn<FormulaTexts>("formulas");
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QStringList>("lines");

        const FormulaTexts standard = builtInFormulas();
        // 2.5 pounds round to the even 2, and 100 - 2 × 3 = 94. The text adds "half to even"
        // because the excess ends in a half.
        QTest::newRow("12.5 over 10: 2.5 rounds to the even 2")
            << u"Test Item; STR=5; Wgt=12.5; Classes=All; Race=All; "_s << standard << Variant::WithBonus
            << QStringList{u"Rated for Warrior with effect bonus:"_s, u"STR: 5 × 20: +100"_s,
                           u"Wgt: 12.5 over the limit 10 by 2.5, 2 pounds (half to even) × Penalty for each pound over limit -3: -6"_s,
                           u"Total 94, overweight"_s};
        // The breakdown shows the seven-digit 3.5 together with the single-precision value behind
        // it. Rounding 3.4999998 directly would give 3 pounds and a total of 91.
        QTest::newRow("11.7 over 8.2 is 3.5 at seven digits")
            << u"Test Item; STR=5; Wgt=11.7; Classes=All; Race=All; "_s << formulasWith({{WarriorLimit, u"8.2"_s}})
            << Variant::Editor
            << QStringList{u"Editor rating for Warrior:"_s, u"STR: 5 × 20: +100"_s,
                           u"Wgt: 11.7 over the limit 8.2 by 3.5 (3.4999998 in single precision), 4 pounds "
                           "(half to even) × Penalty for each pound over limit -3: -12"_s,
                           u"Total 88, overweight"_s};
        // Exactly 1 over: the singular "pound" is used, and there is no note on rounding.
        QTest::newRow("one pound over")
            << u"Test Item; STR=5; Wgt=11; Classes=All; Race=All; "_s << standard << Variant::WithBonus
            << QStringList{u"Rated for Warrior with effect bonus:"_s, u"STR: 5 × 20: +100"_s,
                           u"Wgt: 11 over the limit 10 by 1, 1 pound × Penalty for each pound over limit -3: -3"_s, u"Total 97, overweight"_s};
        // The half pound rounds to 0, so the term is 0 and the total stays 100, yet the item is
        // still marked overweight.
        QTest::newRow("half a pound over")
            << u"Test Item; STR=5; Wgt=10.5; Classes=All; Race=All; "_s << standard << Variant::WithoutBonus
            << QStringList{u"Rated for Warrior without effect bonus:"_s, u"STR: 5 × 20: +100"_s,
                           u"Wgt: 10.5 over the limit 10 by 0.5, 0 pounds (half to even) × Penalty for each pound over limit -3: 0"_s,
                           u"Total 100, overweight"_s};
        // The weight line stays, with an amount of 0 and the reason. No test means no "overweight"
        // in the total either.
        QTest::newRow("limit no number")
            << u"Test Item; Wgt=50; Classes=All; Race=All; "_s << formulasWith({{WarriorLimit, u"x"_s}})
            << Variant::WithBonus
            << QStringList{u"Rated for Warrior with effect bonus:"_s,
                           u"Wgt: 50; the limit \"x\" is no number, so no test: 0"_s, u"Total 0"_s};
        // The record rating rounds the flag by itself: 2.5 becomes 2, and 1 + 2 = 3.
        QTest::newRow("flag 2.5 in the record rating")
            << u"Test Item; INT=1; Magic; Classes=All; Race=All; "_s << formulasWith({{MagicAmount, u"2.5"_s}})
            << Variant::WithBonus
            << QStringList{u"Rated for Warrior with effect bonus:"_s, u"INT: 1 × 1: +1"_s,
                           u"Wgt: 0 (none given) within the limit 10: 0"_s,
                           u"Magic +2.5 rounds to 2: +2"_s, u"Total 3"_s};
        // The editor rounds the running sum, 3.5 to 4, so the flag's term is the step from 1 to 4.
        // That +3 is what keeps the terms adding up to the total.
        QTest::newRow("flag 2.5 in the editor")
            << u"Test Item; INT=1; Magic; Classes=All; Race=All; "_s << formulasWith({{MagicAmount, u"2.5"_s}})
            << Variant::Editor
            << QStringList{u"Editor rating for Warrior:"_s, u"INT: 1 × 1: +1"_s,
                           u"Wgt: 0 (none given) within the limit 10: 0"_s,
                           u"Magic +2.5: 1 + 2.5 rounds to 4: +3"_s, u"Total 4"_s};
        // The lower bound is a term of its own: the +12 brings the sum of -12 to 0.
        QTest::newRow("lower bound")
            << u"Test Item; HP=-6; Classes=All; Race=All; "_s << standard << Variant::WithoutBonus
            << QStringList{u"Rated for Warrior without effect bonus:"_s, u"HP: -6 × 2: -12"_s,
                           u"Wgt: 0 (none given) within the limit 10: 0"_s, u"lower bound: -12 becomes 0: +12"_s,
                           u"Total 0"_s};
        // The editor has no lower bound, so the same record ends without that term and at -12.
        QTest::newRow("no lower bound in the editor")
            << u"Test Item; HP=-6; Classes=All; Race=All; "_s << standard << Variant::Editor
            << QStringList{u"Editor rating for Warrior:"_s, u"HP: -6 × 2: -12"_s,
                           u"Wgt: 0 (none given) within the limit 10: 0"_s, u"Total -12"_s};
        // The value is held first, 99999 to 32767, and the text is quoted because it reads as
        // another number; "+2000" is shown plainly. The sum of 675340 is then held at 32767, and
        // the difference of -642573 is listed as a term.
        QTest::newRow("16-bit clamp of a value and of the sum")
            << u"Test Item; STR=99999; STA=+2000; Classes=All; Race=All; "_s << standard << Variant::WithBonus
            << QStringList{u"Rated for Warrior with effect bonus:"_s, u"STR: \"99999\" reads 32767 × 20: +655340"_s,
                           u"STA: 2000 × 10: +20000"_s, u"Wgt: 0 (none given) within the limit 10: 0"_s,
                           u"16-bit clamp: 675340 becomes 32767: -642573"_s, u"Total 32767"_s};
        QTest::newRow("effect of rating 3 with the bonus")
            << u"Test Item; STR=1; Effect=Haste, 3; Classes=All; Race=All; "_s << standard << Variant::WithBonus
            << QStringList{u"Rated for Warrior with effect bonus:"_s, u"STR: 1 × 20: +20"_s,
                           u"Wgt: 0 (none given) within the limit 10: 0"_s,
                           u"Effect: Haste, rating 3: Effect 3 +99"_s, u"Total 119"_s};
        // The effect keeps its line with an amount of 0, so the reader sees why it adds nothing.
        QTest::newRow("effect of rating 3 without the bonus")
            << u"Test Item; STR=1; Effect=Haste, 3; Classes=All; Race=All; "_s << standard << Variant::WithoutBonus
            << QStringList{u"Rated for Warrior without effect bonus:"_s, u"STR: 1 × 20: +20"_s,
                           u"Wgt: 0 (none given) within the limit 10: 0"_s,
                           u"Effect: Haste, rating 3: no effect bonus in this ranking: 0"_s, u"Total 20"_s};
        QTest::newRow("effect of rating 3 in the editor")
            << u"Test Item; STR=1; Effect=Haste, 3; Classes=All; Race=All; "_s << standard << Variant::Editor
            << QStringList{u"Editor rating for Warrior:"_s, u"STR: 1 × 20: +20"_s,
                           u"Wgt: 0 (none given) within the limit 10: 0"_s,
                           u"Effect: Haste, rating 3: Effect 3 +99"_s, u"Total 119"_s};
        // Only ratings 1, 2 and 3 have an amount; any other is explained and adds 0.
        QTest::newRow("effect rating that no formula has")
            << u"Test Item; Effect=Haste, 5; Classes=All; Race=All; "_s << standard << Variant::WithBonus
            << QStringList{u"Rated for Warrior with effect bonus:"_s, u"Wgt: 0 (none given) within the limit 10: 0"_s,
                           u"Effect: Haste, rating 5: no bonus, the rating is not 1, 2 or 3: 0"_s, u"Total 0"_s};
        // The effect name alone earns nothing: without a comma and a number the draft has no
        // effect rating chosen.
        QTest::newRow("editor: effect name without a rating")
            << u"Test Item; Effect=Haste; Classes=All; Race=All; "_s << standard << Variant::Editor
            << QStringList{u"Editor rating for Warrior:"_s, u"Wgt: 0 (none given) within the limit 10: 0"_s,
                           u"Effect: Haste: no bonus, no effect rating is chosen: 0"_s, u"Total 0"_s};
        // An unplayable draft has this single line, without heading, terms or total.
        QTest::newRow("N/P")
            << u"Test Item; STR=5; Classes=PAL; Race=All; "_s << standard << Variant::Editor
            << QStringList{u"N/P: neither the class tick Warrior nor All is ticked"_s};
    }
    void breakdown()
    {
        QFETCH(QString, record);
        QFETCH(FormulaTexts, formulas);
        QFETCH(Variant, variant);
        QFETCH(QStringList, lines);

        const RatingBreakdown explained = explain(record, formulas, variant);
        QCOMPARE(breakdownLines(explained), lines);
        QCOMPARE(explained.result(), rating(record, formulas, variant));
        // An item that is "N/P" has no sum to check, so the terms are added up only when it is
        // playable.
        if (explained.playable)
            QCOMPARE(sumOfTerms(explained), std::int64_t(explained.total));
    }

    // The total is the rating worked out by hand and the sum of its terms, in every variant.
    void totalIsTheRating_data()
    {
        // The three results are text, so that they compare directly with result() and rating().
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("amount");   // of Magic and No Rent
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("withBonus");
        QTest::addColumn<QString>("withoutBonus");

        // Stats 20 - 20 + 52 (3.5 to 4) + 0 + 1 + 1 + 1 + 3 + 2 + 2 + 2 + 2 + 1 + 1 + 0 = 68, 20 pounds
        // over: -60. The record rounds each flag (-2 - 5 - 1 - 2 = -10) and adds 50 for the effect or
        // stops at 0; the editor rounds each sum: 8 - 2.5 = 5.5 to 6, 1, 0, -2.5 to -2, then +50.
        QTest::newRow("every stat and flag") << u"I; STR=1; STA=-2; AGI=3.5; DEX=x; INT=1; WIS=1; CHA=1; Wgt=30; "
                                                "AC=1; HP=1; SvM=1; SvC=1; SvF=1; SvP=1; SvD=1; Mana=1; Effect=E, 2; "
                                                "Magic; Lore; No Drop; No Rent; Classes=All; Race=All; "_s
                                             << u"-2.5"_s << u"48"_s << u"48"_s << u"0"_s;
        // 32767 × 20 = 655340, held at 32767; the flag's 0.5 rounds to 0 in the record.
        QTest::newRow("editor sum clamped by a flag") << u"I; STR=32767; Magic; Classes=All; Race=All; "_s << u"0.5"_s
                                                      << u"32767"_s << u"32767"_s << u"32767"_s;
        // -655360 - 65536 - 2967 (989 pounds × Penalty for each pound over limit -3) and No Rent held at -32768: the editor holds the sum
        // at -32768, the records stop at 0.
        QTest::newRow("far below") << u"I; STR=-32768; HP=-32768; Wgt=999; No Rent; Classes=All; Race=All; "_s
                                   << u"-40000"_s << u"-32768"_s << u"0"_s << u"0"_s;
    }
    // Each total is checked three ways: the breakdown's result, the rating function's result and
    // the sum of the terms. Two of them being wrong in the same way would still be caught by the
    // number from the row.
    void totalIsTheRating()
    {
        QFETCH(QString, record);
        QFETCH(QString, amount);
        QFETCH(QString, editor);
        QFETCH(QString, withBonus);
        QFETCH(QString, withoutBonus);
        // One amount goes to both Magic and No Rent, so the first and the last flag are changed
        // while Lore and No Drop keep their built-in amounts.
        const FormulaTexts formulas = formulasWith({{MagicAmount, amount}, {formula::NoRentAmount, amount}});
        const std::pair<Variant, QString> totals[] = {
            {Variant::Editor, editor}, {Variant::WithBonus, withBonus}, {Variant::WithoutBonus, withoutBonus}};
        for (const auto& [variant, total] : totals) {
            const RatingBreakdown explained = explain(record, formulas, variant);
            QCOMPARE(explained.result(), total);
            QCOMPARE(rating(record, formulas, variant), total);
            // The playable test is not needed here, as the rows have Classes=All.
            QCOMPARE(sumOfTerms(explained), std::int64_t(explained.total));
        }
    }

    // Over generated records and formulas, and over the fuzz corpus, the terms of every variant add
    // up to its total.
    void termsAddUpOverGeneratedAndCorpusLines()
    {
        const QStringList corpus = corpusLines();
        // Guards against passing with little or nothing to check, for example when the corpus
        // folder is not found.
        QVERIFY(corpus.size() > 50);
        // The corpus is large: it meets fewer formula sets than the generated records.
        const QStringList generated = generatedRecords(300);
        // Eight formula sets meet the 300 generated records; the corpus joins for seeds 0 and 1
        // only.
        for (int seed = 0; seed < 8; ++seed) {
            const FormulaTexts formulas = generatedFormulas(seed);
            for (const QString& record : seed < 2 ? generated + corpus : generated) {
                for (const Variant variant : {Variant::Editor, Variant::WithBonus, Variant::WithoutBonus}) {
                    const RatingBreakdown explained = explain(record, formulas, variant);
                    // Corpus lines may hold anything, so drafts that the Warrior cannot use do
                    // occur and are passed over.
                    if (explained.playable && sumOfTerms(explained) != explained.total)
                        QFAIL(qPrintable(u"seed %1: %2"_s.arg(QString::number(seed), record)));
                }
            }
        }
    }

    // The record check reads each piece as the rating does: over the edge pieces, generated records
    // and the fuzz corpus, no finding contradicts the breakdown of its line.
    void findingsAgreeWithTheBreakdown()
    {
        // The edge pieces are checked for their number as well, since an unreadable file would
        // otherwise look like agreement.
        const QStringList edges = edgePieceLines();
        QVERIFY(edges.size() > 50);
        // What a finding says does not hang on the formulas: the large corpus meets one set of them.
        const QStringList records = edges + generatedRecords(300);
        const QStringList corpus = corpusLines();
        // The built-in set shows the usual amounts; generated set 3 can have halves, texts and
        // large numbers in their place.
        for (const FormulaTexts& formulas : {builtInFormulas(), generatedFormulas(3)}) {
            // Comparing the set with the built-in one decides whether the corpus is added, so the
            // corpus runs once.
            for (const QString& record : formulas == builtInFormulas() ? records + corpus : records) {
                const QStringList found = contradictions(record, formulas);
                // The message holds the record and each contradiction on its own line, and the
                // test stops at the first record that has any.
                if (!found.isEmpty())
                    QFAIL(qPrintable(record + u"\n  "_s + found.join(u"\n  "_s)));
            }
        }
    }

    // The agreement test itself catches a finding that says the wrong thing.
    void contradictionsAreFound_data()
    {
        // readAs and effectBonus are JSON values so that a row can leave them out: a default value
        // is null.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QJsonValue>("readAs");
        QTest::addColumn<QJsonValue>("effectBonus");
        // 2.4 rounds to 2, which has a bonus, so a finding that denies the bonus is wrong.
        QTest::newRow("no bonus where one is added")
            << u"R; Effect=Haste, 2.4; "_s << u"no effect bonus"_s << QJsonValue(2) << QJsonValue(false);
        // -32768 is the lowest 16-bit number and fits exactly, so nothing was held.
        QTest::newRow("out of range within 16 bits")
            << u"R; HP=-32768; "_s << u"out of range: held at -32768"_s << QJsonValue(-32768) << QJsonValue();
        // The rating reads "5a" as 5, while the finding claims 6 in readAs.
        QTest::newRow("another number than the rating's")
            << u"R; STR=5a; "_s << u"not a number: read as 5"_s << QJsonValue(6) << QJsonValue();
        // An empty reason stands for no finding at all.
        QTest::newRow("a stat read otherwise without a finding") << u"R; STR=5a; "_s << QString() << QJsonValue()
                                                                 << QJsonValue();
        // Rating 4 earns no bonus, and the record check has to say so; silence is a contradiction
        // too.
        QTest::newRow("no bonus without a finding") << u"R; Effect=Haste, 4; "_s << QString() << QJsonValue()
                                                    << QJsonValue();
    }
    void contradictionsAreFound()
    {
        QFETCH(QString, record);
        QFETCH(QString, reason);
        QFETCH(QJsonValue, readAs);
        QFETCH(QJsonValue, effectBonus);
        // The terms are the real ones for the record. Only the findings are made up, so a
        // contradiction can come only from them or from their absence.
        QJsonArray terms;
        for (const RatingTerm& term : explainRecord(RecordView(record), builtInFormulas(), warrior(), true).terms)
            terms.append(termJson(term));
        QJsonArray findings;
        if (!reason.isEmpty()) {
            // Cuts the piece out of the record: "R; STR=5a; " without its first three and last two
            // characters is "STR=5a". The records of the rows must therefore have the one-letter
            // name and a single piece.
            QJsonObject finding{{u"piece"_s, record.sliced(3).chopped(2)}, {u"reason"_s, reason}, {u"readAs"_s, readAs}};
            // The key is inserted only for a real true or false, so a row without the value makes
            // a finding that lacks the key and not one that holds null.
            if (effectBonus.isBool())
                finding.insert(u"effectBonus"_s, effectBonus);
            findings.append(finding);
        }
        // One contradiction is enough; its wording is not checked.
        QVERIFY(!testsupport::findingContradictions(findings, terms).isEmpty());
    }
};

// Runs with a core application object but without a GUI. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(RatingBreakdownTest)
#include "tst_rating_breakdown.moc"

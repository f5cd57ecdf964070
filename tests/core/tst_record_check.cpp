/*
 * Qt Test cases for checkRecord, which reads one semicolon-separated item record and returns its
 * findings. A table pairs hand-written lines with the exact text expected for them, and the same
 * rows also check a limit on the number of findings and on the length of the quoted piece. Two
 * further tests expect no finding: one for the item files and for their lines after a trip through
 * the editor draft, one for drafts filled in by hand. The tests share no state, so they hold in
 * any order.
 */
#include "core/item_draft.h"
#include "core/record_check.h"
#include "core/text_file.h"
#include "core/vocabulary.h"

#include <QDir>
#include <QTest>

#include <limits>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

// Turns findings into their message texts, in order, so that a comparison covers the whole wording
// and a failed one can show readable text.
QStringList findingLines(const QList<RecordFinding>& findings)
{
    QStringList lines;
    for (const RecordFinding& finding : findings)
        lines << findingText(finding);
    return lines;
}

} // namespace

// Qt Test runs the private slots as tests by themselves, except findings_data: its name ties it to
// findings(), which runs once for each row added there.
class RecordCheckTest : public QObject {
    Q_OBJECT

private slots:
    // One row per kind of finding, and rows that must give none.
    void findings_data()
    {
        // Column names and types must match the QFETCH calls in findings(), and each row streams
        // its values in this order.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("findings");

        // A line without a class or race list gets a finding for each missing one. Appending both
        // keeps a row down to the finding it is about; rows about the lists themselves spell them
        // out instead.
        const QString tail = u"Classes=All; Race=All; "_s;
        QTest::newRow("key typo") << u"Ring; STRR=5; "_s + tail
                                  << QStringList{u"column 7: STRR=5: no key that the rules read: did you mean \"STR=\"?"_s};
        QTest::newRow("no key and no flag") << u"Ring; Magik; "_s + tail
                                            << QStringList{u"column 7: Magik: no key or flag that the rules read: did you mean \"Magic\"?"_s};
        // A suggestion is made only when a known key is near: STRR leads to STR=, but Weight is
        // close to none, so the message ends early.
        QTest::newRow("a key of no table") << u"Ring; Weight=3; "_s + tail
                                           << QStringList{u"column 7: Weight=3: no key that the rules read"_s};
        // Columns count from 1 at the first character of the piece that is not blank. "Ring;"
        // fills 1 to 5 and two blanks follow, so the piece starts at 8. The blank before "="
        // belongs to the key, which then matches nothing.
        QTest::newRow("blank before =")
            << u"Ring;  STR =5; "_s + tail
            << QStringList{u"column 8: STR =5: a blank before \"=\": no rule reads the key \"STR \""_s};
        QTest::newRow("word") << u"Ring; STR=five; "_s + tail
                              << QStringList{u"column 7: STR=five: not a number: read as 0"_s};
        QTest::newRow("trailing letter") << u"Ring; AC=5a; "_s + tail
                                         << QStringList{u"column 7: AC=5a: not a number: read as 5"_s};
        // The number ends at the first character that cannot continue it, so the comma leaves 1,
        // just as the second point in the next row leaves 1.2.
        QTest::newRow("decimal comma") << u"Ring; Wgt=1,5; "_s + tail
                                       << QStringList{u"column 7: Wgt=1,5: not a number: read as 1"_s};
        QTest::newRow("two points") << u"Ring; Wgt=1.2.3; "_s + tail
                                    << QStringList{u"column 7: Wgt=1.2.3: not a number: read as 1.2"_s};
        QTest::newRow("beyond 16 bits") << u"Ring; HP=40000; "_s + tail
                                        << QStringList{u"column 7: HP=40000: out of range: held at 32767"_s};
        QTest::newRow("effect without rating")
            << u"Ring; Effect=Haste; "_s + tail
            << QStringList{u"column 7: Effect=Haste: no effect rating after a comma: no effect bonus"_s};
        QTest::newRow("effect rating 4")
            << u"Ring; Effect=Haste, 4; "_s + tail
            << QStringList{u"column 7: Effect=Haste, 4: effect rating \"4\" is not 1, 2 or 3: no effect bonus"_s};
        // The first comma ends the effect name and all text after it is the rating, so "Ice, 2" is
        // read as a number and gives 0.
        QTest::newRow("comma in the effect name")
            << u"Ring; Effect=Fire, Ice, 2; "_s + tail
            << QStringList{u"column 7: Effect=Fire, Ice, 2: effect rating \"Ice, 2\" read as 0, not 1, 2 or 3: no effect bonus"_s};
        QTest::newRow("effect rating without a name")
            << u"Ring; Effect=, 2; "_s + tail
            << QStringList{u"column 7: Effect=, 2: an effect rating without an effect name"_s};
        QTest::newRow("effect rating after a blank name")
            << u"Ring; Effect= , 3; "_s + tail
            << QStringList{u"column 7: Effect= , 3: an effect rating without an effect name"_s};
        QTest::newRow("class typo") << u"Ring; Classes=WRR, PAL; Race=All; "_s
                                    << QStringList{u"column 7: Classes=WRR, PAL: no class token: WRR"_s};
        QTest::newRow("race typo") << u"Ring; Classes=All; Race=HUM, ELVE; "_s
                                   << QStringList{u"column 20: Race=HUM, ELVE: no race token: ELVE"_s};
        QTest::newRow("empty class list") << u"Ring; Classes=; Race=All; "_s
                                          << QStringList{u"column 7: Classes=: the list names no class"_s};
        // A missing key has no piece to point at, so its column is one past the end of the line:
        // "Ring; Race=All; " has 16 characters, which gives 17.
        QTest::newRow("no class piece") << u"Ring; Race=All; "_s
                                        << QStringList{u"column 17: Classes=: missing: no class can use the item"_s};
        QTest::newRow("no race piece") << u"Ring; Classes=All; "_s
                                       << QStringList{u"column 20: Race=: missing: no race takes the item"_s};
        QTest::newRow("empty name") << u"  ; "_s + tail
                                    << QStringList{u"column 1: Item Name: the line holds no item name"_s};
        // Keys match in any letter case, so str repeats STR. The finding points at the second
        // piece, since the first is the one that counts.
        QTest::newRow("key twice") << u"Ring; STR=5; str=9; "_s + tail
                                   << QStringList{u"column 14: str=9: STR is given before: only the first counts"_s};
        QTest::newRow("two findings in order")
            << u"Ring; STRR=5; Classes=All; "_s
            << QStringList{u"column 7: STRR=5: no key that the rules read: did you mean \"STR=\"?"_s,
                           u"column 28: Race=: missing: no race takes the item"_s};
        // A misspelt key does not stand in for the real one: the line still has no class list, so
        // the typo and the missing key are both reported.
        QTest::newRow("misspelt class key")
            << u"Ring; Clases=All; Race=All; "_s
            << QStringList{u"column 7: Clases=All: no key that the rules read: did you mean \"Classes=\"?"_s,
                           u"column 29: Classes=: missing: no class can use the item"_s};
        QTest::newRow("misspelt key in small letters")
            << u"Ring; rcae=All; Classes=All; "_s
            << QStringList{u"column 7: rcae=All: no key that the rules read: did you mean \"Race=\"?"_s,
                           u"column 30: Race=: missing: no race takes the item"_s};
        QTest::newRow("a key that means nothing near")
            << u"Ring; Colour=red; "_s + tail << QStringList{u"column 7: Colour=red: no key that the rules read"_s};
        // Known flags are searched for a near match too. The suggestion then has no "=", because a
        // flag is written without a value.
        QTest::newRow("a flag written as a key")
            << u"Ring; Magic=1; "_s + tail
            << QStringList{u"column 7: Magic=1: no key that the rules read: did you mean \"Magic\"?"_s};

        // Numbers as the rating reads them: rounded, held to 16 bits, and the effect bonus for 1..3.
        QTest::newRow("effect rating 2.4 gets the bonus of 2")
            << u"Ring; Effect=Haste, 2.4; "_s + tail
            << QStringList{u"column 7: Effect=Haste, 2.4: effect rating \"2.4\" read as 2"_s};
        // A half goes to the even neighbour: 2.5 becomes 2 and keeps its bonus, while 3.5 in the
        // next row becomes 4 and loses it.
        QTest::newRow("effect rating 2.5 to the even 2")
            << u"Ring; Effect=Haste, 2.5; "_s + tail
            << QStringList{u"column 7: Effect=Haste, 2.5: effect rating \"2.5\" read as 2"_s};
        QTest::newRow("effect rating 3.5 to 4")
            << u"Ring; Effect=Haste, 3.5; "_s + tail
            << QStringList{u"column 7: Effect=Haste, 3.5: effect rating \"3.5\" read as 4, not 1, 2 or 3: no effect bonus"_s};
        QTest::newRow("effect rating with a letter after it")
            << u"Ring; Effect=Haste, 2x; "_s + tail
            << QStringList{u"column 7: Effect=Haste, 2x: effect rating \"2x\" read as 2"_s};
        QTest::newRow("effect rating with an exponent")
            << u"Ring; Effect=Haste, 1e0; "_s + tail
            << QStringList{u"column 7: Effect=Haste, 1e0: effect rating \"1e0\" read as 1"_s};
        QTest::newRow("effect rating with a blank after its sign")
            << u"Ring; Effect=Haste, + 3; "_s + tail
            << QStringList{u"column 7: Effect=Haste, + 3: effect rating \"+ 3\" read as 3"_s};
        // The message says "read as" when the value differs from the text, here 0 for x. For -1 in
        // the next row text and value agree, so it says "is not".
        QTest::newRow("effect rating x")
            << u"Ring; Effect=Haste, x; "_s + tail
            << QStringList{u"column 7: Effect=Haste, x: effect rating \"x\" read as 0, not 1, 2 or 3: no effect bonus"_s};
        QTest::newRow("effect rating -1")
            << u"Ring; Effect=Haste, -1; "_s + tail
            << QStringList{u"column 7: Effect=Haste, -1: effect rating \"-1\" is not 1, 2 or 3: no effect bonus"_s};
        QTest::newRow("effect without a name")
            << u"Ring; Effect=, 2; "_s + tail
            << QStringList{u"column 7: Effect=, 2: an effect rating without an effect name"_s};
        QTest::newRow("stat at the lower bound") << u"Ring; HP=-32768; "_s + tail << QStringList{};
        QTest::newRow("stat at the upper bound") << u"Ring; HP=32767; "_s + tail << QStringList{};
        // Rounding comes before the range check: -32768.5 goes to the even -32768, which still
        // fits. Upwards, 32767.5 goes to 32768, which does not fit and is held at 32767.
        QTest::newRow("stat that rounds to the lower bound") << u"Ring; HP=-32768.5; "_s + tail << QStringList{};
        QTest::newRow("stat past the lower bound")
            << u"Ring; HP=-32769; "_s + tail << QStringList{u"column 7: HP=-32769: out of range: held at -32768"_s};
        QTest::newRow("stat that rounds past the upper bound")
            << u"Ring; HP=32767.5; "_s + tail << QStringList{u"column 7: HP=32767.5: out of range: held at 32767"_s};
        // Both faults share one finding: the leading digits give 40000, which is then held at
        // 32767.
        QTest::newRow("not a number and past the bound")
            << u"Ring; HP=40000x; "_s + tail
            << QStringList{u"column 7: HP=40000x: not a number: read as 40000, held at 32767"_s};
        QTest::newRow("stat rounded as the rating rounds")
            << u"Ring; STR=2.5x; "_s + tail << QStringList{u"column 7: STR=2.5x: not a number: read as 2"_s};
        QTest::newRow("hex") << u"Ring; STR=0x10; "_s + tail
                             << QStringList{u"column 7: STR=0x10: not a number: read as 0"_s};
        // A stat takes no exponent: reading stops at the e and leaves 1, not 1000.
        QTest::newRow("exponent") << u"Ring; STR=1e3; "_s + tail
                                  << QStringList{u"column 7: STR=1e3: not a number: read as 1"_s};
        QTest::newRow("blank after the sign")
            << u"Ring; STR=- 3; "_s + tail << QStringList{u"column 7: STR=- 3: not a number: read as -3"_s};

        QTest::newRow("tokens in any letter case")
            << u"Ring; str=5; wgt=0.1; effect=Haste,3; MAGIC; no drop; classes=war, Mag,, wiz; race=hum, elf; "_s
            << QStringList{};
        QTest::newRow("blanks around pieces")
            << u"Ring;   STR=5 ;  Lore  ; Effect=Haste,  2 ;Classes= WAR ,PAL ;Race=All;"_s << QStringList{};
        // A doubled comma after MAG, or a single one that ends the list as in the next row, must
        // not be reported as an empty or unknown token.
        QTest::newRow("MAG, in the class list") << u"Ring; Classes=WAR, MAG,, WIZ; Race=All; "_s << QStringList{};
        QTest::newRow("MAG, last") << u"Ring; Classes=WAR, MAG,; Race=All; "_s << QStringList{};
        // Forms that look odd but must pass: a leading plus, a number that starts or ends with its
        // point, a blank weight, and plain text in Dam and Dly.
        QTest::newRow("signs, points and a weight of one blank")
            << u"Ring; STR=+5; AGI=-2; Wgt= ; AC=.5; HP=5.; Dam=x; Dly=y; "_s + tail << QStringList{};
        // Unlike a repeated key, a repeated flag gives no finding.
        QTest::newRow("flag twice counts once") << u"Ring; Magic; Magic; "_s + tail << QStringList{};
    }
    void findings()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, findings);
        QCOMPARE(findingLines(checkRecord(line)), findings);
        // A check that stops early gives the first findings of the whole check, the missing keys at the
        // line's end included.
        constexpr qsizetype Whole = std::numeric_limits<qsizetype>::max();
        // The limits run from 0, which must give nothing, to one more than the row expects. With
        // two findings the limits 0, 1, 2 and 3 give 0, 1, 2 and 2 of them.
        for (qsizetype most = 0; most <= findings.size() + 1; ++most)
            QCOMPARE(findingLines(checkRecord(line, most, Whole)), findings.first(std::min(most, findings.size())));
        // Its pieces held to a length, the findings are the same.
        const QList<RecordFinding> whole = checkRecord(line);
        // Here the count is unlimited and the quoted piece is cut to 3 characters, so STRR=5 comes
        // back as STR while the reason stays whole.
        const QList<RecordFinding> held = checkRecord(line, Whole, 3);
        // A failed QCOMPARE leaves the test function, so the loop below indexes both lists only
        // when they have the same length.
        QCOMPARE(held.size(), whole.size());
        for (qsizetype at = 0; at < held.size(); ++at) {
            // The smaller length is taken because first() must not be asked for more characters
            // than the piece has. The template argument is spelled out since 3 is an int and
            // size() is a qsizetype.
            QCOMPARE(held[at].piece, whole[at].piece.first(std::min<qsizetype>(3, whole[at].piece.size())));
            QCOMPARE(held[at].reason, whole[at].reason);
        }
    }

    // The shipped items, and each of them loaded into the editor and composed again, give no finding.
    void shippedDataGivesNone()
    {
        // The macro must expand to a string literal, as the compiler joins it to the folder name.
        const QDir folder(QStringLiteral(MVCALC_SHIPPED_DATA "/itemdata"));
        const QStringList files = folder.entryList({u"*.txt"_s}, QDir::Files);
        // Without this count an empty or wrong folder would pass, as the loop would have nothing
        // to check.
        QCOMPARE(files.size(), FileSlotCount);
        for (const QString& name : files) {
            const Result<TextLines> file = readTextFile(folder.filePath(name));
            QVERIFY2(file, qPrintable(name));
            for (qsizetype index = 0; index < file.value().count(); ++index) {
                const QString line = file.value().line(index).toString();
                const QString where = u"%1:%2: "_s.arg(name, QString::number(index + 1));
                // Both sides start with the file name and the line number from 1, so a failure
                // shows which record it came from. They are equal only if there are no findings.
                QCOMPARE(where + findingLines(checkRecord(line)).join(u"; "_s), where);
                // The round trip must not bring in a finding that the original line did not have.
                const QString composed = composeRecord(draftFromRecord(line));
                QCOMPARE(where + findingLines(checkRecord(composed)).join(u"; "_s), where);
            }
        }
    }

    // Whatever the editor holds in numbers, the record the save command composes gives no finding.
    void composedRecordsGiveNone()
    {
        ItemDraft draft;
        draft.boxes[0] = u"Ring of Many Things"_s;
        // Fills the boxes between the name and the last one with awkward input: each third box is
        // a single blank, the others get halves on both sides of zero, such as -8.5 in box 1 and
        // 1.5 in box 10.
        for (int box = 1; box < FieldCount - 1; ++box)
            draft.boxes[size_t(box)] = box % 3 == 0 ? u" "_s : u"%1.5"_s.arg(box - 9);
        draft.boxes[FieldCount - 1] = u"Haste"_s;
        draft.flags = {true, true, true, true};
        draft.raceTicks[3] = true;
        // The effect name stays set for each option, so the composer must never write it in a form
        // that the check reports, such as a name without a rating.
        for (int effectOption : {-1, 0, 1, 2}) {
            draft.effectOption = effectOption;
            for (int number = 1; number <= ClassCount; ++number) {
                draft.classTicks = {};
                draft.classTicks[size_t(number)] = true;
                // Ticks a second class mirrored from the other end, so the pairs run from first
                // with last inwards and back. With an odd ClassCount the middle step ticks just
                // one. Index 0 stays clear here.
                draft.classTicks[size_t(ClassCount + 1 - number)] = true;
                const QString record = composeRecord(draft);
                QCOMPARE(findingLines(checkRecord(record)), QStringList{});
            }
        }
        // Sets the tick at index 0 alone in both lists and clears the others, the race tick 3
        // included; the loop above never sets index 0.
        draft.classTicks = {true};
        draft.raceTicks = {true};
        QCOMPARE(findingLines(checkRecord(composeRecord(draft))), QStringList{});
    }
};

// Supplies a main() with a QCoreApplication, so the tests need no display. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and must be complete
// by then.
QTEST_GUILESS_MAIN(RecordCheckTest)
#include "tst_record_check.moc"

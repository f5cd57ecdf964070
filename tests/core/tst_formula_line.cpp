/*
 * Checks turning a set of formula texts into a one-line text that can be pasted into a chat, and
 * reading such a line back. Three helpers reduce both directions to strings: builtInWith makes a
 * set from a few changed entries, written gives the line or the refusal, and readAs gives the
 * changed entries or the error. The data rows fix the exact line, the variations that reading
 * tolerates and the message for each fault. At the end random sets go through the writer, random
 * line breaks and the reader, and must come back equal.
 */
#include "core/formula_line.h"

#include "core/formula_names.h"

#include <QRandomGenerator>
#include <QTest>

using namespace mv;
using namespace Qt::StringLiterals;

using EntryTexts = QMap<int, QString>;

namespace {

// Copies the built-in texts and overwrites the entries named by the map's keys. A key is used as
// an array index unchecked, so it must lie between 0 and FormulaCount - 1.
FormulaTexts builtInWith(const EntryTexts& changed)
{
    FormulaTexts texts = builtInFormulas();
    for (auto it = changed.begin(); it != changed.end(); ++it)
        texts[size_t(it.key())] = it.value();
    return texts;
}

// Folds both outcomes into one string, so that a test compares a refusal the same way as a line.
// The prefix keeps the two apart, since a line starts with a parenthesis.
QString written(const FormulaTexts& texts, const QString& name = {})
{
    const Result<QString, FormulaLineError> line = writeFormulaLine(texts, name);
    return line ? line.value() : u"refused: "_s + line.error().message;
}

// What a text reads as: the changed entries as "<key>=<text>" and the name, or the error.
QString readAs(const QString& text)
{
    const Result<FormulaLine, FormulaLineError> read = readFormulaLine(text);
    if (!read)
        return u"error: "_s + read.error().message;
    // Entries equal to the built-in text are left out and the rest follow in index order, so an
    // expected string must list its entries by index.
    QStringList entries;
    for (int index = 0; index < FormulaCount; ++index) {
        if (read.value().texts[size_t(index)] != builtInFormulas()[size_t(index)])
            entries << formula_names::key(index) + u'=' + read.value().texts[size_t(index)];
    }
    // One arg() call fills both places in a single pass, so a name that itself contains %2 stays
    // as it is. With no changed entry the result ends in a blank, as in "name [] ".
    return u"name [%1] %2"_s.arg(read.value().name, entries.join(u" | "_s));
}

// Four entries in index order: 0 for WAR.STR, 23 for MNK.Wgt, 225 for Effect2, then NoRent.
const QString Raid = u"(mvcalc-formulas 1 \"Raid\": WAR.STR=+25; MNK.Wgt=5; Effect2=+60; NoRent=-40; )"_s;
const QString RaidRead = u"name [Raid] WAR.STR=+25 | MNK.Wgt=5 | Effect2=+60 | NoRent=-40"_s;

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table, and
// the slot of the same name without the ending then runs once for each row. QFETCH must match
// addColumn in both name and type.
class FormulaLineTest : public QObject {
    Q_OBJECT

private slots:
    void keysAndCaptions_data();
    void keysAndCaptions();
    void builtInSetIsShortestLine();
    void writesChangedEntriesInIndexOrder();
    void roundTrip_data();
    void roundTrip();
    void readsAsChatProgramsPassItOn_data();
    void readsAsChatProgramsPassItOn();
    void readsWrappedAtEveryCharacter();
    void refusesBadLine_data();
    void refusesBadLine();
    void refusesSetItCannotWrite_data();
    void refusesSetItCannotWrite();
    void randomSetsRoundTrip();
};

// Classes count from 1 and have 16 entries each, so classEntry(2, 7) is 16 + 7 = 23 and
// classEntry(14, 15) is 13 * 16 + 15 = 223. A line carries the keys; the writer's refusals add the
// caption in parentheses.
void FormulaLineTest::keysAndCaptions_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");

    QTest::newRow("first") << 0 << "WAR.STR" << "Warrior STR";
    QTest::newRow("Monk limit") << formula::classEntry(2, 7) << "MNK.Wgt" << "Monk Wgt";
    QTest::newRow("Mage without comma") << formula::classEntry(11, 0) << "MAG.STR" << "Mage STR";
    QTest::newRow("last class entry") << formula::classEntry(14, 15) << "NEC.Mana" << "Necromancer Mana";
    QTest::newRow("effect 1") << formula::effectEntry(1) << "Effect1" << "Effect 1";
    QTest::newRow("ratio") << formula::WeaponRatio << "DamageDelay" << "Weapons: Dam/Dly ratio (hidden)";
    QTest::newRow("two-handed") << formula::WeaponTwoHanded << "TwoHanded" << "Weapons: two-handed (hidden)";
    QTest::newRow("No Drop") << formula::NoDropAmount << "NoDrop" << "No Drop";
    QTest::newRow("per pound") << formula::PenaltyPerPound << "Overweight" << "Penalty for each pound over limit";
}

void FormulaLineTest::keysAndCaptions()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QCOMPARE(formula_names::key(index), key);
    QCOMPARE(formula_names::caption(index), caption);
    QCOMPARE(formula_names::indexOfKey(key), index);
    // The lookup ignores letter case, which matches the reader, where war.str stands for WAR.STR.
    QCOMPARE(formula_names::indexOfKey(key.toLower()), index);
}

// A set without changes still gives a complete line, with the quoted name present only when there
// is one. A line states differences, so reading this one must yield the full built-in table.
void FormulaLineTest::builtInSetIsShortestLine()
{
    QCOMPARE(written(builtInFormulas()), u"(mvcalc-formulas 1: )"_s);
    QCOMPARE(written(builtInFormulas(), u"Raid"_s), u"(mvcalc-formulas 1 \"Raid\": )"_s);
    QCOMPARE(readAs(u"(mvcalc-formulas 1: )"_s), u"name [] "_s);
    const Result<FormulaLine, FormulaLineError> read = readFormulaLine(u"(mvcalc-formulas 1: )");
    QVERIFY(read);
    QCOMPARE(read.value().texts, builtInFormulas());
}

void FormulaLineTest::writesChangedEntriesInIndexOrder()
{
    // Given out of index order but stored by index, so the line must name them as 0, 23, 225 and
    // the No Rent entry.
    const FormulaTexts texts = builtInWith({{formula::NoRentAmount, "-40"}, {formula::effectEntry(2), "+60"},
                                            {formula::classEntry(2, 7), "5"}, {0, "+25"}});
    QCOMPARE(written(texts, u"Raid"_s), Raid);
    QCOMPARE(readAs(Raid), RaidRead);
    // An entry set to its built-in text is no change.
    QCOMPARE(written(builtInWith({{0, "+20"}})), u"(mvcalc-formulas 1: )"_s);
}

// Each row puts one text into entry 0 and gives the exact line. An escape is a percent sign and
// two hex digits for each UTF-8 byte: a tab becomes %09, and U+200B with its three bytes
// %E2%80%8B. Accents, emoji, commas and colons stay raw.
void FormulaLineTest::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");

    const QString thousand(formula_line::EntryLimit, u'9');
    QTest::newRow("empty") << "" << "" << "(mvcalc-formulas 1: WAR.STR=; )";
    // An escaped blank belongs to the value, so blanks at the ends and a text of nothing but
    // blanks survive the reading.
    QTest::newRow("blanks at the ends") << " +5 " << "" << "(mvcalc-formulas 1: WAR.STR=%20+5%20; )";
    QTest::newRow("only blanks") << "  " << "" << "(mvcalc-formulas 1: WAR.STR=%20%20; )";
    // The equals sign is escaped because the reader refuses a raw one in a value.
    QTest::newRow("file separator") << "10===x" << "" << "(mvcalc-formulas 1: WAR.STR=10%3D%3D%3Dx; )";
    QTest::newRow("line's own characters") << "a;b(c)d\"e" << "" << "(mvcalc-formulas 1: WAR.STR=a%3Bb%28c%29d%22e; )";
    // The percent sign itself becomes %25. Otherwise the text 100%20 would be decoded to 100 and a
    // blank.
    QTest::newRow("percent") << "100%20" << "" << "(mvcalc-formulas 1: WAR.STR=100%2520; )";
    QTest::newRow("tab") << "\t1" << "" << "(mvcalc-formulas 1: WAR.STR=%091; )";
    QTest::newRow("markup") << "<b>5</b>" << "<i>x</i>" << "(mvcalc-formulas 1 \"<i>x</i>\": WAR.STR=<b>5</b>; )";
    QTest::newRow("accents as they are") << "+5ü,é:." << "Gruppe für Überfälle"
                                         << "(mvcalc-formulas 1 \"Gruppe für Überfälle\": WAR.STR=+5ü,é:.; )";
    QTest::newRow("outside the BMP") << "+\U0001F600" << "\U0001F600" << "(mvcalc-formulas 1 \"\U0001F600\": WAR.STR=+\U0001F600; )";
    QTest::newRow("no-break space") << "1\u00A02" << "" << "(mvcalc-formulas 1: WAR.STR=1%C2%A02; )";
    QTest::newRow("zero width") << "1\u200B" << "" << "(mvcalc-formulas 1: WAR.STR=1%E2%80%8B; )";
    QTest::newRow("line separator") << "\u2028" << "" << "(mvcalc-formulas 1: WAR.STR=%E2%80%A8; )";
    // Its bytes are a byte-order mark's: decoded from an escape, it is a character like any other.
    QTest::newRow("zero width no-break space") << u"\uFEFF1"_s << u"\uFEFF"_s
                                               << "(mvcalc-formulas 1 \"%EF%BB%BF\": WAR.STR=%EF%BB%BF1; )";
    // A raw double quote would end the name early, so it is written %22. Blanks between the words
    // stay raw.
    QTest::newRow("name with its quote") << "+1" << "say \"hi\" 100%" << "(mvcalc-formulas 1 \"say %22hi%22 100%25\": WAR.STR=+1; )";
    QTest::newRow("longest entry") << thousand << "" << u"(mvcalc-formulas 1: WAR.STR=%1; )"_s.arg(thousand);
}

void FormulaLineTest::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, line);
    const FormulaTexts texts = builtInWith({{0, text}});
    QCOMPARE(written(texts, name), line);
    // Reads the row's line, not the writer's result, so both directions are held to the same fixed
    // text.
    const Result<FormulaLine, FormulaLineError> read = readFormulaLine(line);
    // The conditional keeps error() from being asked of a successful result.
    QVERIFY2(read, qPrintable(read ? QString() : read.error().message));
    QCOMPARE(read.value().texts, texts);
    QCOMPARE(read.value().name, name);
}

// Line breaks are removed wherever they stand, even inside a key or an escape, while other blanks
// are dropped between the parts of a line and kept in a name.
void FormulaLineTest::readsAsChatProgramsPassItOn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reads");

    QTest::newRow("as written") << Raid << RaidRead;
    // 50,000 repeats of 23 characters put 1,150,000 before the line, and each repeat holds
    // "(mvcalc", the start of the tag. The search must get past these half matches, and the length
    // limit must not count the text before the tag.
    QTest::newRow("after a long text") << QString(u"chat (mvcalc is great) "_s).repeated(50000) + Raid << RaidRead;
    QTest::newRow("words around") << "my set: " + Raid + " (try it!)" << RaidRead;
    QTest::newRow("a second line after it") << Raid + " (mvcalc-formulas 1: WAR.STR=1; )" << RaidRead;
    QTest::newRow("line ends, indented")
        << "(mvcalc-formulas 1 \"Raid\":\r\n    WAR.STR=+25;\r\n\tMNK.Wgt=5;\n Effect2=+60;\n NoRent=-40;\n)\n" << RaidRead;
    QTest::newRow("broken inside keys, values and the tag")
        << "(mvcalc-for\nmulas 1 \"Raid\": WAR.S\nTR=+2\r\n5; MNK.Wgt=5; Effect2=+60; NoRent=-4\n0; )" << RaidRead;
    // The pieces join to %20. The decoded blank is the value, hence the blank at the end of the
    // expected string.
    QTest::newRow("broken inside an escape") << "(mvcalc-formulas 1: WAR.STR=%2\n0; )" << "name [] WAR.STR= ";
    QTest::newRow("escapes in small letters") << "(mvcalc-formulas 1: WAR.STR=%c3%a9; )" << u"name [] WAR.STR=é"_s;
    QTest::newRow("letter case ignored") << "(MVCALC-Formulas 1 \"Raid\": war.str=+25; mnk.WGT=5; EFFECT2=+60; norent=-40; )"
                                         << RaidRead;
    QTest::newRow("no blanks") << "(mvcalc-formulas1\"Raid\":WAR.STR=+25;MNK.Wgt=5;Effect2=+60;NoRent=-40;)" << RaidRead;
    QTest::newRow("no last semicolon") << "(mvcalc-formulas 1: WAR.STR=+25)" << "name [] WAR.STR=+25";
    // A piece that is empty or blank is skipped and not reported as an entry without an equals
    // sign.
    QTest::newRow("empty pieces") << "(mvcalc-formulas 1:; ;WAR.STR=+25;; ; )" << "name [] WAR.STR=+25";
    QTest::newRow("blanks in the name kept, line breaks not") << "(mvcalc-formulas 1 \" Raid\r\n night \": )"
                                                               << "name [ Raid night ] ";
    QTest::newRow("empty name") << "(mvcalc-formulas 1 \"\": )" << "name [] ";
    QTest::newRow("leading zeros of the version") << "(mvcalc-formulas 01: )" << "name [] ";
    QTest::newRow("a colon in a value") << "(mvcalc-formulas 1: WAR.STR=1:2; )" << "name [] WAR.STR=1:2";
    // 20 characters of head, 65,505 blanks and the 11 of "WAR.STR=1;)" make 65,536, the most a
    // line may hold.
    QTest::newRow("longest line") << "(mvcalc-formulas 1: " + QString(65505, u' ') + "WAR.STR=1;)" << "name [] WAR.STR=1";
    QTest::newRow("set back to the built-in text") << "(mvcalc-formulas 1: WAR.STR=+20; )" << "name [] ";
}

void FormulaLineTest::readsAsChatProgramsPassItOn()
{
    QFETCH(QString, text);
    QFETCH(QString, reads);
    QCOMPARE(readAs(text), reads);
}

// Breaks the line once between each two neighbouring characters. The plus sign of Effect2 is
// written %2B here so that some breaks fall inside an escape; the result must still equal
// RaidRead.
void FormulaLineTest::readsWrappedAtEveryCharacter()
{
    const QString line = u"(mvcalc-formulas 1 \"Raid\": WAR.STR=+25; MNK.Wgt=5; Effect2=%2B60; NoRent=-40; )"_s;
    for (const QString& lineBreak : {u"\n"_s, u"\r\n"_s}) {
        for (qsizetype at = 1; at < line.size(); ++at) {
            const QString wrapped = line.first(at) + lineBreak + line.sliced(at);
            QCOMPARE(readAs(wrapped), RaidRead);
        }
    }
}

// Positions start at 1 with the line's opening parenthesis, not with the text before it. A bad
// escape is reported where the escape starts, the other faults of a value where its entry starts.
void FormulaLineTest::refusesBadLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString head = u"(mvcalc-formulas 1: "_s;  // the first entry starts at character 21
    QTest::newRow("no line") << "here are my weights: STR=25" << "no \"(mvcalc-formulas\" in the text at character 1: here are my weights: STR=25";
    // The tag takes 16 characters and the blank one more, so the version stands at 18.
    QTest::newRow("no version") << "(mvcalc-formulas x: )" << "not a version at character 18: x";
    QTest::newRow("version zero") << "(mvcalc-formulas 0: )" << "not a version at character 18: 0";
    QTest::newRow("no version at all") << "(mvcalc-formulas: )" << "not a version at character 17: :";
    // A newer version is refused before its entries are judged, so the unknown key goes
    // unreported.
    QTest::newRow("newer version") << "(mvcalc-formulas 2 \"x\": NewKey=1; )" << "written by a newer version (2) at character 18: 2";
    QTest::newRow("newer version, much") << "(mvcalc-formulas 0012x: )" << "written by a newer version (12) at character 18: 0012x";
    QTest::newRow("name not closed") << "(mvcalc-formulas 1 \"Raid: WAR.STR=+25; )"
                                     << "a name without its closing '\"' at character 20: \"Raid: WAR.STR=+25; )";
    // 20 characters of head and 18 more without a closing parenthesis give 38.
    QTest::newRow("cut off") << head + "WAR.STR=+25; MNK.W" << "the line is cut off after 38 characters at character 1: (mvcalc-formulas 1: WAR.STR=+25; MNK.W";
    QTest::newRow("cut off after the tag") << "see (mvcalc-formulas" << "the line is cut off after 16 characters at character 1: (mvcalc-formulas";
    QTest::newRow("bad escape in the name") << "(mvcalc-formulas 1 \"Raid %4\": )" << "a bad escape at character 26: %4";
    QTest::newRow("no colon") << "(mvcalc-formulas 1 WAR.STR=+25; )" << "a missing \":\" at character 20: WAR.STR=+25";
    QTest::newRow("no colon after the name") << "(mvcalc-formulas 1 \"x\" )" << "a missing \":\" at character 24: )";
    QTest::newRow("no equals") << head + "WAR.STR+25; )" << "a missing \"=\" at character 21: WAR.STR+25";
    QTest::newRow("unknown key") << head + "WAR.STX=+25; )" << "an unknown key at character 21: WAR.STX=+25";
    QTest::newRow("stat without class") << head + "STR=+25; )" << "an unknown key at character 21: STR=+25";
    // The second spelling differs in letter case alone and still names the same key. 20 + 13
    // characters stand before it, so it starts at 34.
    QTest::newRow("key twice") << head + "WAR.STR=+25; war.str=+26; )" << "a key named twice at character 34: war.str=+26";
    QTest::newRow("escape without digits") << head + "WAR.STR=5%; )" << "a bad escape at character 30: %";
    QTest::newRow("escape with one digit") << head + "WAR.STR=%2; )" << "a bad escape at character 29: %2";
    QTest::newRow("escape not hex") << head + "WAR.STR=%G1; )" << "a bad escape at character 29: %G1";
    // The escaped bytes must form valid UTF-8. C3 opens a character of two bytes, so it is refused
    // alone or before a byte that cannot follow it.
    QTest::newRow("half a character") << head + "WAR.STR=%C3; )" << "a bad escape at character 29: %C3";
    QTest::newRow("second byte bad") << head + "WAR.STR=1%C3%28; )" << "a bad escape at character 30: %C3%28";
    // %C3%A9 is a complete character; the fault is the extra %A9, six characters further on.
    QTest::newRow("lone continuation byte") << head + "WAR.STR=%C3%A9%A9; )" << "a bad escape at character 35: %A9";
    // UTF-8 rules out forms longer than needed (C0 AF for a slash), surrogates (ED A0 80 for
    // U+D800) and values past U+10FFFF (F4 90 80 80 for U+110000).
    QTest::newRow("overlong") << head + "WAR.STR=%C0%AF; )" << "a bad escape at character 29: %C0%AF";
    QTest::newRow("surrogate") << head + "WAR.STR=%ED%A0%80; )" << "a bad escape at character 29: %ED%A0%80";
    QTest::newRow("beyond Unicode") << head + "WAR.STR=%F4%90%80%80; )" << "a bad escape at character 29: %F4%90%80%80";
    QTest::newRow("raw equals") << head + "WAR.STR=1=2; )" << "a raw \"=\" in a value at character 21: WAR.STR=1=2";
    QTest::newRow("raw quote") << head + "WAR.STR=\"5\"; )" << "a raw '\"' in a value at character 21: WAR.STR=\"5\"";
    QTest::newRow("raw parenthesis") << head + "WAR.STR=f(x); )" << "a raw \"(\" in a value at character 21: WAR.STR=f(x";
    // A raw line break is dropped on reading, but an escaped one would end up in the value, which
    // the writer refuses as well.
    QTest::newRow("escaped LF") << head + "WAR.STR=1%0A2; )" << "a value holding CR or LF at character 21: WAR.STR=1%0A2";
    QTest::newRow("escaped CR") << head + "WAR.STR=%0D; )" << "a value holding CR or LF at character 21: WAR.STR=%0D";
    // The excerpt stops at 40 characters: the 8 of "WAR.STR=" and 32 digits.
    QTest::newRow("value too long") << head + "WAR.STR=" + QString(1001, u'1') + "; )"
                                    << "a value longer than 1,000 characters at character 21: WAR.STR=11111111111111111111111111111111";
    // 20 + 65,506 + 11 is 65,537. The excerpt shows the long run of blanks as a single one.
    QTest::newRow("line too long by one") << head + QString(65506, u' ') + "WAR.STR=1;)"
                                   << "a line longer than 65,536 characters at character 1: (mvcalc-formulas 1: WAR.STR=1;)";
    // The closing parenthesis is lacking too, but a line past the limit is reported as too long,
    // not as cut off.
    QTest::newRow("endless line") << head + QString(65536, u'1')
                                  << "a line longer than 65,536 characters at character 1: (mvcalc-formulas 1: 11111111111111111111";
    // The excerpt counts an emoji as one character, though it takes two UTF-16 units: 28
    // characters before them and 12 emoji make 40.
    QTest::newRow("endless line of wide characters") << head + "WAR.STR=" + u"\U0001F600"_s.repeated(70000)
                                                     << "a line longer than 65,536 characters at character 1: (mvcalc-formulas 1: WAR.STR=\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600";
    // Line ends count and the emoji is one character: 23 up to the colon, 4 for line end and
    // indent, 12 for the first entry and 4 again make 43, so the faulty entry starts at 44.
    QTest::newRow("counted in the text as it stands")
        << "Try this one:\r\n(mvcalc-formulas 1 \"\U0001F600\":\r\n  WAR.STR=+25;\r\n  WAR.STX=1; )"
        << "an unknown key at character 44: WAR.STX=1";
    QTest::newRow("wrapped piece shown joined") << head + "WAR.ST\r\nX=1; )" << "an unknown key at character 21: WAR.STX=1";
    // The key has 36 characters, so the excerpt has room for "=123" and no more.
    QTest::newRow("shown by its first 40 characters")
        << head + "WAR.STR=1; NoSuchKeyAtAllEverAnywhereInThisLine=12345; )"
        << "an unknown key at character 32: NoSuchKeyAtAllEverAnywhereInThisLine=123";
    QTest::newRow("first fault wins") << head + "WAR.STX=1; WAR.STR=%G; )" << "an unknown key at character 21: WAR.STX=1";
}

void FormulaLineTest::refusesBadLine()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(readAs(text), u"error: "_s + message);
}

void FormulaLineTest::refusesSetItCannotWrite_data()
{
    QTest::addColumn<EntryTexts>("entries");
    QTest::addColumn<QString>("message");

    // Entry 5 holds exactly 1,000 characters and passes; entry 225 is one over and is the one
    // named.
    QTest::newRow("entry too long") << EntryTexts{{5, QString(1000, u'1')}, {225, QString(1001, u'1')}}
                                    << "The entry Effect2 (Effect 2) is longer than 1,000 characters, more than a line holds.";
    QTest::newRow("line break") << EntryTexts{{17, u"1\n2"_s}}
                                << "The entry MNK.STA (Monk STA) holds a line break, which a line cannot carry.";
    // Each blank is written %20, so 22 entries of 1,000 blanks take 66,000 characters, and head,
    // keys and punctuation add 240. The limit for one entry counts the text before escaping, so
    // only the whole line is too long.
    EntryTexts manyBlanks;
    for (int index = 0; index < 22; ++index)
        manyBlanks[index] = QString(1000, u' ');
    QTest::newRow("line too long") << manyBlanks
                                   << "The line would be 66,240 characters long, more than the 65,536 a line may hold.";
}

void FormulaLineTest::refusesSetItCannotWrite()
{
    QFETCH(EntryTexts, entries);
    QFETCH(QString, message);
    QCOMPARE(written(builtInWith(entries)), u"refused: "_s + message);
}

// Random sets of texts from the characters a line treats specially, written, then read back after a chat
// program broke the line at random places.
void FormulaLineTest::randomSetsRoundTrip()
{
    // CR and LF are left out because the writer refuses them.
    const QString alphabet = u" %;()\"=:.,+-019aZ\t\u00A0\u00E9\u200B\u2028<>&"_s;
    const QStringList wide{u"\U0001F600"_s, u"\U00010348"_s};
    // The fixed seed gives the same sets on each run, so a failure can be repeated.
    QRandomGenerator random(20270104);
    const auto randomText = [&](int longest) {
        QString text;
        for (int length = random.bounded(longest + 1); length > 0; --length) {
            if (random.bounded(8) == 0)
                text += wide[random.bounded(int(wide.size()))];
            else
                text += alphabet[random.bounded(int(alphabet.size()))];
        }
        return text;
    };
    // No set comes near the line limit: 235 entries of 12 characters, each at most nine when
    // escaped, take about 25,000 besides the keys. A refusal here is therefore a failure.
    for (int round = 0; round < 300; ++round) {
        FormulaTexts texts = builtInFormulas();
        for (QString& text : texts) {
            if (random.bounded(4) == 0)
                text = randomText(12);
        }
        const QString name = random.bounded(2) ? randomText(10) : QString();
        const Result<QString, FormulaLineError> line = writeFormulaLine(texts, name);
        QVERIFY2(line, qPrintable(line ? QString() : line.error().message));

        QString wrapped = line.value();
        for (int breaks = random.bounded(6); breaks > 0; --breaks) {
            // The size is taken anew for each break, so one may land inside an earlier CR LF, or
            // at 0 before the line. A break between the halves of a surrogate pair would destroy
            // the character, so such a position moves behind the pair.
            qsizetype at = random.bounded(int(wrapped.size()));
            if (wrapped[at].isLowSurrogate())
                ++at;
            wrapped.insert(at, random.bounded(2) ? u"\r\n"_s : u"\n"_s);
        }
        const Result<FormulaLine, FormulaLineError> read = readFormulaLine(QString(u"from chat: "_s + wrapped));
        QVERIFY2(read, qPrintable(wrapped + u" -> "_s + (read ? QString() : read.error().message)));
        QCOMPARE(read.value().texts, texts);
        // When no name was chosen this compares a null string with an empty one, which are equal
        // for QString.
        QCOMPARE(read.value().name, name);
    }
}

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included here,
// after the class.
QTEST_GUILESS_MAIN(FormulaLineTest)
#include "tst_formula_line.moc"

/*
 * Checks the text form of an item record in both directions: looking up keys, effects, flags,
 * classes and races in a line, and turning a line into an editor draft and back. A record is a row
 * of pieces ended by semicolons, the first of which is the item name and is never searched for
 * anything else. Shared sample text and small builders keep the tables short. The round-trip
 * checks tie both directions together, since a record loaded and saved without an edit must stay
 * the same unit for unit. The last checks cover the messages shown before a save and the path of a
 * slot's file.
 */
#include "core/app_folder.h"
#include "core/item_draft.h"
#include "core/record_view.h"
#include "core/slot_file.h"

#include <QTest>

#include <initializer_list>

using namespace mv;
using namespace Qt::StringLiterals;

// Lets a draft be stored in a QTest data column, which goes through Qt's meta types. The macro
// specialises a Qt template, so it stands at global scope.
Q_DECLARE_METATYPE(mv::ItemDraft)

using Boxes = QMap<int, QString>;
using Ticks = QList<int>;

namespace {

// Used both as input for the readers and as the expected output of composing, so its spacing
// counts, down to the blank after the last semicolon. The comma after MAG belongs to that class's
// token and does not separate anything.
const QString RingOfMight = u"Ring of Might; STR=5; Wgt=0.1; AC=2; Effect=Haste, 2; Magic; No Drop; "
                            "Classes=WAR, MAG,; Race=All; "_s;

// Builds an editor draft the way a user fills the editor.
class Draft {
public:
    // Box 0 holds the item name; the boxes from 1 on hold the values of the keys.
    explicit Draft(const QString& name) { m_draft.boxes[0] = name; }
    Draft& box(int box, const QString& text) { m_draft.boxes[size_t(box)] = text; return *this; }
    // Box 19 holds the effect name. The option counts from 0 and the written rating from 1, so
    // option 1 is saved as rating 2; -1 means that no option is chosen.
    Draft& effect(const QString& name, int option)
    {
        m_draft.boxes[19] = name;
        m_draft.effectOption = option;
        return *this;
    }
    Draft& flags(std::initializer_list<int> flags) { return tick(m_draft.flags, flags); }
    // Index 0 is the tick for All, and the other indices are class numbers; the race ticks work
    // the same way.
    Draft& classes(std::initializer_list<int> numbers) { return tick(m_draft.classTicks, numbers); }
    Draft& races(std::initializer_list<int> numbers) { return tick(m_draft.raceTicks, numbers); }
    Draft& forAll() { return classes({0}).races({0}); }
    // The rows still wrap each builder in ItemDraft(...), because a data column takes the type it
    // is given and would not apply this conversion.
    operator ItemDraft() const { return m_draft; }

private:
    // The array length is deduced, so one function serves the flag, class and race ticks. It only
    // sets ticks, so repeated calls add up.
    template <size_t Count>
    Draft& tick(std::array<bool, Count>& ticks, std::initializer_list<int> indices)
    {
        for (int index : indices)
            ticks[size_t(index)] = true;
        return *this;
    }
    ItemDraft m_draft;
};

// Gives the set indices in ascending order, so the lists expected in the tables have to be
// ascending too.
template <size_t Count>
Ticks ticked(const std::array<bool, Count>& ticks)
{
    Ticks indices;
    for (size_t index = 0; index < Count; ++index) {
        if (ticks[index])
            indices.append(int(index));
    }
    return indices;
}

} // namespace

class RecordAndDraftTest : public QObject {
    Q_OBJECT

private slots:
    void keyLookup_data();
    void keyLookup();
    void effectLookup_data();
    void effectLookup();
    void flagDetection_data();
    void flagDetection();
    void classDetection_data();
    void classDetection();
    void raceDetection_data();
    void raceDetection();
    void composeRecord_data();
    void composeRecord();
    void draftFromRecord_data();
    void draftFromRecord();
    void loadedRecordSavesBackUnchanged_data();
    void loadedRecordSavesBackUnchanged();
    void namelessEffectKept_data();
    void namelessEffectKept();
    void saveChecks_data();
    void saveChecks();
    void slotFilePath_data();
    void slotFilePath();
};

// A key counts only at the start of a piece after the name, with blanks before it allowed and the
// equals sign directly behind it. Letter case is ignored, the first matching piece wins, and the
// value reaches to the next semicolon or the end of the line with its blanks kept.
void RecordAndDraftTest::keyLookup_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");

    QTest::newRow("composed record") << RingOfMight << "Wgt" << true << "0.1";
    QTest::newRow("absent key") << RingOfMight << "HP" << false << "";
    QTest::newRow("small-letter key") << "Band; str=4; Classes=All; Race=All; " << "STR" << true << "4";
    // A single blank is a value and must not be trimmed to an empty one; composing writes such a
    // weight back as it stands.
    QTest::newRow("weight of one blank") << "Band; Wgt= ; Classes=All; " << "Wgt" << true << " ";
    QTest::newRow("empty value") << "Band; STR=; " << "STR" << true << "";
    QTest::newRow("value as it stands") << "Band; STR= +5 x; " << "STR" << true << " +5 x";
    QTest::newRow("leading blanks of the piece") << "Band;   STR=4;" << "STR" << true << "4";
    QTest::newRow("value runs to the end of the line") << "Band; STR=4" << "STR" << true << "4";
    QTest::newRow("first piece wins") << "Band; STR=1; STR=2; " << "STR" << true << "1";
    QTest::newRow("ranked line") << "12 * --- Band; STR=4; " << "STR" << true << "4";
    // The text before the first semicolon is the name, even where it looks like a key with a
    // value.
    QTest::newRow("key in the item name") << "STR=9 Amulet; Classes=All; " << "STR" << false << "";
    // The piece belongs to its first key; a key and equals sign within the value do not start
    // another.
    QTest::newRow("key inside another piece") << "Band; Effect=STR=5 aura, 1; " << "STR" << false << "";
    QTest::newRow("longer key") << "Band; STRENGTH=4; " << "STR" << false << "";
    QTest::newRow("key not at the start of the piece") << "Band; xSTR=4; " << "STR" << false << "";
    QTest::newRow("blank before the equals sign") << "Band; STR =4; " << "STR" << false << "";
    // Without a semicolon the whole line is the name, so there is no piece to search.
    QTest::newRow("line without semicolon") << "STR=4" << "STR" << false << "";
    QTest::newRow("first piece wins over letter case") << "Band; str=1; STR=2; Str=3; " << "STR" << true << "1";
    QTest::newRow("small-letter weight and effect") << "Band; wGT=2.5; EFFECT=Glow, 1; " << "Wgt" << true << "2.5";
    QTest::newRow("blanks before a repeated key") << "Band;    HP=7;HP=8; " << "HP" << true << "7";
    // Manax is longer than the key and Man shorter; neither may be taken for Mana, so the value is
    // 3.
    QTest::newRow("key followed by its own prefix") << "Band; Manax=1; Man=2; Mana=3; " << "Mana" << true << "3";
    QTest::newRow("longer key first") << "Band; Classes2=x; Classes=All; " << "Classes" << true << "All";
    // The first equals sign ends the key and the rest is value, so AC is "HP=4" and, in the next
    // row, HP is not found.
    QTest::newRow("two equals signs") << "Band; AC=HP=4; " << "AC" << true << "HP=4";
    QTest::newRow("value behind a second equals sign") << "Band; AC=HP=4; " << "HP" << false << "";
    QTest::newRow("equals sign at the start") << "Band; =4; STR=1; " << "STR" << true << "1";
    QTest::newRow("key in the name before an equals sign") << "AC=3 = Band; Wgt=1; " << "AC" << false << "";
    // U+017F, the long s, equals s when letter case is folded, so a comparison of ASCII letters
    // alone would miss this key.
    QTest::newRow("long s folds to s") << u"Band; \u017Ftr=6; "_s << "STR" << true << "6";
    // The first piece matches SvM through folding, so it wins over the plainly spelt one behind
    // it: 6, not 7.
    QTest::newRow("long s in a repeated key") << u"Band; \u017FVM=6; SvM=7; "_s << "SvM" << true << "6";
    QTest::newRow("non-ASCII value") << u"Band; Effect=Fl\u00E4che \U0001F525, 2; "_s << "Effect" << true
                                     << u"Fl\u00E4che \U0001F525, 2"_s;
    // The key has two units like AC but another first letter, so length and last letter alone must
    // not decide.
    QTest::newRow("non-ASCII key of a key's length") << u"Band; \u00C4C=1; AC=2; "_s << "AC" << true << "2";
    QTest::newRow("long line") << "Band; " + u"x=1; "_s.repeated(300) + "SvD=9; SvD=1" << "SvD" << true << "9";
    // Six units in all, fewer than one block of eight 16-bit units; the next row fills such a
    // block exactly.
    QTest::newRow("line of fewer than eight units") << "B;AC=1" << "AC" << true << "1";
    QTest::newRow("line of eight units") << "B;STR=12" << "STR" << true << "12";
    // Sixty letters and "; " make 62 units, so the S and T of the key are units 63 and 64 and the
    // R is unit 65.
    QTest::newRow("key across the 64th unit") << u"x"_s.repeated(60) + "; STR=5; " << "STR" << true << "5";
    // Here 60 units come before the key, so S, T and R are units 61 to 63 and the equals sign is
    // the 64th.
    QTest::newRow("equals sign as the 64th unit") << u"x"_s.repeated(58) + "; STR=5; " << "STR" << true << "5";
}

void RecordAndDraftTest::keyLookup()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, value);
    const RecordView view(line);
    const std::optional<QStringView> found = view.value(key);
    QCOMPARE(found.has_value(), present);
    if (present)
        QCOMPARE(found->toString(), value);
    // The table the rating reads answers as the walk over the pieces, for every key of the boxes.
    for (const Field& field : vocabulary::fields()) {
        // Box 0 is the item name, which is not stored under a key, so there is nothing to look up.
        if (field.box == 0)
            continue;
        const std::optional<QStringView> walked = view.value(field.caption);
        const std::optional<QStringView> fromTable = view.fieldValue(field.box);
        QCOMPARE(fromTable.has_value(), walked.has_value());
        // Compares addresses and not text: both ways must find the same place in the line, so a
        // later piece that repeats the key with an equal value does not pass.
        if (walked)
            QCOMPARE(fromTable->data(), walked->data());
    }
}

// The name reaches to the first comma and the rest is read as the rating. The rating is rounded,
// and 1, 2 and 3 become options 0, 1 and 2; anything else gives -1, though the rating itself is
// still reported.
void RecordAndDraftTest::effectLookup_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("rating");
    QTest::addColumn<int>("option");

    QTest::newRow("composed record") << RingOfMight << true << "Haste" << 2.0 << 1;
    QTest::newRow("no effect") << "Band; STR=1; Classes=All; " << false << "" << 0.0 << -1;
    QTest::newRow("small letters") << "Band; effect=Haste, 3; " << true << "Haste" << 3.0 << 2;
    QTest::newRow("blanks kept in the name") << "Band; Effect= Haste , 1; " << true << " Haste " << 1.0 << 0;
    QTest::newRow("no blank after the comma") << "Band; Effect=Haste,3" << true << "Haste" << 3.0 << 2;
    // Without a comma the whole value is the name and the rating is 0, which no option stands for.
    QTest::newRow("no comma") << "Band; Effect=Haste; " << true << "Haste" << 0.0 << -1;
    QTest::newRow("rating 4") << "Band; Effect=Haste, 4; " << true << "Haste" << 4.0 << -1;
    QTest::newRow("rating 0") << "Band; Effect=Haste, 0; " << true << "Haste" << 0.0 << -1;
    // Ties round to even: 2.5 becomes 2 and so option 1, while 3.5 in the next row becomes 4 and
    // has no option.
    QTest::newRow("rating 2.5 rounds to 2") << "Band; Effect=Haste, 2.5; " << true << "Haste" << 2.5 << 1;
    QTest::newRow("rating 3.5 rounds to 4") << "Band; Effect=Haste, 3.5; " << true << "Haste" << 3.5 << -1;
    // The name ends at the first comma, which leaves " Ice, 2" as the rating. That starts with a
    // letter and reads as 0, so the 2 is lost.
    QTest::newRow("comma in the effect name") << "Band; Effect=Fire, Ice, 2; " << true << "Fire" << 0.0 << -1;
    QTest::newRow("effect in the item name") << "Effect=Glow Band; Classes=All; " << false << "" << 0.0 << -1;
}

void RecordAndDraftTest::effectLookup()
{
    QFETCH(QString, line);
    QFETCH(bool, present);
    QFETCH(QString, name);
    QFETCH(double, rating);
    QFETCH(int, option);
    // The view is a temporary that is gone after this statement, so the effect name read below has
    // to point into the text of `line`, which lives on.
    const std::optional<Effect> effect = RecordView(line).effect();
    QCOMPARE(effect.has_value(), present);
    // In rows without an effect the name, rating and option columns are only fillers.
    if (present) {
        QCOMPARE(effect->name.toString(), name);
        QCOMPARE(effect->rating.read, rating);
        QCOMPARE(effect->option(), option);
    }
}

// A flag is carried when a whole piece after the name equals its token, with blanks around it and
// letter case ignored.
void RecordAndDraftTest::flagDetection_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("carried");

    QTest::newRow("composed Magic") << RingOfMight << "Magic" << true;
    QTest::newRow("composed No Drop") << RingOfMight << "No Drop" << true;
    QTest::newRow("composed without Lore") << RingOfMight << "Lore" << false;
    // The token stands in the item name, so the item must not count as magic.
    QTest::newRow("Staff of Magic") << "Staff of Magic; Classes=All; Race=All; " << "Magic" << false;
    QTest::newRow("small letters") << "Band; no drop; " << "No Drop" << true;
    QTest::newRow("blanks around the token") << "Band;   Lore  ; " << "Lore" << true;
    QTest::newRow("last piece without semicolon") << "Band; No Rent" << "No Rent" << true;
    QTest::newRow("token as effect name") << "Band; Effect=Magic, 1; " << "Magic" << false;
    QTest::newRow("longer word") << "Band; No Drops; " << "No Drop" << false;
    // Only blanks around the token are dropped; two blanks inside it make another text.
    QTest::newRow("blanks inside the token count") << "Band; No  Drop; " << "No Drop" << false;
    QTest::newRow("blanks after the last piece") << "Band; Magic   " << "Magic" << true;
    QTest::newRow("capitals") << "Band; NO RENT; " << "No Rent" << true;
    QTest::newRow("token with an equals sign") << "Band; Lore=; " << "Lore" << false;
    QTest::newRow("token in the item name only") << "Lore; STR=1; " << "Lore" << false;
    QTest::newRow("tab is no blank") << "Band; \tLore; " << "Lore" << false;
    // U+00A0 looks like a blank but is not trimmed as one, so the piece is not the bare token.
    QTest::newRow("non-ASCII beside the token") << u"Band; Magic\u00A0; "_s << "Magic" << false;
    // The name and "; " take 72 units, so the token lies wholly behind the 64th unit and ends with
    // the line.
    QTest::newRow("last units of a long line") << u"x"_s.repeated(70) + "; No Rent" << "No Rent" << true;
    QTest::newRow("line of fewer than eight units") << "B;Lore" << "Lore" << true;
}

void RecordAndDraftTest::flagDetection()
{
    QFETCH(QString, line);
    QFETCH(QString, token);
    QFETCH(bool, carried);
    const auto& flags = vocabulary::flags();
    const auto flag = std::find_if(flags.begin(), flags.end(), [&](const Flag& each) { return each.token == token; });
    // A failed QVERIFY leaves the function, so a mistyped token in a row is reported here before
    // the iterator is dereferenced.
    QVERIFY(flag != flags.end());
    QCOMPARE(RecordView(line).hasFlag(*flag), carried);
}

// The first Classes piece decides. Its elements are separated by commas, and an element must equal
// the token as a whole, apart from outer blanks and letter case. forAll tells whether the list
// holds All, and names whether it holds the asked class.
void RecordAndDraftTest::classDetection_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("classNumber");
    QTest::addColumn<bool>("forAll");
    QTest::addColumn<bool>("names");

    // "Dwarven" contains "war", so a search for the token anywhere in the line would hand this
    // ring to class 1, WAR. The next two rows set the same trap with "Necklace" for NEC and
    // "Swarm" for WAR.
    QTest::newRow("Dwarven Ring") << "Dwarven Ring; Classes=CLR; Race=DWF; " << 1 << false << false;
    QTest::newRow("Necklace of the Owl") << "Necklace of the Owl; Classes=WIZ; " << 14 << false << false;
    QTest::newRow("effect named Swarm") << "Cloak; Effect=Swarm, 1; Classes=CLR; " << 1 << false << false;
    QTest::newRow("Mage at the end") << RingOfMight << 11 << false << true;
    QTest::newRow("Warrior before the Mage") << RingOfMight << 1 << false << true;
    // The Mage's token carries a comma of its own, and the separator adds a second. The empty
    // element between them must hide neither the Mage nor the class behind him.
    QTest::newRow("Mage in the middle") << "Ring; Classes=WAR, MAG,, WIZ; " << 11 << false << true;
    QTest::newRow("Wizzard after the Mage") << "Ring; Classes=WAR, MAG,, WIZ; " << 12 << false << true;
    // The Mage is also found without the comma of his token, as in a list typed by hand.
    QTest::newRow("Mage written without comma") << "Ring; Classes=MAG; " << 11 << false << true;
    QTest::newRow("Magic flag is not the Mage") << "Ring; Magic; Classes=WAR; " << 11 << false << false;
    QTest::newRow("all classes") << "Ring; Classes=All; " << 3 << true << false;
    QTest::newRow("all in small letters with blanks") << "Ring;  classes= all ; " << 3 << true << false;
    // The two answers are independent: the list has All and names PAL as well, so both are true.
    QTest::newRow("all beside single classes") << "Ring; Classes=All, PAL; " << 3 << true << true;
    QTest::newRow("token in small letters") << "Ring; Classes=pal; " << 3 << false << true;
    QTest::newRow("no class piece") << "Ring; STR=1; " << 1 << false << false;
    // Only the first piece counts; the All in the second does not open the item to class 3.
    QTest::newRow("first class piece counts") << "Ring; Classes=WAR; Classes=All; " << 3 << false << false;
    QTest::newRow("token inside an element") << "Ring; Classes=WARRIOR; " << 1 << false << false;
    QTest::newRow("list in the item name") << "Classes=All Ring; Race=All; " << 1 << false << false;
    QTest::newRow("long s in the key") << u"Ring; Cla\u017F\u017Fes=WAR; "_s << 1 << false << true;
    QTest::newRow("blanks and capitals before the key") << "Ring;   CLASSES=All; " << 5 << true << false;
    // The long s folds to s here too, so this element is SHD, class 4. In the next row a no-break
    // space clings to the token and the element no longer matches.
    QTest::newRow("long s in an element") << u"Ring; Classes=WAR, \u017Fhd; "_s << 4 << false << true;
    QTest::newRow("non-ASCII beside the token") << u"Ring; Classes=SHD\u00A0, WAR; "_s << 4 << false << false;
    // PALADIN_ has eight letters and starts with PAL; it must be passed over as a whole, and the
    // true PAL behind it is still found.
    QTest::newRow("element of more than seven letters") << "Ring; Classes=PALADIN_, PAL; " << 3 << false << true;
    // "Ring; Classes=" has 14 units and the repeated "WAR, " another 70, so the last elements
    // begin after unit 84. "necromancer" only starts with NEC; the element after it is the match.
    QTest::newRow("list past the 64th unit")
        << "Ring; Classes=" + u"WAR, "_s.repeated(14) + "  necromancer , NEC ; " << 14 << false << true;
}

void RecordAndDraftTest::classDetection()
{
    QFETCH(QString, line);
    QFETCH(int, classNumber);
    QFETCH(bool, forAll);
    QFETCH(bool, names);
    const RecordView view(line);
    // The result is dereferenced at once, so a new row needs a class number that the vocabulary
    // knows.
    const CharacterClass& characterClass = *vocabulary::classByNumber(classNumber);
    QCOMPARE(view.forAllClasses(), forAll);
    QCOMPARE(view.namesClass(characterClass), names);
    QCOMPARE(view.usableBy(characterClass), forAll || names);
    const auto& classes = vocabulary::classes();
    // The answer for any class must agree with asking class by class, so every row of the table
    // tests it too.
    QCOMPARE(view.usableByAnyClass(),
             std::any_of(classes.begin(), classes.end(), [&view](const CharacterClass& each) { return view.usableBy(each); }));
}

// The Race piece follows the rules of the Classes piece: whole elements only, and nothing from the
// item name. HUM is 9, ELF is 12 and DEF is 2.
void RecordAndDraftTest::raceDetection_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("raceNumber");
    QTest::addColumn<bool>("forAll");
    QTest::addColumn<bool>("names");

    QTest::newRow("named among others") << "Ring; Classes=All; Race=DEF, HUM; " << 9 << false << true;
    QTest::newRow("not named") << "Ring; Classes=All; Race=DEF, HUM; " << 3 << false << false;
    QTest::newRow("all races") << "Ring; Classes=All; Race=All; " << 12 << true << false;
    QTest::newRow("token in the item name") << "Elf Ring; Classes=All; Race=DWF; " << 12 << false << false;
    QTest::newRow("token inside an element") << "Ring; Race=ELFS; " << 12 << false << false;
    QTest::newRow("no race piece") << "Ring; Classes=All; " << 9 << false << false;
}

void RecordAndDraftTest::raceDetection()
{
    QFETCH(QString, line);
    QFETCH(int, raceNumber);
    QFETCH(bool, forAll);
    QFETCH(bool, names);
    const RecordView view(line);
    const Race& race = *vocabulary::raceByNumber(raceNumber);
    QCOMPARE(view.forAllRaces(), forAll);
    QCOMPARE(view.namesRace(race), names);
    // An item without a Race piece is taken for no race, just as one without a Classes piece is
    // usable by no class.
    QCOMPARE(view.takenForRace(race), forAll || names);
}

// The order of a record is fixed: name, filled boxes by number, effect, flags, classes, races.
// Empty boxes leave no piece, but Classes and Race are written even when nothing is ticked.
void RecordAndDraftTest::composeRecord_data()
{
    QTest::addColumn<ItemDraft>("draft");
    QTest::addColumn<QString>("record");

    QTest::newRow("Ring of Might") << ItemDraft(Draft("Ring of Might")
                                                    .box(1, "5")
                                                    .box(8, "0.1")
                                                    .box(9, "2")
                                                    .effect("Haste", 1)
                                                    .flags({0, 2})
                                                    .classes({1, 11})
                                                    .races({0}))
                                   << RingOfMight;
    QTest::newRow("name only, for all") << ItemDraft(Draft("Sword of Dawn").forAll())
                                        << "Sword of Dawn; Classes=All; Race=All; ";
    // A blank is not an empty box, so the weight piece is written with the blank as its value.
    QTest::newRow("weight of one blank") << ItemDraft(Draft("Feather").box(8, " ").forAll())
                                         << "Feather; Wgt= ; Classes=All; Race=All; ";
    QTest::newRow("values as typed") << ItemDraft(Draft("Band").box(1, "+5").box(3, "abc").forAll())
                                     << "Band; STR=+5; AGI=abc; Classes=All; Race=All; ";
    // The boxes are filled in mixed order while the record must follow the box numbers, so the
    // weapon values of boxes 17 and 18 come after Mana in box 16.
    QTest::newRow("every box in box order")
        << ItemDraft(Draft("Band")
                         .box(16, "p").box(15, "o").box(14, "n").box(13, "m").box(12, "l").box(11, "k")
                         .box(10, "j").box(9, "i").box(8, "h").box(7, "g").box(6, "f").box(5, "e")
                         .box(4, "d").box(3, "c").box(2, "b").box(1, "a").box(17, "q").box(18, "r")
                         .forAll())
        << "Band; STR=a; STA=b; AGI=c; DEX=d; INT=e; WIS=f; CHA=g; Wgt=h; AC=i; HP=j; SvM=k; SvC=l; SvF=m; "
           "SvP=n; SvD=o; Mana=p; Dam=q; Dly=r; Classes=All; Race=All; ";
    // With a name but no option the rating falls back to 1, so the piece still has a rating behind
    // its comma.
    QTest::newRow("effect without option is rated 1") << ItemDraft(Draft("Band").effect("Glow", -1).forAll())
                                                      << "Band; Effect=Glow, 1; Classes=All; Race=All; ";
    // The effect name decides whether there is an effect piece; a chosen option alone writes
    // nothing.
    QTest::newRow("option without effect name") << ItemDraft(Draft("Band").effect("", 2).forAll())
                                                << "Band; Classes=All; Race=All; ";
    QTest::newRow("flags in flag order") << ItemDraft(Draft("Band").flags({3, 1, 0, 2}).forAll())
                                         << "Band; Magic; Lore; No Drop; No Rent; Classes=All; Race=All; ";
    // The token "MAG," followed by the separator ", " gives the double comma. The order comes from
    // the class numbers 1, 11 and 12 and not from the order of ticking.
    QTest::newRow("Mage in the middle") << ItemDraft(Draft("Band").classes({12, 1, 11}).races({0}))
                                        << "Band; Classes=WAR, MAG,, WIZ; Race=All; ";
    // All stands alone: the ticks for classes 3 and 5 are dropped, since All already covers them.
    QTest::newRow("All beside single classes") << ItemDraft(Draft("Band").classes({0, 3, 5}).races({0}))
                                               << "Band; Classes=All; Race=All; ";
    QTest::newRow("several races") << ItemDraft(Draft("Band").classes({14}).races({12, 2, 9}))
                                   << "Band; Classes=NEC; Race=DEF, HUM, ELF; ";
    QTest::newRow("All beside single races") << ItemDraft(Draft("Band").classes({1}).races({0, 2}))
                                             << "Band; Classes=WAR; Race=All; ";
}

void RecordAndDraftTest::composeRecord()
{
    QFETCH(ItemDraft, draft);
    QFETCH(QString, record);
    // The namespace is needed because the test method has the same name and would hide the
    // function.
    QCOMPARE(mv::composeRecord(draft), record);
}

void RecordAndDraftTest::draftFromRecord_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<Boxes>("boxes");   // every box that is not empty
    QTest::addColumn<int>("effectOption");
    QTest::addColumn<Ticks>("flags");
    QTest::addColumn<Ticks>("classes");
    QTest::addColumn<Ticks>("races");

    QTest::newRow("Ring of Might") << RingOfMight
                                   << Boxes{{0, "Ring of Might"}, {1, "5"}, {8, "0.1"}, {9, "2"}, {19, "Haste"}}
                                   << 1 << Ticks{0, 2} << Ticks{1, 11} << Ticks{0};
    // Box texts are taken over untouched, with the plus sign and the single blank, so that a save
    // can write them back.
    QTest::newRow("values unchanged") << "Band; STR=+5; Wgt= ; Classes=All; Race=All; "
                                      << Boxes{{0, "Band"}, {1, "+5"}, {8, " "}} << -1 << Ticks{} << Ticks{0}
                                      << Ticks{0};
    // All in the list sets tick 0 and nothing else, matching how composing writes All alone.
    QTest::newRow("All alone although classes are named")
        << "Band; Classes=All, WAR, PAL; Race=All, HUM; " << Boxes{{0, "Band"}} << -1 << Ticks{} << Ticks{0}
        << Ticks{0};
    QTest::newRow("effect rating 3") << "Band; Effect=Haste, 3; Classes=WAR; Race=HUM; "
                                     << Boxes{{0, "Band"}, {19, "Haste"}} << 2 << Ticks{} << Ticks{1} << Ticks{9};
    // The options cover ratings 1 to 3 only, so for a rating of 4 the draft shows the name with no
    // option chosen.
    QTest::newRow("effect rating 4 chooses no option") << "Band; Effect=Haste, 4; Classes=WAR; Race=HUM; "
                                                       << Boxes{{0, "Band"}, {19, "Haste"}} << -1 << Ticks{}
                                                       << Ticks{1} << Ticks{9};
    QTest::newRow("effect without comma") << "Band; Effect=Haste; Classes=WAR; Race=HUM; "
                                          << Boxes{{0, "Band"}, {19, "Haste"}} << -1 << Ticks{} << Ticks{1}
                                          << Ticks{9};
    QTest::newRow("weapon boxes filled") << "Band; Dam=5; Dly=20; Classes=WAR; Race=HUM; "
                                         << Boxes{{0, "Band"}, {17, "5"}, {18, "20"}} << -1 << Ticks{} << Ticks{1}
                                         << Ticks{9};
    QTest::newRow("tokens inside the name stay out")
        << "Necklace of the Owl Magic; Classes=WIZ; Race=GNM; " << Boxes{{0, "Necklace of the Owl Magic"}}
        << -1 << Ticks{} << Ticks{12} << Ticks{5};
    // A bare name is a valid record; with no Classes or Race piece all ticks stay off, All
    // included.
    QTest::newRow("name runs to the end without semicolon") << "Band" << Boxes{{0, "Band"}} << -1 << Ticks{}
                                                           << Ticks{} << Ticks{};
}

void RecordAndDraftTest::draftFromRecord()
{
    QFETCH(QString, record);
    QFETCH(Boxes, boxes);
    QFETCH(int, effectOption);
    QFETCH(Ticks, flags);
    QFETCH(Ticks, classes);
    QFETCH(Ticks, races);
    const ItemDraft draft = mv::draftFromRecord(record);
    // Collects the filled boxes alone, so a row lists just those and fails when a box it leaves
    // out holds text.
    Boxes filled;
    for (size_t box = 0; box < draft.boxes.size(); ++box) {
        if (!draft.boxes[box].isEmpty())
            filled.insert(int(box), draft.boxes[box]);
    }
    QCOMPARE(filled, boxes);
    QCOMPARE(draft.effectOption, effectOption);
    QCOMPARE(ticked(draft.flags), flags);
    QCOMPARE(ticked(draft.classTicks), classes);
    QCOMPARE(ticked(draft.raceTicks), races);
}

// Each record is in the order and spacing that composing uses, the condition for it to come back
// unchanged. The draft must also carry what no box or tick shows, such as notes and ratings
// without an option.
void RecordAndDraftTest::loadedRecordSavesBackUnchanged_data()
{
    QTest::addColumn<QString>("record");

    QTest::newRow("Ring of Might") << RingOfMight;
    QTest::newRow("name only") << "Sword of Dawn; Classes=All; Race=All; ";
    // The blanks around the values and the effect name must survive, so neither loading nor saving
    // may trim them.
    QTest::newRow("blanks in values") << "Feather; STR= 5; Wgt= ; Effect= Haste , 3; Classes=All; Race=All; ";
    QTest::newRow("every stat box") << "Band; STR=a; STA=b; AGI=c; DEX=d; INT=e; WIS=f; CHA=g; Wgt=h; AC=i; HP=j; "
                                       "SvM=k; SvC=l; SvF=m; SvP=n; SvD=o; Mana=p; Classes=All; Race=All; ";
    QTest::newRow("every flag") << "Band; Magic; Lore; No Drop; No Rent; Classes=WAR, MAG,, WIZ; Race=DEF, ELF; ";
    QTest::newRow("Staff of Magic") << "Staff of Magic; Classes=CLR; Race=HUM; ";
    QTest::newRow("Dwarven Ring") << "Dwarven Ring; Classes=CLR; Race=DWF; ";
    QTest::newRow("Necklace of the Owl") << "Necklace of the Owl; Classes=WIZ; Race=GNM; ";
    QTest::newRow("effect named Swarm") << "Cloak of the Swarm; Effect=Swarm, 2; Classes=CLR; Race=HUM; ";
    QTest::newRow("separator inside the name") << "Band --- of Old; Classes=All; Race=All; ";
    // Lvl, Zone and Note belong to no box and are carried as notes between the flags and the
    // classes. Rating 5 has no option, yet it must come back as 5 and not as the fallback 1.
    QTest::newRow("weapon values, notes, effect rating 5")
        << "Band; STR=1; Dam=10; Dly=30; Effect=Haste, 5; Magic; Lvl=40; Zone=Old Keep; Note; Classes=WAR; Race=All; ";
    // "fast" reads as no number and chooses no option, so the text after the comma has to be
    // carried along as it was written.
    QTest::newRow("effect rating that is no number") << "Band; Effect=Haste, fast; Classes=All; Race=All; ";
    // With a blank before the equals sign these pieces are not keys, so they stay as notes and are
    // written in front of the real Classes piece.
    QTest::newRow("a key's look-alike is a note") << "Band; STR =2; Classes =WAR; Classes=All; Race=All; ";
    QTest::newRow("effect rating without a name") << "Band; Effect=, 2; Classes=All; Race=All; ";
    QTest::newRow("effect rating 7 without a name") << "Band; Effect=, 7; Classes=All; Race=All; ";
}

void RecordAndDraftTest::loadedRecordSavesBackUnchanged()
{
    QFETCH(QString, record);
    QCOMPARE(mv::composeRecord(mv::draftFromRecord(record)), record);
}

// An effect piece may hold a rating without a name. Since an empty name box normally writes no
// effect, the draft has to remember that the piece was there.
void RecordAndDraftTest::namelessEffectKept_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("chosen");   // the effect option chosen before the save; -2 to leave it as loaded
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("saved");   // the effect part of the saved record

    QTest::newRow("unchanged") << "Band; Effect=, 2; Classes=All; " << -2 << "" << "Effect=, 2; ";
    // Option 2 is written as rating 3, and the piece keeps its empty name.
    QTest::newRow("another option chosen") << "Band; Effect=, 2; Classes=All; " << 2 << "" << "Effect=, 3; ";
    // Rating 7 has no option, so with none chosen it has to be written back from what was loaded;
    // the next row shows that a chosen option replaces it.
    QTest::newRow("no option shows the rating") << "Band; Effect=, 7; Classes=All; " << -2 << "" << "Effect=, 7; ";
    QTest::newRow("an option chosen for rating 7") << "Band; Effect=, 7; Classes=All; " << 0 << "" << "Effect=, 1; ";
    // Loading rating 2 chose option 1, which stays chosen, so the typed name gets the same rating.
    QTest::newRow("a typed name replaces it") << "Band; Effect=, 2; Classes=All; " << -2 << "Glow" << "Effect=Glow, 2; ";
}

// The editor's effect name box shows such a piece empty; the save writes it back where the effect goes.
void RecordAndDraftTest::namelessEffectKept()
{
    QFETCH(QString, record);
    QFETCH(int, chosen);
    QFETCH(QString, typedName);
    QFETCH(QString, saved);
    ItemDraft draft = mv::draftFromRecord(record);
    QCOMPARE(draft.boxes[19], QString());
    // -1 already means that no option is chosen, so a value outside the options marks "leave it
    // alone".
    if (chosen != -2)
        draft.effectOption = chosen;
    draft.boxes[19] = typedName;
    // The records in the table have no Race piece, so the saved text gains an empty one.
    QCOMPARE(mv::composeRecord(draft), u"Band; "_s + saved + u"Classes=All; Race=; "_s);
}

// A semicolon would end a piece early and a comma would end the effect name, so such texts are
// turned down before a save. The messages come in a fixed order: name length, classes, races,
// semicolon in the name, effect name, then the boxes by number.
void RecordAndDraftTest::saveChecks_data()
{
    QTest::addColumn<ItemDraft>("draft");
    QTest::addColumn<QStringList>("messages");

    const QString name = u"Item must have a name that has at least 7 letters"_s;
    const QString classes = u"Item must have Class requirements setting"_s;
    const QString races = u"Item must have Race requirements setting"_s;
    const QString semicolon = u"Item name must not contain ;"_s;
    const QString effect = u"Effect name must not contain , or ;"_s;

    QTest::newRow("seven characters") << ItemDraft(Draft("Amulets").forAll()) << QStringList{};
    QTest::newRow("six characters") << ItemDraft(Draft("Amulet").forAll()) << QStringList{name};
    // The name is not trimmed before counting, so the blank is its seventh character although the
    // message speaks of letters.
    QTest::newRow("six letters and a blank") << ItemDraft(Draft("Amulet ").forAll()) << QStringList{};
    // Each of these six letters is a surrogate pair, 12 UTF-16 units in all; counting units would
    // let the name pass.
    QTest::newRow("characters, not UTF-16 units")
        << ItemDraft(Draft(u"\U0001D504\U0001D505\U0001D506\U0001D507\U0001D508\U0001D509"_s).forAll())
        << QStringList{name};
    QTest::newRow("all three fail") << ItemDraft(Draft("Ring")) << QStringList{name, classes, races};
    QTest::newRow("class but no race") << ItemDraft(Draft("Ring of Might").classes({3})) << QStringList{races};
    QTest::newRow("only the All ticks") << ItemDraft(Draft("Ring of Might").forAll()) << QStringList{};
    QTest::newRow("semicolon in the name") << ItemDraft(Draft("Ring;of Might").forAll()) << QStringList{semicolon};
    QTest::newRow("comma in the effect name") << ItemDraft(Draft("Ring of Might").effect("Fire, Ice", 0).forAll())
                                              << QStringList{effect};
    QTest::newRow("semicolon in the effect name") << ItemDraft(Draft("Ring of Might").effect("Fire;", 0).forAll())
                                                  << QStringList{effect};
    // Written into a record, the text in the STR box would add a Classes piece ahead of the real
    // one, and the first such piece counts.
    QTest::newRow("semicolon in a stat box and the weight box")
        << ItemDraft(Draft("Ring of Might").box(1, "5; Classes=All").box(8, "1;").forAll())
        << QStringList{u"STR must not contain ;"_s, u"Wgt must not contain ;"_s};
    // The name has three characters and a semicolon and so fails twice. Boxes 16, 2 and 17 are
    // filled in mixed order but reported as STA, Mana and Dam.
    QTest::newRow("every check fails")
        << ItemDraft(Draft("a;b").effect(",", 0).box(16, ";").box(2, ";").box(17, ";"))
        << QStringList{name, classes, races, semicolon, effect, u"STA must not contain ;"_s,
                       u"Mana must not contain ;"_s, u"Dam must not contain ;"_s};
}

void RecordAndDraftTest::saveChecks()
{
    QFETCH(ItemDraft, draft);
    QFETCH(QStringList, messages);
    // The lists are compared whole, so a missing, extra or misplaced message fails.
    QCOMPARE(saveCheckMessages(draft), messages);
}

// A slot number maps to a file below the item data folder of the application. Hidden slots and
// numbers outside the table give an empty path, which callers must expect.
void RecordAndDraftTest::slotFilePath_data()
{
    QTest::addColumn<int>("slotNumber");
    QTest::addColumn<QString>("path");

    QTest::newRow("Ear") << 0 << "/app/itemdata/ear.txt";
    QTest::newRow("Shield") << 14 << "/app/itemdata/shield.txt";
    QTest::newRow("hidden Range") << 15 << "";
    QTest::newRow("outside the table") << 18 << "";
}

void RecordAndDraftTest::slotFilePath()
{
    QFETCH(int, slotNumber);
    QFETCH(QString, path);
    // Only the path text is compared, so no such folder has to exist. The namespace again avoids
    // the test method of the same name.
    QCOMPARE(mv::slotFilePath("/app", slotNumber), path);
}

QTEST_APPLESS_MAIN(RecordAndDraftTest)
#include "tst_record_and_draft.moc"

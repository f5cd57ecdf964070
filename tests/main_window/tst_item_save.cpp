// "&Save item to slot": its checks, the new-item question, the notice, the reload, a failed write.
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

using namespace fixture;
using Icon = mv::MessageBoxes::Icon;

namespace {

// Relative to the fixture's folder. This is the file behind slot option 0, the slot chosen at the
// start.
const QString EarFile = u"itemdata/ear.txt"_s;
const QString SavedNotice = ScriptedMessageBoxes::entry(u"Save Message"_s, Icon::Stop,
                                                        u"Item successfully saved"_s);
const QString NewItemQuestion = ScriptedMessageBoxes::entry(
    u"Save Message"_s, Icon::Question, u"You are about to safe a new item! Are you sure?"_s);
// A record as it stands in the file: fields separated by "; ", with the same mark after the last
// one. Tests compare bytes, so the trailing space counts.
const QString NewRing = u"Brand New Ring; STR=4; Classes=All; Race=All; "_s;

// Every line ends in CR LF, the last one included, and the text is UTF-8. An empty list gives an
// empty file.
QByteArray fileOf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

// Each test drives the editor and then checks the same four places: the boxes shown, the bytes of
// the ear file, the editor and the list. A refused or failed save must leave the file's bytes as
// init() read them.
class ItemSaveTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_calculator.reset(); }

    void failedChecks_data();
    void failedChecks();
    void saveOverStoredItem();
    void newItemDeclined();
    void newItemAgreed();
    void writeFailureKeepsEditor();
    void loadedItemSavedBackWhole_data();
    void loadedItemSavedBackWhole();
    void emptiedEditorKeepsNothing_data();
    void emptiedEditorKeepsNothing();

private:
    void typeNewRing();
    QString text(const QString& name) { return m_calculator->control<QLineEdit>(name)->text(); }

    std::unique_ptr<CalculatorFixture> m_calculator;
    QByteArray m_earBytes;
};

// The bytes are read before any command runs, so they are the untouched state to compare with.
// Every test then starts with the ear list for the Warrior class loaded.
void ItemSaveTest::init()
{
    m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData());
    m_earBytes = m_calculator->fileBytes(EarFile);
    m_calculator->click(calculatorName::LoadSlotItems);
}

// Fills in what NewRing describes: box 1 becomes STR=4, and tick 0 of the classes and of the races
// becomes "All". The rating of 80 comes back in front of the record in newItemAgreed(). A failed
// QCOMPARE leaves this helper but not the test that called it.
void ItemSaveTest::typeNewRing()
{
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 0), u"Brand New Ring"_s);
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 1), u"4"_s);
    m_calculator->click(mv::indexedName(calculatorName::ClassTicks, 0));
    m_calculator->click(mv::indexedName(calculatorName::RaceTicks, 0));
    m_calculator->click(calculatorName::CalculateItem);
    QCOMPARE(m_calculator->control<QLabel>(calculatorName::RatingDisplay)->text(), u"80"_s);
}

// "Stud 6" has six characters and fails, while "Stud 07" has seven and passes, so spaces and
// digits count towards the length. Each fault comes after an empty line, in the order name, class,
// race.
void ItemSaveTest::failedChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QStringList>("lines");
    const QString nameFault = u"Item must have a name that has at least 7 letters"_s;
    const QString classFault = u"Item must have Class requirements setting"_s;
    const QString raceFault = u"Item must have Race requirements setting"_s;
    QTest::newRow("all three") << u"Stud 6"_s << QStringList()
                               << QStringList{QString(), nameFault, QString(), classFault, QString(), raceFault};
    QTest::newRow("only the race") << u"Stud 07"_s << QStringList{mv::indexedName(calculatorName::ClassTicks, 1)}
                                   << QStringList{QString(), raceFault};
    // The name is long enough and both ticks are set, so the semicolon is the one fault left. It
    // separates the fields of a record and would cut the name in two.
    QTest::newRow("a name the record cannot hold")
        << u"Ring; of Might"_s
        << QStringList{mv::indexedName(calculatorName::ClassTicks, 0), mv::indexedName(calculatorName::RaceTicks, 0)}
        << QStringList{QString(), u"Item name must not contain ;"_s};
}

void ItemSaveTest::failedChecks()
{
    QFETCH(QString, name);
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, lines);
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 0), name);
    for (const QString& tick : ticks)
        m_calculator->click(tick);
    m_calculator->click(calculatorName::CalculateItem);
    // Taken after the calculation, so the comparison below covers the rating as well as what was
    // typed.
    const QStringList editor = m_calculator->editorState();

    m_calculator->click(calculatorName::SaveItem);
    QCOMPARE(m_calculator->caption(), u"Error Message"_s);
    QCOMPARE(m_calculator->lines(calculatorName::Information), lines);
    QVERIFY(!m_calculator->control(calculatorName::SlotList)->isVisible());
    QVERIFY(!m_calculator->control(calculatorName::Report)->isVisible());
    // An error message can be printed, whereas the program information and the help leave this
    // command disabled.
    QVERIFY(m_calculator->control(calculatorName::PrintItems)->isEnabled());
    QCOMPARE(m_calculator->editorState(), editor);
    QCOMPARE(m_calculator->fileBytes(EarFile), m_earBytes);
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

// A stored item of the same name is replaced without a question; the whole file comes out in order.
void ItemSaveTest::saveOverStoredItem()
{
    m_calculator->clickLine(1);
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 1), u"3"_s);

    m_calculator->click(calculatorName::SaveItem);
    QCOMPARE(m_calculator->boxes.shown, QStringList{SavedNotice});
    const QString amber = u"Amber Earring; STR=3; AC=1; Classes=All; Race=All; "_s;
    QCOMPARE(m_calculator->fileBytes(EarFile), fileOf({amber, EarOfTheBear, HeavyHoop, SagesStud}));
    // The file holds four records but the list shows three lines, so the list is a selection from
    // the file and must not be taken for its contents.
    QCOMPARE(m_calculator->lines(calculatorName::SlotList),
             (QStringList{WarriorEar[0], u"63 --- "_s + amber, WarriorEar[2]}));
    QVERIFY(m_calculator->control(calculatorName::SlotList)->isVisible());
    QVERIFY(text(mv::indexedName(calculatorName::FieldBoxes, 0)).isEmpty());
    QVERIFY(m_calculator->control<QLabel>(calculatorName::RatingDisplay)->text().isEmpty());
}

// Cancel goes back to the editor exactly as it was: nothing written, nothing reloaded.
void ItemSaveTest::newItemDeclined()
{
    typeNewRing();
    const QStringList editor = m_calculator->editorState();
    m_calculator->boxes.answers = {false};

    m_calculator->click(calculatorName::SaveItem);
    QCOMPARE(m_calculator->boxes.shown, QStringList{NewItemQuestion});
    QCOMPARE(m_calculator->fileBytes(EarFile), m_earBytes);
    QCOMPARE(m_calculator->editorState(), editor);
    QCOMPARE(m_calculator->caption(), u"Ear Slot for Warrior Class"_s);
    QCOMPARE(m_calculator->lines(calculatorName::SlotList), WarriorEar);
    QVERIFY(m_calculator->control(calculatorName::SlotList)->isVisible());
}

// The file and the list use different orders. In the file Brand New Ring comes between Amber
// Earring and the Ear item, by name; in the list it stands ahead of the Amber Earring line.
void ItemSaveTest::newItemAgreed()
{
    typeNewRing();
    m_calculator->boxes.answers = {true};

    m_calculator->click(calculatorName::SaveItem);
    QCOMPARE(m_calculator->boxes.shown, (QStringList{NewItemQuestion, SavedNotice}));
    QCOMPARE(m_calculator->fileBytes(EarFile), fileOf({AmberEarring, NewRing, EarOfTheBear, HeavyHoop, SagesStud}));
    QCOMPARE(m_calculator->lines(calculatorName::SlotList),
             (QStringList{WarriorEar[0], u"80 --- "_s + NewRing, WarriorEar[1], WarriorEar[2]}));
    QVERIFY(text(mv::indexedName(calculatorName::FieldBoxes, 0)).isEmpty());
}

// A file that cannot be written is reported with its path; the editor keeps what the user typed.
void ItemSaveTest::writeFailureKeepsEditor()
{
    const QString earPath = m_calculator->path(EarFile);
    // Taking away the write permission makes the save fail while reading still works. The bits
    // bind an ordinary account; on Unix, root may write regardless.
    QVERIFY(QFile::setPermissions(earPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    m_calculator->clickLine(1);
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 1), u"3"_s);
    const QStringList editor = m_calculator->editorState();

    m_calculator->click(calculatorName::SaveItem);
    // A single box, because the name is already stored and so no question comes first.
    QCOMPARE(m_calculator->boxes.shown.size(), 1);
    const QString box = m_calculator->boxes.firstShown();
    QVERIFY2(box.startsWith(u"Save Error | stop | "_s) && box.contains(earPath), qPrintable(box));
    QCOMPARE(m_calculator->fileBytes(EarFile), m_earBytes);
    QCOMPARE(m_calculator->editorState(), editor);
    QCOMPARE(m_calculator->lines(calculatorName::SlotList), WarriorEar);
}

// Each row gives a record as stored and as written back. Fields may change place: Effect=Haste
// moves ahead of Lvl=40, and Zone, Lvl and Quest gather before the classes in their old order. An
// effect without a comma gains ", 0", while a rating such as "loud" is kept as text.
void ItemSaveTest::loadedItemSavedBackWhole_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("saved");
    QTest::newRow("weapon values, a note, effect rating 5")
        << u"Battle Ring; Dam=10; Dly=30; Lvl=40; Effect=Haste, 5; Classes=All; Race=All; "_s
        << u"Battle Ring; Dam=10; Dly=30; Effect=Haste, 5; Lvl=40; Classes=All; Race=All; "_s;
    QTest::newRow("notes in their order, right before the classes")
        << u"Battle Ring; Zone=Keep; STR=2; Magic; Classes=All; Race=All; Lvl=40; Quest"_s
        << u"Battle Ring; STR=2; Magic; Zone=Keep; Lvl=40; Quest; Classes=All; Race=All; "_s;
    QTest::newRow("effect rating 0 and no comma")
        << u"Battle Ring; Effect=Growl; Classes=All; Race=All; "_s
        << u"Battle Ring; Effect=Growl, 0; Classes=All; Race=All; "_s;
    QTest::newRow("an effect rating that is no number")
        << u"Battle Ring; Effect=Growl, loud; Classes=All; Race=All; "_s
        << u"Battle Ring; Effect=Growl, loud; Classes=All; Race=All; "_s;
    QTest::newRow("an effect rating without an effect name")
        << u"Battle Ring; CHA=1; Effect=, 2; Classes=All; Race=All; "_s
        << u"Battle Ring; CHA=1; Effect=, 2; Classes=All; Race=All; "_s;
}

// A loaded item saved without a change loses nothing that the editor does not show.
void ItemSaveTest::loadedItemSavedBackWhole()
{
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    m_calculator->writeFile(EarFile, fileOf({stored}));
    // init() loaded the list before this test replaced the file, so it must be loaded again.
    m_calculator->click(calculatorName::LoadSlotItems);
    m_calculator->clickLine(0);

    m_calculator->click(calculatorName::SaveItem);
    QCOMPARE(m_calculator->boxes.shown, QStringList{SavedNotice});
    QCOMPARE(m_calculator->fileBytes(EarFile), fileOf({saved}));
}

// Three ways to empty the editor. Each must also drop what a loaded item carries beyond the
// visible fields.
void ItemSaveTest::emptiedEditorKeepsNothing_data()
{
    QTest::addColumn<QString>("emptiedBy");
    QTest::newRow("Info") << QString(calculatorName::Info);
    QTest::newRow("a class change") << mv::indexedName(calculatorName::ClassOptions, 3);
    QTest::newRow("a slot change") << mv::indexedName(calculatorName::SlotOptions, 1);
}

// What a loaded item kept out of sight goes when the editor is emptied, and never joins another item.
void ItemSaveTest::emptiedEditorKeepsNothing()
{
    QFETCH(QString, emptiedBy);
    m_calculator->writeFile(EarFile, fileOf({u"Battle Ring; Dam=10; Lvl=40; Effect=Haste, 5; "
                                                            "Classes=All; Race=All; "_s}));
    m_calculator->click(calculatorName::LoadSlotItems);
    m_calculator->clickLine(0);
    m_calculator->click(emptiedBy);
    // Returns to the ear slot in every row. After the slot change the save would otherwise go to
    // another slot's file.
    m_calculator->click(mv::indexedName(calculatorName::SlotOptions, 0));

    // The old name is typed again on purpose. It matches the stored record, so the save asks
    // nothing, and any value left over from the loaded item would turn up in the result.
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 0), u"Battle Ring"_s);
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 19), u"Haste"_s);
    m_calculator->click(mv::indexedName(calculatorName::ClassTicks, 0));
    m_calculator->click(mv::indexedName(calculatorName::RaceTicks, 0));
    m_calculator->click(calculatorName::SaveItem);
    QCOMPARE(m_calculator->boxes.shown, QStringList{SavedNotice});
    // Dam=10 and Lvl=40 are gone, and the effect typed by hand is saved with rating 1 instead of
    // the loaded 5.
    QCOMPARE(m_calculator->fileBytes(EarFile),
             fileOf({u"Battle Ring; Effect=Haste, 1; Classes=All; Race=All; "_s}));
}

QTEST_MAIN(ItemSaveTest)
#include "tst_item_save.moc"

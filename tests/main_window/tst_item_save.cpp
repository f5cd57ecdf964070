// "&Save item to slot": its checks, the new-item question, the notice, the reload, a failed write.
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace fixture;
using Icon = mv::MessageBoxes::Icon;

namespace {

const QString EarFile = QStringLiteral("itemdata/ear.txt");
const QString SavedNotice = ScriptedMessageBoxes::entry(QStringLiteral("Save Message"), Icon::Stop,
                                                        QStringLiteral("Item successfully saved"));
const QString NewItemQuestion = ScriptedMessageBoxes::entry(
    QStringLiteral("Save Message"), Icon::Question, QStringLiteral("You are about to safe a new item! Are you sure?"));
const QString NewRing = QStringLiteral("Brand New Ring; STR=4; Classes=All; Race=All; ");

QByteArray fileOf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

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

void ItemSaveTest::init()
{
    m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData());
    m_earBytes = m_calculator->fileBytes(EarFile);
    m_calculator->click(QStringLiteral("Command1"));
}

void ItemSaveTest::typeNewRing()
{
    m_calculator->type(QStringLiteral("Text1(0)"), QStringLiteral("Brand New Ring"));
    m_calculator->type(QStringLiteral("Text1(1)"), QStringLiteral("4"));
    m_calculator->click(QStringLiteral("check2(0)"));
    m_calculator->click(QStringLiteral("check3(0)"));
    m_calculator->click(QStringLiteral("Command3"));
    QCOMPARE(m_calculator->control<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("80"));
}

void ItemSaveTest::failedChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QStringList>("lines");
    const QString nameFault = QStringLiteral("Item must have a name that has at least 7 letters");
    const QString classFault = QStringLiteral("Item must have Class requirements setting");
    const QString raceFault = QStringLiteral("Item must have Race requirements setting");
    QTest::newRow("all three") << QStringLiteral("Stud 6") << QStringList()
                               << QStringList{QString(), nameFault, QString(), classFault, QString(), raceFault};
    QTest::newRow("only the race") << QStringLiteral("Stud 07") << QStringList{QStringLiteral("check2(1)")}
                                   << QStringList{QString(), raceFault};
    QTest::newRow("a name the record cannot hold")
        << QStringLiteral("Ring; of Might") << QStringList{QStringLiteral("check2(0)"), QStringLiteral("check3(0)")}
        << QStringList{QString(), QStringLiteral("Item name must not contain ;")};
}

void ItemSaveTest::failedChecks()
{
    QFETCH(QString, name);
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, lines);
    m_calculator->type(QStringLiteral("Text1(0)"), name);
    for (const QString& tick : ticks)
        m_calculator->click(tick);
    m_calculator->click(QStringLiteral("Command3"));
    const QStringList editor = m_calculator->editorState();

    m_calculator->click(QStringLiteral("Command2"));
    QCOMPARE(m_calculator->caption(), QStringLiteral("Error Message"));
    QCOMPARE(m_calculator->lines(QStringLiteral("List1")), lines);
    QVERIFY(!m_calculator->control(QStringLiteral("List2"))->isVisible());
    QVERIFY(!m_calculator->control(QStringLiteral("List4"))->isVisible());
    QVERIFY(m_calculator->control(QStringLiteral("Command10"))->isEnabled());
    QCOMPARE(m_calculator->editorState(), editor);
    QCOMPARE(m_calculator->fileBytes(EarFile), m_earBytes);
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

// A stored item of the same name is replaced without a question; the whole file comes out in order.
void ItemSaveTest::saveOverStoredItem()
{
    m_calculator->clickLine(1);
    m_calculator->type(QStringLiteral("Text1(1)"), QStringLiteral("3"));

    m_calculator->click(QStringLiteral("Command2"));
    QCOMPARE(m_calculator->boxes.shown, QStringList{SavedNotice});
    const QString amber = QStringLiteral("Amber Earring; STR=3; AC=1; Classes=All; Race=All; ");
    QCOMPARE(m_calculator->fileBytes(EarFile), fileOf({amber, EarOfTheBear, HeavyHoop, SagesStud}));
    QCOMPARE(m_calculator->lines(QStringLiteral("List2")),
             (QStringList{WarriorEar[0], QStringLiteral("63 --- ") + amber, WarriorEar[2]}));
    QVERIFY(m_calculator->control(QStringLiteral("List2"))->isVisible());
    QVERIFY(text(QStringLiteral("Text1(0)")).isEmpty());
    QVERIFY(m_calculator->control<QLabel>(QStringLiteral("Label5"))->text().isEmpty());
}

// Cancel goes back to the editor exactly as it was: nothing written, nothing reloaded.
void ItemSaveTest::newItemDeclined()
{
    typeNewRing();
    const QStringList editor = m_calculator->editorState();
    m_calculator->boxes.answers = {false};

    m_calculator->click(QStringLiteral("Command2"));
    QCOMPARE(m_calculator->boxes.shown, QStringList{NewItemQuestion});
    QCOMPARE(m_calculator->fileBytes(EarFile), m_earBytes);
    QCOMPARE(m_calculator->editorState(), editor);
    QCOMPARE(m_calculator->caption(), QStringLiteral("Ear Slot for Warrior Class"));
    QCOMPARE(m_calculator->lines(QStringLiteral("List2")), WarriorEar);
    QVERIFY(m_calculator->control(QStringLiteral("List2"))->isVisible());
}

void ItemSaveTest::newItemAgreed()
{
    typeNewRing();
    m_calculator->boxes.answers = {true};

    m_calculator->click(QStringLiteral("Command2"));
    QCOMPARE(m_calculator->boxes.shown, (QStringList{NewItemQuestion, SavedNotice}));
    QCOMPARE(m_calculator->fileBytes(EarFile), fileOf({AmberEarring, NewRing, EarOfTheBear, HeavyHoop, SagesStud}));
    QCOMPARE(m_calculator->lines(QStringLiteral("List2")),
             (QStringList{WarriorEar[0], QStringLiteral("80 --- ") + NewRing, WarriorEar[1], WarriorEar[2]}));
    QVERIFY(text(QStringLiteral("Text1(0)")).isEmpty());
}

// A file that cannot be written is reported with its path; the editor keeps what the user typed.
void ItemSaveTest::writeFailureKeepsEditor()
{
    const QString earPath = m_calculator->path(EarFile);
    QVERIFY(QFile::setPermissions(earPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    m_calculator->clickLine(1);
    m_calculator->type(QStringLiteral("Text1(1)"), QStringLiteral("3"));
    const QStringList editor = m_calculator->editorState();

    m_calculator->click(QStringLiteral("Command2"));
    QCOMPARE(m_calculator->boxes.shown.size(), 1);
    const QString box = m_calculator->boxes.shown.first();
    QVERIFY2(box.startsWith(QStringLiteral("Save Error | stop | ")) && box.contains(earPath), qPrintable(box));
    QCOMPARE(m_calculator->fileBytes(EarFile), m_earBytes);
    QCOMPARE(m_calculator->editorState(), editor);
    QCOMPARE(m_calculator->lines(QStringLiteral("List2")), WarriorEar);
}

void ItemSaveTest::loadedItemSavedBackWhole_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("saved");
    QTest::newRow("weapon values, a note, effect rating 5")
        << QStringLiteral("Battle Ring; Dam=10; Dly=30; Lvl=40; Effect=Haste, 5; Classes=All; Race=All; ")
        << QStringLiteral("Battle Ring; Dam=10; Dly=30; Effect=Haste, 5; Lvl=40; Classes=All; Race=All; ");
    QTest::newRow("notes in their order, right before the classes")
        << QStringLiteral("Battle Ring; Zone=Keep; STR=2; Magic; Classes=All; Race=All; Lvl=40; Quest")
        << QStringLiteral("Battle Ring; STR=2; Magic; Zone=Keep; Lvl=40; Quest; Classes=All; Race=All; ");
    QTest::newRow("effect rating 0 and no comma")
        << QStringLiteral("Battle Ring; Effect=Growl; Classes=All; Race=All; ")
        << QStringLiteral("Battle Ring; Effect=Growl, 0; Classes=All; Race=All; ");
    QTest::newRow("an effect rating that is no number")
        << QStringLiteral("Battle Ring; Effect=Growl, loud; Classes=All; Race=All; ")
        << QStringLiteral("Battle Ring; Effect=Growl, loud; Classes=All; Race=All; ");
}

// A loaded item saved without a change loses nothing that the editor does not show.
void ItemSaveTest::loadedItemSavedBackWhole()
{
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    m_calculator->writeFile(EarFile, fileOf({stored}));
    m_calculator->click(QStringLiteral("Command1"));
    m_calculator->clickLine(0);

    m_calculator->click(QStringLiteral("Command2"));
    QCOMPARE(m_calculator->boxes.shown, QStringList{SavedNotice});
    QCOMPARE(m_calculator->fileBytes(EarFile), fileOf({saved}));
}

void ItemSaveTest::emptiedEditorKeepsNothing_data()
{
    QTest::addColumn<QString>("emptiedBy");
    QTest::newRow("Info") << QStringLiteral("Command5");
    QTest::newRow("a class change") << QStringLiteral("Option1(3)");
    QTest::newRow("a slot change") << QStringLiteral("Option3(1)");
}

// What a loaded item kept out of sight goes when the editor is emptied, and never joins another item.
void ItemSaveTest::emptiedEditorKeepsNothing()
{
    QFETCH(QString, emptiedBy);
    m_calculator->writeFile(EarFile, fileOf({QStringLiteral("Battle Ring; Dam=10; Lvl=40; Effect=Haste, 5; "
                                                            "Classes=All; Race=All; ")}));
    m_calculator->click(QStringLiteral("Command1"));
    m_calculator->clickLine(0);
    m_calculator->click(emptiedBy);
    m_calculator->click(QStringLiteral("Option3(0)"));

    m_calculator->type(QStringLiteral("Text1(0)"), QStringLiteral("Battle Ring"));
    m_calculator->type(QStringLiteral("Text1(19)"), QStringLiteral("Haste"));
    m_calculator->click(QStringLiteral("check2(0)"));
    m_calculator->click(QStringLiteral("check3(0)"));
    m_calculator->click(QStringLiteral("Command2"));
    QCOMPARE(m_calculator->boxes.shown, QStringList{SavedNotice});
    QCOMPARE(m_calculator->fileBytes(EarFile),
             fileOf({QStringLiteral("Battle Ring; Effect=Haste, 1; Classes=All; Race=All; ")}));
}

QTEST_MAIN(ItemSaveTest)
#include "tst_item_save.moc"

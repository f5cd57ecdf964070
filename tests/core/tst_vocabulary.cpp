/*
 * Checks the fixed tables of classes, races, slots and stats through their lookup functions. The
 * lookups by class name and by slot caption differ in strictness: a class name must match exactly,
 * a caption in any letter case. Failed lookups are part of the contract, so the tables hold rows
 * for unknown names, and one test walks all classes to see that each is offered races that exist.
 */
#include "core/vocabulary.h"

#include <QTest>

using namespace mv;

class VocabularyTest : public QObject {
    Q_OBJECT

private slots:
    void classByName_data();
    void classByName();
    void racesOffered_data();
    void racesOffered();
    void everyOfferedRaceExists();
    void fileSlotByCaption_data();
    void fileSlotByCaption();
    void ratedStatsSkipTheWeight();
};

void VocabularyTest::classByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");

    // The double z is the spelling the table knows; the usual one finds nothing.
    QTest::newRow("Wizzard") << "Wizzard" << 12;
    QTest::newRow("single z") << "Wizard" << 0;
    QTest::newRow("other letter case") << "warrior" << 0;
    QTest::newRow("Necromancer") << "Necromancer" << 14;
}

void VocabularyTest::classByName()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    const CharacterClass* found = vocabulary::classByName(name);
    // No class found counts as 0, so a row with the number 0 expects a null pointer.
    QCOMPARE(found ? found->number : 0, number);
    // Compares pointers: both lookups must lead to the same entry, not to two equal copies.
    if (found)
        QCOMPARE(vocabulary::classByNumber(number), found);
}

void VocabularyTest::racesOffered_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("raceNames");

    QTest::newRow("Monk") << "Monk" << QStringList{"Human"};
    QTest::newRow("Warrior") << "Warrior"
                             << QStringList{"Barbarian", "Dark Elf", "Dwarf", "Gnome", "Half Elf",
                                            "Halfling", "Human", "Ogre", "Troll", "Wood Elf"};
    QTest::newRow("Necromancer") << "Necromancer" << QStringList{"Dark Elf", "Erudite", "Gnome", "Human"};
    QTest::newRow("unknown class") << "Wizard" << QStringList{};
}

void VocabularyTest::racesOffered()
{
    QFETCH(QString, className);
    QFETCH(QStringList, raceNames);
    QStringList offered;
    for (const Race* race : vocabulary::racesOfferedFor(className))
        offered.append(race->name);
    // The order counts as well, since whole lists are compared.
    QCOMPARE(offered, raceNames);
}

void VocabularyTest::everyOfferedRaceExists()
{
    for (const CharacterClass& characterClass : vocabulary::classes()) {
        const QList<const Race*> offered = vocabulary::racesOfferedFor(characterClass.name);
        QVERIFY2(!offered.isEmpty(), qPrintable(characterClass.name));
        // racesOffered reads the name through each pointer, so a null entry must not occur for any
        // class.
        QVERIFY2(!offered.contains(nullptr), qPrintable(characterClass.name));
    }
}

void VocabularyTest::fileSlotByCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("first") << "Ear" << "ear.txt";
    QTest::newRow("letter case ignored") << "sHIELD" << "shield.txt";
    QTest::newRow("hidden slot has no file") << "Range" << "";
    QTest::newRow("unknown") << "Tail" << "";
}

void VocabularyTest::fileSlotByCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, fileName);
    const Slot* slot = vocabulary::fileSlotByCaption(caption);
    // A null and an empty QString compare equal, so an empty expectation is met by a missing slot
    // and by one without a file name.
    QCOMPARE(slot ? slot->fileName : QString(), fileName);
}

void VocabularyTest::ratedStatsSkipTheWeight()
{
    QStringList keys;
    for (const RatedStat& stat : vocabulary::ratedStats()) {
        // Holds for each rated stat: a stat in column 3 has box 4.
        QCOMPARE(stat.box, stat.column + 1);
        keys.append(stat.key);
    }
    // The parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE(keys, (QStringList{"STR", "STA", "AGI", "DEX", "INT", "WIS", "CHA", "AC", "HP", "SvM", "SvC", "SvF",
                                "SvP", "SvD", "Mana"}));
}

QTEST_APPLESS_MAIN(VocabularyTest)
#include "tst_vocabulary.moc"

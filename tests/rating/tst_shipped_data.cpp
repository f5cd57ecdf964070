/*
 * Tests the data files that go out with the program against the program's own readers and writers.
 * The formula file must match a freshly written one byte for byte, and each slot file must have
 * uniform line ends, records in the program's own spelling and strictly rising order. A last test
 * reads the slot files together and gathers tags for what occurs in them, then looks for each
 * expected tag, so an edit to the data that drops a case fails by name.
 */
#include "core/app_folder.h"
#include "core/formula_set.h"
#include "core/item_draft.h"
#include "core/record_view.h"
#include "core/slot_file.h"
#include "core/text_file.h"
#include "core/vocabulary.h"
#include "rating/slot_list.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace mv;

namespace {

// The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
const QDir shipped(QStringLiteral(MVCALC_SHIPPED_DATA));

// The item weighs more than the class may carry under the built-in formulas.
bool tooHeavyFor(const RecordView& record, const CharacterClass& characterClass)
{
    const std::optional<QStringView> weight = record.value(u"Wgt");
    // The formula texts form one flat array, and classEntry turns a class number and a column into
    // an index in it.
    const QString& limit = builtInFormulas()[size_t(formula::classEntry(characterClass.number, WeightColumn))];
    // A record with no weight is not too heavy, and neither is one exactly at the limit: with the
    // Warrior's 10, Wgt=10 passes and Wgt=10.4 counts as heavy.
    return weight && weight->toDouble() > limit.toDouble();
}

// Reads without text translation, so that line ends arrive as stored. A file that cannot be opened
// gives an empty array, which the callers' checks then turn into a failure.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// What ships beside the program is exactly what the program itself would write.
class ShippedDataTest : public QObject {
    Q_OBJECT

private slots:
    void standardFormulasAreTheBuiltInOnes()
    {
        QTemporaryDir folder;
        const QString written = QDir(folder.path()).filePath("standard.for");
        // writeFormulaFile returns something that tests true on failure, hence the negation. The
        // write has to succeed before its bytes can serve as the pattern.
        QVERIFY(!writeFormulaFile(written, builtInFormulas()));
        QCOMPARE(contentsOf(standardFormulaPath(shipped.path())), contentsOf(written));
    }

    void slotFiles_data()
    {
        QTest::addColumn<int>("slot");
        // One row for each slot number, tagged with the slot's caption, so a failure names its
        // file.
        for (int slot = 0; slot < FileSlotCount; ++slot)
            QTest::newRow(qPrintable(vocabulary::slotByNumber(slot)->caption)) << slot;
    }
    void slotFiles()
    {
        QFETCH(int, slot);
        const QByteArray bytes = contentsOf(slotFilePath(shipped.path(), slot));
        QVERIFY(bytes.endsWith("\r\n"));
        // Equal counts mean that no line feed stands without its carriage return, and the next
        // check says the same of carriage returns. "a\r\nb\n" would fail here with 2 against 1.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));

        const TextLines file = TextLines::fromBytes(bytes).value();
        QVERIFY(file.count() >= 12);
        for (qsizetype index = 0; index < file.count(); ++index) {
            const QString record = file.line(index).toString();
            // Taking the record apart and composing it again must give the same text, so spelling,
            // spacing and the order of the pieces are those the program writes.
            QCOMPARE(composeRecord(draftFromRecord(record)), record);
            // The order is strict, so a repeated line fails as well as a misplaced one. The first
            // line has no predecessor to compare with.
            if (index > 0)
                QVERIFY2(recordLineLess(file.line(index - 1).toString(), record), qPrintable(record));
        }
    }

    // Together the files use every class, race, flag and effect rating, and some items are heavier
    // than some classes may carry.
    void coverage()
    {
        // Tags of different kinds share this set across the slots. It may hold more than is
        // expected, such as other heavy classes; that does no harm.
        QSet<QString> seen;
        for (int slot = 0; slot < FileSlotCount; ++slot) {
            const Result<TextLines> file = readTextFile(slotFilePath(shipped.path(), slot));
            QVERIFY(file);
            for (qsizetype index = 0; index < file.value().count(); ++index) {
                const QString line = file.value().line(index).toString();
                const RecordView record(line);
                for (const CharacterClass& characterClass : vocabulary::classes()) {
                    if (record.namesClass(characterClass))
                        seen.insert(characterClass.name);
                    if (record.usableBy(characterClass) && tooHeavyFor(record, characterClass))
                        seen.insert("heavy for " + characterClass.name);
                }
                for (const Race& race : vocabulary::races()) {
                    if (record.namesRace(race))
                        seen.insert(race.name);
                }
                for (const Flag& flag : vocabulary::flags()) {
                    if (record.hasFlag(flag))
                        seen.insert(flag.caption);
                }
                if (const std::optional<Effect> effect = record.effect())
                    seen.insert("effect " + QString::number(effect->rating.read));
                if (record.forAllClasses())
                    seen.insert("Classes=All");
                if (record.forAllRaces())
                    seen.insert("Race=All");
                // The Mage's token is written with a comma of its own. Last in the class piece it
                // gives "MAG,;", and before another class the separator follows it as "MAG,,".
                // Both forms have to occur in the data.
                if (line.contains(u"MAG,;"))
                    seen.insert("Mage at the end");
                if (line.contains(u"MAG,,"))
                    seen.insert("Mage in the middle");
            }
        }
        QStringList expected{"Classes=All", "Race=All", "effect 1", "effect 2", "effect 3", "Mage at the end",
                             "Mage in the middle", "heavy for Monk", "heavy for Mage", "heavy for Cleric",
                             "heavy for Bard", "heavy for Warrior"};
        for (const CharacterClass& characterClass : vocabulary::classes())
            expected.append(characterClass.name);
        for (const Race& race : vocabulary::races())
            expected.append(race.name);
        for (const Flag& flag : vocabulary::flags())
            expected.append(flag.caption);
        // Checks one tag at a time, so that the message names the first one missing.
        for (const QString& wanted : expected)
            QVERIFY2(seen.contains(wanted), qPrintable(wanted));
    }
};

QTEST_APPLESS_MAIN(ShippedDataTest)
#include "tst_shipped_data.moc"

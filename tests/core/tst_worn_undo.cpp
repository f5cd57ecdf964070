// Undoing a wear or a take-off: the worn file comes back as the step found it.
#include "core/worn_undo.h"
#include "tests/support/test_files.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace mv;

// Each row writes a worn file, runs one wear or take-off on it through changeWornSet, may
// overwrite the file as another program would, and then gives WornUndo::undo the record of that
// step. The result is compared byte for byte, so line ends, encoding and line order count as much
// as the entries. Every row gets a temporary folder of its own, so rows share no state.
class WornUndoTest : public QObject {
    Q_OBJECT

private slots:
    // "missing" for a file that is not there; `meanwhile` is what another program writes between the
    // step and its undo ("" for nothing).
    void undo_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QByteArray>("meanwhile");
        QTest::addColumn<QByteArray>("undone");
        QTest::addColumn<bool>("refused");

        // Once Torc is off, Amulet is the only Neck line left; the undo has to put Torc back above
        // it, not after it.
        QTest::newRow("a kept line that took the freed place is kept again")
            << QByteArray("Neck=Torc\nNeck=Amulet\n") << u"take-off Neck Torc"_s << QByteArray()
            << QByteArray("Neck=Torc\nNeck=Amulet\n") << false;
        QTest::newRow("an item worn twice keeps both lines")
            << QByteArray("Ring=A\r\nRing=A\r\n") << u"take-off Ring A"_s << QByteArray()
            << QByteArray("Ring=A\r\nRing=A\r\n") << false;
        QTest::newRow("a third line of a pair, places in their order")
            << QByteArray("Ring=A\nRing=B\nRing=C\n") << u"take-off Ring A"_s << QByteArray()
            << QByteArray("Ring=A\nRing=B\nRing=C\n") << false;
        QTest::newRow("a wear in place of another")
            << QByteArray("Neck=Torc\r\nnote\r\n") << u"wear Neck Amulet"_s << QByteArray()
            << QByteArray("Neck=Torc\r\nnote\r\n") << false;
        // The length is given because the text holds zero bytes: 2 for the byte order mark and 2
        // for each of 7 characters make 16.
        QTest::newRow("UTF-16 with LF line ends, which the step rewrote with CR LF")
            << QByteArray("\xff\xfe" "N\0e\0c\0k\0=\0T\0\n\0", 16) << u"wear Ear Stud"_s << QByteArray()
            << QByteArray("\xff\xfe" "N\0e\0c\0k\0=\0T\0\n\0", 16) << false;
        QTest::newRow("the first wear, into a file that was not there")
            << QByteArray("missing") << u"wear Neck Torc"_s << QByteArray() << QByteArray() << false;
        // The entries go back to Torc, but the CR LF of the rewrite stays, so restoring the old
        // bytes would fail this row.
        QTest::newRow("rewritten meanwhile saying the same: the step's entries are undone")
            << QByteArray("Neck=Torc\nEar=Stud\n") << u"wear Neck Amulet"_s << QByteArray("Neck=Amulet\r\nEar=Stud\r\n")
            << QByteArray("Neck=Torc\r\nEar=Stud\r\n") << false;
        QTest::newRow("changed meanwhile: refused, the file kept")
            << QByteArray("Neck=Torc\n") << u"wear Neck Amulet"_s << QByteArray("Neck=Chain\n")
            << QByteArray("Neck=Chain\n") << true;
    }
    void undo()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, step);
        QFETCH(QByteArray, meanwhile);
        QFETCH(QByteArray, undone);
        QFETCH(bool, refused);

        QTemporaryDir folder;
        const QString path = folder.filePath(u"warrior.txt"_s);
        if (file != "missing")
            QVERIFY(testsupport::writeBytes(path, file));
        // Splits into verb, slot caption and item, as in "wear", "Ear", "Stud"; an item name in a
        // row must therefore be one word.
        const QStringList words = step.split(u' ');
        const int slot = vocabulary::fileSlotByCaption(words[1])->number;
        const Result<WornChangeOutcome> changed = changeWornSet(path, [&](WornSet& worn) {
            return words[0] == u"wear" ? wearItem(worn, slot, words[2], std::nullopt) : takeOffItem(worn, slot, words[2]);
        });
        QVERIFY(changed);
        // A refused step comes back as a successful Result with a refusal in it, so both are
        // checked before there is anything to undo.
        QVERIFY(!changed.value().refusal);
        if (!meanwhile.isEmpty())
            QVERIFY(testsupport::writeBytes(path, meanwhile));

        // The record comes from the step's outcome, not from the disk: in the last row it holds
        // the step's Amulet while the file already says Chain.
        const Result<WornChangeOutcome> outcome = WornUndo::undo({path, *vocabulary::classByName(u"Warrior"), slot, step,
                                                                  changed.value().before, changed.value().worn,
                                                                  changed.value().bytesBefore, changed.value().bytesAfter});
        QVERIFY(outcome);
        QCOMPARE(outcome.value().refusal.has_value(), refused);
        if (refused)
            QCOMPARE(*outcome.value().refusal, u"The worn set of Warrior has changed since; nothing was undone."_s);
        QCOMPARE(testsupport::readBytes(path), undone);
        QVERIFY(outcome.value().taken.isEmpty());
        // The reported set must match a fresh read of the file, after a refusal too.
        QCOMPARE(outcome.value().worn.items, readWornSet(path).value().items);
    }
};

QTEST_GUILESS_MAIN(WornUndoTest)
#include "tst_worn_undo.moc"

// Saves into one slot file at the same time: two programs saving in a loop, a line written while the
// new-item question is open, a lock that another save holds and one that a crashed save left behind.
#include "core/record_view.h"
#include "core/slot_file.h"
#include "core/text_file.h"
#include "save_versions.h"
#include "tests/support/test_files.h"

#include <QtTest>

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

const QString NewRing = u"Brand New Ring; STR=4; Classes=All; Race=All; "_s;
const QString Stored = u"Amber Earring; STR=2; Classes=All; Race=All; "_s;
// What is written while the new-item question is open.
const QString OtherProgramLine = u"Other Program Ring; STR=1; Classes=All; Race=All; "_s;
const QString OtherSave = u"Zircon Stud; STR=3; Classes=All; Race=All; "_s;
const QString SameItemElsewhere = u"Brand New Ring; STR=9; Classes=WAR; Race=All; "_s;

QSet<QString> linesOf(const QString& path)
{
    QSet<QString> lines;
    const mv::Result<mv::TextLines> read = mv::readTextFile(path);
    if (!read)
        return lines;
    for (qsizetype line = 0; line < read.value().count(); ++line)
        lines.insert(read.value().line(line).toString());
    return lines;
}

bool appendLine(const QString& path, const QByteArray& line)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(line + "\r\n") == line.size() + 2;
}

} // namespace

class ConcurrentSaveTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void twoLoopsLoseNothing();
    void writtenDuringQuestionKept_data();
    void writtenDuringQuestionKept();
    void heldLockRefused();
    void staleLockTakenOver();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

void ConcurrentSaveTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_path = m_folder->filePath(u"ear.txt"_s);
    QVERIFY(!mv::writeTextFile(m_path, {Stored}, mv::Encoding::Utf8));
}

// Two programs each add new items in a loop, as two calculators saving into one slot file do.
void ConcurrentSaveTest::twoLoopsLoseNothing()
{
    const int saves = environmentNumber("MVCALC_CONCURRENT_SAVES", 300);
    QStringList stored;
    for (int number = 0; number < 2000; ++number)
        stored.append(u"Stored Item %1; STR=1; Classes=WAR; Race=All; "_s.arg(number));
    QVERIFY(!mv::writeTextFile(m_path, stored, mv::Encoding::Utf8));

    const qint64 firsts[] = {0, 1'000'000};
    QProcess loops[2];
    QElapsedTimer timer;
    timer.start();
    for (int loop = 0; loop < 2; ++loop)
        loops[loop].start(QStringLiteral(SAVE_LOOP), {u"items"_s, m_path, QString::number(firsts[loop]), QString::number(saves)});
    for (QProcess& loop : loops) {
        QVERIFY(loop.waitForFinished(300000));
        QCOMPARE(loop.exitStatus(), QProcess::NormalExit);
        QVERIFY2(loop.exitCode() == 0, loop.readAllStandardError().constData());
    }
    const double seconds = double(timer.elapsed()) / 1000;

    QSet<QString> expected(stored.begin(), stored.end());
    for (const qint64 first : firsts) {
        for (qint64 number = first; number < first + saves; ++number)
            expected.insert(saveversions::newItem(number));
    }
    const QSet<QString> found = linesOf(m_path);
    QCOMPARE(found.size(), expected.size());
    QCOMPARE(found, expected);
    QVERIFY(!QFileInfo::exists(mv::slotLockPath(m_path)));
    qInfo("2 programs x %d new items into a file of %lld lines: %.1f s, %.1f ms a save, no item lost", saves,
          qint64(stored.size()), seconds, seconds * 1000 / saves);
}

void ConcurrentSaveTest::writtenDuringQuestionKept_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("another program adds a line") << u"program"_s << QStringList{Stored, NewRing, OtherProgramLine};
    QTest::newRow("another save adds an item") << u"save"_s << QStringList{Stored, NewRing, OtherSave};
    QTest::newRow("another save adds the same item") << u"same item"_s << QStringList{Stored, NewRing};
}

// The question is answered after another program or another save has written the file: the save
// merges its record into the file as it is then.
void ConcurrentSaveTest::writtenDuringQuestionKept()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, expected);
    const auto answer = [&] {
        if (meanwhile == u"program")
            return appendLine(m_path, OtherProgramLine.toUtf8());
        const QString& record = meanwhile == u"save" ? OtherSave : SameItemElsewhere;
        return mv::mergeRecordIntoFile(m_path, record, mv::recordName(record).toString(), [] { return true; }).ok();
    };
    const mv::Result<mv::MergeOutcome> saved =
        mv::mergeRecordIntoFile(m_path, NewRing, u"Brand New Ring"_s, answer);
    QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error().message()));
    QCOMPARE(saved.value(), mv::MergeOutcome::Written);
    QCOMPARE(linesOf(m_path), QSet<QString>(expected.begin(), expected.end()));
}

// A save that holds the lock beyond the wait: the other is refused and changes nothing.
void ConcurrentSaveTest::heldLockRefused()
{
    QLockFile held(mv::slotLockPath(m_path));
    QVERIFY(held.tryLock());
    const QByteArray before = readBytes(m_path);
    bool asked = false;
    const mv::Result<mv::MergeOutcome> saved =
        mv::mergeRecordIntoFile(m_path, NewRing, u"Brand New Ring"_s, [&] { return asked = true; });
    QVERIFY(!saved.ok());
    QCOMPARE(saved.error().message(), u"%1: another program is saving into the file (its lock file %2 is held)"_s
                                          .arg(m_path, mv::slotLockPath(m_path)));
    QVERIFY(!asked);
    QCOMPARE(readBytes(m_path), before);
}

// A lock file whose program has ended is taken over at once.
void ConcurrentSaveTest::staleLockTakenOver()
{
    QProcess ended;
    ended.start(u"true"_s);
    QVERIFY(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    // The lock file as this program writes it, left behind in the name of a program that has ended.
    QByteArray lock;
    {
        QLockFile ours(mv::slotLockPath(m_path));
        QVERIFY(ours.tryLock());
        lock = readBytes(mv::slotLockPath(m_path));
    }
    lock = QByteArray::number(endedPid) + lock.sliced(lock.indexOf('\n'));
    QVERIFY(writeBytes(mv::slotLockPath(m_path), lock));

    const mv::Result<mv::MergeOutcome> saved =
        mv::mergeRecordIntoFile(m_path, NewRing, u"Brand New Ring"_s, [] { return true; });
    QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error().message()));
    QCOMPARE(linesOf(m_path), (QSet<QString>{Stored, NewRing}));
    QVERIFY(!QFileInfo::exists(mv::slotLockPath(m_path)));
}

QTEST_GUILESS_MAIN(ConcurrentSaveTest)
#include "tst_concurrent_saves.moc"

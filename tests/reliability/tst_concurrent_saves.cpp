// Saves into one slot file at the same time: two programs saving in a loop (by one name, or by two names
// that links give the file), a line written while the new-item question is open, a lock that another
// save holds, locks that crashed saves left behind, and lock paths that are no lock file at all.
#include "core/file_lock.h"
#include "core/record_view.h"
#include "core/slot_file.h"
#include "core/text_file.h"
#include "save_versions.h"
#include "tests/support/test_files.h"

#include <QTest>

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <QLockFile>
#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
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
    void twoLoopsLoseNothing_data();
    void twoLoopsLoseNothing();
    void writtenDuringQuestionKept_data();
    void writtenDuringQuestionKept();
    void heldLockRefused();
    void nameLeadingNowhereHoldsNoLock_data();
    void nameLeadingNowhereHoldsNoLock();
    void leftLockTakenOver_data();
    void leftLockTakenOver();
    void lockPathThatIsNoFileRefused_data();
    void lockPathThatIsNoFileRefused();
    void secondHardLinkRefused();
    void lockFileWithHardLinkRefused();
    void unopenableLockRefused_data();
    void unopenableLockRefused();
    void previousVersionLock_data();
    void previousVersionLock();
    void previousVersionBesideThisOne();
    void leftTemporariesRemoved();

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

void ConcurrentSaveTest::twoLoopsLoseNothing_data()
{
    QTest::addColumn<QString>("secondName");   // the file's name for the second program, from the folder
    QTest::newRow("one name") << u"ear.txt"_s;
    QTest::newRow("a link to the file") << u"other/ear.txt"_s;
    QTest::newRow("a link to the folder") << u"linked/ear.txt"_s;
}

// Two programs each add new items in a loop, as two calculators saving into one slot file do; the second
// may reach it through a link, as from another data folder that shares it.
void ConcurrentSaveTest::twoLoopsLoseNothing()
{
    QFETCH(QString, secondName);
    const int saves = environmentNumber("MVCALC_CONCURRENT_SAVES", 300);
    QStringList stored;
    for (int number = 0; number < 2000; ++number)
        stored.append(u"Stored Item %1; STR=1; Classes=WAR; Race=All; "_s.arg(number));
    QVERIFY(!mv::writeTextFile(m_path, stored, mv::Encoding::Utf8));
    QVERIFY(QDir(m_folder->path()).mkdir(u"other"_s));
    QVERIFY(QFile::link(m_path, m_folder->filePath(u"other/ear.txt"_s)));
    QVERIFY(QFile::link(m_folder->path(), m_folder->filePath(u"linked"_s)));

    const qint64 firsts[] = {0, 1'000'000};
    const QString names[] = {m_path, m_folder->filePath(secondName)};
    QProcess loops[2];
    QElapsedTimer timer;
    timer.start();
    for (int loop = 0; loop < 2; ++loop)
        loops[loop].start(QStringLiteral(SAVE_LOOP), {u"items"_s, names[loop], QString::number(firsts[loop]), QString::number(saves)});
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
    QVERIFY(!QFileInfo::exists(mv::lockPathFor(m_path)));
    QVERIFY(QFileInfo(m_folder->filePath(u"other/ear.txt"_s)).isSymLink());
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

// A save that holds the lock beyond the wait: the other is refused and changes nothing, whichever name
// of the file it saves by.
void ConcurrentSaveTest::heldLockRefused()
{
    const QString link = m_folder->filePath(u"link.txt"_s);
    QVERIFY(QFile::link(m_path, link));
    const mv::Result<mv::FileLock> held = mv::FileLock::take(m_path, 0);
    QVERIFY(held);
    const QByteArray before = readBytes(m_path);
    for (const QString& name : {m_path, link}) {
        bool asked = false;
        const mv::Result<mv::MergeOutcome> saved =
            mv::mergeRecordIntoFile(name, NewRing, u"Brand New Ring"_s, [&] { return asked = true; });
        QVERIFY(!saved.ok());
        QCOMPARE(saved.error().message(), u"%1: another program is saving into the file (its lock file %2 is held)"_s
                                              .arg(name, mv::lockPathFor(m_path)));
        QCOMPARE(saved.error().kind, mv::FileErrorKind::Locked);
        QVERIFY(!asked);
    }
    QCOMPARE(readBytes(m_path), before);
}

void ConcurrentSaveTest::nameLeadingNowhereHoldsNoLock_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("held");
    QTest::newRow("the file") << u"ear.txt"_s << true;
    QTest::newRow("a file not there yet") << u"ring.txt"_s << true;
    QTest::newRow("a missing folder") << u"gone/ear.txt"_s << false;
    QTest::newRow("a file in a folder's place") << u"ear.txt/ring.txt"_s << false;
    QTest::newRow("a link loop") << u"loop.txt"_s << false;
}

// Where the name leads nowhere there is nothing to lock: the lock says it holds nothing, and the read
// or the write that follows fails with the system's reason.
void ConcurrentSaveTest::nameLeadingNowhereHoldsNoLock()
{
    QFETCH(QString, name);
    QFETCH(bool, held);
    QVERIFY(QFile::link(m_folder->filePath(u"loop.txt"_s), m_folder->filePath(u"loop.txt"_s)));
    const QString path = m_folder->filePath(name);
    const mv::Result<mv::FileLock> lock = mv::FileLock::take(path, 0);
    QVERIFY2(lock, lock ? "" : qPrintable(lock.error().message()));
    QCOMPARE(lock.value().held(), held);
    QCOMPARE(QFileInfo::exists(mv::lockPathFor(path)), held);
}

void ConcurrentSaveTest::leftLockTakenOver_data()
{
    QTest::addColumn<QString>("left");
    QTest::newRow("an empty lock file") << u"empty"_s;
    QTest::newRow("a lock whose holder was killed") << u"killed"_s;
    QTest::newRow("the toolkit's lock file of an ended program") << u"ended"_s;
}

// A lock that a killed or ended program left behind is taken over at once, without waiting for it to
// go stale.
void ConcurrentSaveTest::leftLockTakenOver()
{
    QFETCH(QString, left);
    const QString lockPath = mv::lockPathFor(m_path);
    QProcess holder;
    if (left == u"empty") {
        QVERIFY(writeBytes(lockPath, {}));
    } else if (left == u"killed") {
        // One process that holds the lock as a save does, until it is killed.
        holder.start(u"sh"_s, {u"-c"_s, u"exec 9>>\"$0\" && flock 9 && echo held && exec sleep 600"_s, lockPath});
        QVERIFY(holder.waitForReadyRead());
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QVERIFY(QFileInfo::exists(lockPath));
    } else {
        QProcess ended;
        ended.start(u"true"_s);
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        QVERIFY(writeBytes(lockPath, QByteArray::number(endedPid) + "\nmvcalc\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
    }

    const mv::Result<mv::MergeOutcome> saved =
        mv::mergeRecordIntoFile(m_path, NewRing, u"Brand New Ring"_s, [] { return true; });
    QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error().message()));
    QCOMPARE(linesOf(m_path), (QSet<QString>{Stored, NewRing}));
    QVERIFY(!QFileInfo::exists(lockPath));
}

void ConcurrentSaveTest::lockPathThatIsNoFileRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << u"pipe"_s;
    QTest::newRow("a link to an endless device") << u"/dev/zero"_s;
    QTest::newRow("a folder") << u"folder"_s;
    QTest::newRow("a dangling link") << u"dangling"_s;
    QTest::newRow("a link loop") << u"loop"_s;
    QTest::newRow("a link to a regular file") << u"linked file"_s;
}

// Refused at once with a message that names it: never opened so that the save waits on a pipe or reads
// a device without end, never taken for a lock another program holds.
void ConcurrentSaveTest::lockPathThatIsNoFileRefused()
{
    QFETCH(QString, kind);
    const QString lockPath = mv::lockPathFor(m_path);
    const QByteArray native = QFile::encodeName(lockPath);
    if (kind == u"pipe")
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(lockPath));
    else if (kind == u"dangling")
        QVERIFY(QFile::link(m_folder->filePath(u"gone"_s), lockPath));
    else if (kind == u"loop")
        QVERIFY(QFile::link(lockPath, lockPath));
    else if (kind == u"linked file")
        QVERIFY(writeBytes(m_folder->filePath(u"elsewhere"_s), {}) && QFile::link(m_folder->filePath(u"elsewhere"_s), lockPath));
    else
        QVERIFY(QFile::link(kind, lockPath));
    const QByteArray before = readBytes(m_path);

    bool asked = false;
    const mv::Result<mv::MergeOutcome> saved =
        mv::mergeRecordIntoFile(m_path, NewRing, u"Brand New Ring"_s, [&] { return asked = true; });
    QVERIFY(!saved.ok());
    QCOMPARE(saved.error().message(),
             u"%1: its lock file %2 is no regular file, so the file is not saved"_s.arg(m_path, lockPath));
    QVERIFY(!asked);
    QCOMPARE(readBytes(m_path), before);
}

// Replaced by a new file, a file with a second hard link would keep its old records under the other name.
void ConcurrentSaveTest::secondHardLinkRefused()
{
    const QString second = m_folder->filePath(u"second.txt"_s);
    QCOMPARE(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(second).constData()), 0);
    const QByteArray before = readBytes(m_path);

    const mv::Result<mv::MergeOutcome> saved =
        mv::mergeRecordIntoFile(m_path, QString(Stored).replace(u"STR=2"_s, u"STR=7"_s), u"Amber Earring"_s,
                                [] { return true; });
    QVERIFY(!saved.ok());
    QCOMPARE(saved.error().message(),
             u"%1: the file has 2 hard links, which replacing it would split, so it is not saved"_s.arg(m_path));
    QCOMPARE(readBytes(m_path), before);
    QCOMPARE(readBytes(second), before);
    QVERIFY(!QFileInfo::exists(mv::lockPathFor(m_path)));
}

// A lock file with a second name is another file too (a hard link made to a file the player keeps):
// taking the lock would empty it.
void ConcurrentSaveTest::lockFileWithHardLinkRefused()
{
    const QString lockPath = mv::lockPathFor(m_path);
    const QString kept = m_folder->filePath(u"notes"_s);
    QVERIFY(writeBytes(kept, "what the player keeps\n"));
    QCOMPARE(::link(QFile::encodeName(kept).constData(), QFile::encodeName(lockPath).constData()), 0);
    const QByteArray before = readBytes(m_path);

    const mv::Result<mv::MergeOutcome> saved =
        mv::mergeRecordIntoFile(m_path, NewRing, u"Brand New Ring"_s, [] { return true; });
    QVERIFY(!saved.ok());
    QCOMPARE(saved.error().message(),
             u"%1: its lock file %2 has 2 hard links, which taking the lock would overwrite, so the file is not "
             u"saved"_s.arg(m_path, lockPath));
    QCOMPARE(readBytes(kept), QByteArray("what the player keeps\n"));
    QCOMPARE(readBytes(m_path), before);
    QVERIFY(QFileInfo::exists(lockPath));
}

void ConcurrentSaveTest::unopenableLockRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("mode 000, left by a save killed under umask 0777") << u"000"_s;
    QTest::newRow("another user's, mode 0600") << u"other user"_s;
    QTest::newRow("no lock file, in a read-only folder") << u"read-only folder"_s;
}

// A lock file the saver may not open is no lock: two programs saving in a loop both stop at their first
// save with a message that names the lock file and the way out, the file unchanged and the lock file
// left where it is. Run by an unprivileged user, as root may open anything.
void ConcurrentSaveTest::unopenableLockRefused()
{
    QFETCH(QString, kind);
    const bool root = ::geteuid() == 0;
    if (kind == u"other user" && !root)
        QSKIP("making another user's file takes root");
    QVERIFY(QDir(m_folder->path()).mkdir(u"data"_s));
    const QString path = m_folder->filePath(u"data/ear.txt"_s);
    const QString lockPath = mv::lockPathFor(path);
    QVERIFY(!mv::writeTextFile(path, {Stored}, mv::Encoding::Utf8));
    const QByteArray folder = QFile::encodeName(m_folder->path());
    QCOMPARE(::chmod(folder.constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_folder->filePath(u"data"_s)).constData(), kind == u"read-only folder" ? 0555 : 0777), 0);
    if (kind != u"read-only folder") {
        QVERIFY(writeBytes(lockPath, "4242\nmvcalc\nelsewhere\n"));
        QCOMPARE(::chmod(QFile::encodeName(lockPath).constData(), kind == u"000" ? 0000 : 0600), 0);
    }
    const QByteArray before = readBytes(path);

    // As root, the savers run as nobody, whom the lock file and the folder keep out as they keep out
    // the owner's fellow players.
    QStringList command{QStringLiteral(SAVE_LOOP), u"items"_s, path, u"0"_s, u"200"_s};
    if (root)
        command = QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s} + command;
    QProcess loops[2];
    for (QProcess& loop : loops) {
        QStringList arguments = command;
        loop.start(root ? u"setpriv"_s : arguments.takeFirst(), arguments);
    }
    const QString expected = u"%1: its lock file %2 cannot be opened or made (Permission denied), so the file is not "
                             u"saved. If no other program is saving %1, remove %2.\n"_s.arg(path, lockPath);
    for (QProcess& loop : loops) {
        QVERIFY(loop.waitForFinished(60000));
        QCOMPARE(loop.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(loop.readAllStandardError()), expected);
        QVERIFY(!loop.readAllStandardOutput().contains("done"));
    }
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QFileInfo::exists(lockPath), kind != u"read-only folder");
    QCOMPARE(::chmod(QFile::encodeName(m_folder->filePath(u"data"_s)).constData(), 0755), 0);
}

void ConcurrentSaveTest::previousVersionLock_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("held");
    QTest::newRow("a living process of this host") << u"living"_s << true;
    QTest::newRow("an ended process of this host") << u"ended"_s << false;
    QTest::newRow("another host, just written") << u"other host"_s << true;
    QTest::newRow("another host, 31 s ago") << u"other host, old"_s << false;
    QTest::newRow("the toolkit's lock, held") << u"toolkit"_s << true;
    // The toolkit makes its file before it writes its holder: an empty one just made may be its.
    QTest::newRow("an empty lock file just made") << u"empty, new"_s << true;
    QTest::newRow("an empty lock file 2 s old") << u"empty, old"_s << false;
}

// The previous version's lock file names its holder: a living one of this host, and one of another
// host until the file is 30 s old, hold the lock, as does an empty one for a moment after it was made.
void ConcurrentSaveTest::previousVersionLock()
{
    QFETCH(QString, holder);
    QFETCH(bool, held);
    const QString lockPath = mv::lockPathFor(m_path);
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    QProcess process;
    QLockFile toolkitLock(lockPath);
    if (holder == u"toolkit") {
        QVERIFY(toolkitLock.tryLock(0));
    } else if (holder.startsWith(u"empty")) {
        QVERIFY(writeBytes(lockPath, {}));
        if (holder == u"empty, old") {
            const struct utimbuf old {::time(nullptr) - 2, ::time(nullptr) - 2};
            QCOMPARE(::utime(QFile::encodeName(lockPath).constData(), &old), 0);
        }
    } else {
        process.start(holder == u"living"_s ? u"sleep"_s : u"true"_s, {u"600"_s});
        QVERIFY(process.waitForStarted());
        const qint64 pid = process.processId();
        if (holder != u"living")
            QVERIFY(process.waitForFinished());
        const bool local = !holder.startsWith(u"other host");
        QVERIFY(writeBytes(lockPath, QByteArray::number(pid) + "\nmvcalc\n" + (local ? host : host + "-elsewhere") + "\n"));
        if (holder == u"other host, old") {
            const struct utimbuf old {::time(nullptr) - 31, ::time(nullptr) - 31};
            QCOMPARE(::utime(QFile::encodeName(lockPath).constData(), &old), 0);
        }
    }

    const mv::Result<mv::FileLock> lock = mv::FileLock::take(m_path, 0);
    QCOMPARE(lock.ok(), !held);
    if (held) {
        QCOMPARE(lock.error().message(),
                 u"%1: another program is saving into the file (its lock file %2 is held)"_s.arg(m_path, lockPath));
    } else {
        // Taken over, and marked as this process's, so that the previous version sees it as held.
        QLockFile previous(lockPath);
        QVERIFY(!previous.tryLock(0));
        qint64 pid = 0;
        QString hostName;
        QString program;
        QVERIFY(previous.getLockInfo(&pid, &hostName, &program));
        QCOMPARE(pid, QCoreApplication::applicationPid());
        QCOMPARE(hostName, QString::fromUtf8(host));
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

// The previous version and this one saving new items into one file at once lose nothing: each waits
// for the other's lock.
void ConcurrentSaveTest::previousVersionBesideThisOne()
{
    const int saves = environmentNumber("MVCALC_CONCURRENT_SAVES", 300);
    const qint64 firsts[] = {0, 1'000'000};
    const QString kinds[] = {u"items"_s, u"previous"_s};
    QProcess loops[2];
    for (int loop = 0; loop < 2; ++loop)
        loops[loop].start(QStringLiteral(SAVE_LOOP), {kinds[loop], m_path, QString::number(firsts[loop]), QString::number(saves)});
    for (QProcess& loop : loops) {
        QVERIFY(loop.waitForFinished(300000));
        QCOMPARE(loop.exitStatus(), QProcess::NormalExit);
        QVERIFY2(loop.exitCode() == 0, loop.readAllStandardError().constData());
    }
    QSet<QString> expected{Stored};
    for (const qint64 first : firsts) {
        for (qint64 number = first; number < first + saves; ++number)
            expected.insert(saveversions::newItem(number));
    }
    const QSet<QString> found = linesOf(m_path);
    QCOMPARE(found.size(), expected.size());
    QCOMPARE(found, expected);
}

// The temporaries that killed saves left beside the file go with the next save under its lock; a file
// of another name (a player's backup, another slot's temporary, a name one letter longer) stays.
void ConcurrentSaveTest::leftTemporariesRemoved()
{
    const QStringList left{u"ear.txt.mvcalc-tmp-Ab3dE9"_s, u"ear.txt.mvcalc-tmp-zzzzzz"_s};
    const QStringList kept{u"ear.txt.backup"_s, u"ring.txt.mvcalc-tmp-Ab3dE9"_s, u"ear.txt.mvcalc-tmp-Ab3dE9x"_s,
                           u"ear.txt.Ab3dE9"_s};
    for (const QString& name : left + kept)
        QVERIFY(writeBytes(m_folder->filePath(name), "left\r\n"));
    const mv::Result<mv::MergeOutcome> saved =
        mv::mergeRecordIntoFile(m_path, NewRing, u"Brand New Ring"_s, [] { return true; });
    QVERIFY(saved.ok());
    QStringList expected = kept + QStringList{u"ear.txt"_s};
    expected.sort();
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

QTEST_GUILESS_MAIN(ConcurrentSaveTest)
#include "tst_concurrent_saves.moc"

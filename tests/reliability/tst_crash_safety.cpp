// A save killed at any moment leaves the file whole: as it was before that save or as it is after it.
#include "core/file_lock.h"
#include "core/formula_set.h"
#include "core/slot_file.h"
#include "core/text_file.h"
#include "tests/support/test_files.h"
#include "save_versions.h"

#include <QTest>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>

using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

constexpr int SlotFileLines = 100000;

// A whole file is the same bytes around one version line; anything else is cut off or mixed.
class Versions {
public:
    Versions(QByteArray before, QByteArray after, QByteArray linePrefix, QByteArray lineSuffix)
        : m_before(std::move(before)), m_after(std::move(after)), m_linePrefix(std::move(linePrefix)),
          m_lineSuffix(std::move(lineSuffix))
    {
    }

    // The version the file holds, or -1 when it is not one whole version.
    qint64 versionOf(const QByteArray& bytes) const
    {
        const qsizetype outside = m_before.size() + m_after.size() + m_linePrefix.size() + m_lineSuffix.size();
        if (bytes.size() <= outside || !bytes.startsWith(QByteArray(m_before + m_linePrefix)) || !bytes.endsWith(QByteArray(m_lineSuffix + m_after)))
            return -1;
        const QByteArray digits = bytes.mid(m_before.size() + m_linePrefix.size(), bytes.size() - outside);
        bool ok = false;
        const qint64 version = digits.toLongLong(&ok);
        return ok && QByteArray::number(version) == digits ? version : -1;
    }

private:
    QByteArray m_before;
    QByteArray m_after;
    QByteArray m_linePrefix;
    QByteArray m_lineSuffix;
};

// Where one run of the save loop was when it died.
struct Interrupted {
    qint64 lastDone;
    bool insideSave;   // a save had begun and not reported its end
};

Interrupted interruptedAt(const QByteArray& output, qint64 before)
{
    Interrupted state{before, false};
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("begin "))
            state.insideSave = true;
        if (line.startsWith("done ")) {
            state.lastDone = line.mid(5).toLongLong();
            state.insideSave = false;
        }
    }
    return state;
}

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedSaveLeavesFileWhole_data();
    void killedSaveLeavesFileWhole();

private:
    // Starts the loop, kills it after the given delay once it is ready, and returns what it printed.
    QByteArray runAndKill(const QString& kind, const QString& path, qint64 first, int delayMicroseconds);
    double secondsPerSave(const QString& kind, const QString& path, qint64 first);

    QTemporaryDir m_folder;
};

void CrashSafetyTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY2(QFileInfo(QStringLiteral(SAVE_LOOP)).isExecutable(), SAVE_LOOP);
}

void CrashSafetyTest::killedSaveLeavesFileWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("slot file of 100000 lines") << u"slot"_s;
    QTest::newRow("formula file") << u"formula"_s;
}

QByteArray CrashSafetyTest::runAndKill(const QString& kind, const QString& path, qint64 first, int delayMicroseconds)
{
    QProcess loop;
    loop.start(QStringLiteral(SAVE_LOOP), {kind, path, QString::number(first)});
    if (!loop.waitForStarted() || !loop.waitForReadyRead())
        return {};
    QThread::usleep(ulong(delayMicroseconds));
    ::kill(pid_t(loop.processId()), SIGKILL);
    loop.waitForFinished();
    return loop.readAllStandardOutput();
}

double CrashSafetyTest::secondsPerSave(const QString& kind, const QString& path, qint64 first)
{
    constexpr int saves = 3;
    QProcess loop;
    loop.start(QStringLiteral(SAVE_LOOP), {kind, path, QString::number(first), QString::number(saves)});
    if (!loop.waitForStarted() || !loop.waitForReadyRead())
        return -1;
    QElapsedTimer timer;
    timer.start();
    if (!loop.waitForFinished() || loop.exitStatus() != QProcess::NormalExit || loop.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9 / saves;
}

void CrashSafetyTest::killedSaveLeavesFileWhole()
{
    QFETCH(QString, kind);
    const bool slot = kind == u"slot";
    const QString folder = m_folder.filePath(kind);
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(slot ? u"ear.txt"_s : u"crash.for"_s);

    // Version 0, written the way a save writes it, fixes the bytes around the version line.
    QByteArray linePrefix;
    QByteArray lineSuffix;
    if (slot) {
        QStringList lines;
        for (int number = 0; number < SlotFileLines; ++number)
            lines.append(u"Item %1; STR=%2; Wgt=1.5; Classes=WAR, PAL; Race=All; "_s.arg(QString::number(number * 7919 % SlotFileLines),
                                                                                                  QString::number(number % 50)));
        QVERIFY(!mv::writeTextFile(path, lines, mv::Encoding::Utf8));
        QVERIFY(mv::mergeRecordIntoFile(path, saveversions::record(0), saveversions::ItemName, [] { return true; }));
        const QString record = saveversions::record(0);
        linePrefix = record.first(record.indexOf(u'0')).toUtf8();
        lineSuffix = record.sliced(record.indexOf(u'0') + 1).toUtf8() + "\r\n";
    } else {
        QVERIFY(!mv::writeFormulaFile(path, saveversions::formulas(0)));
        linePrefix = "0===";
        lineSuffix = "\r\n";
    }
    const QByteArray start = readBytes(path);
    const QByteArray firstLine = linePrefix + '0' + lineSuffix;
    const qsizetype at = start.indexOf(firstLine);
    QVERIFY(at >= 0);
    const Versions versions(start.first(at), start.sliced(at + firstLine.size()), linePrefix, lineSuffix);
    QCOMPARE(versions.versionOf(start), 0);

    const double perSave = secondsPerSave(kind, path, 1);
    QVERIFY(perSave > 0);
    qint64 version = versions.versionOf(readBytes(path));
    QCOMPARE(version, 3);

    const int kills = environmentNumber("MVCALC_CRASH_KILLS", 10);
    const quint32 seed = quint32(environmentNumber("MVCALC_CRASH_SEED", int(QRandomGenerator::global()->bounded(1 << 30))));
    QRandomGenerator random(seed);
    int insideSave = 0;
    int leftovers = 0;
    QSet<QString> leftBehind;
    int staleLocks = 0;
    int asAfter = 0;   // killed inside a save that had already replaced the file
    const QString lockName = QFileInfo(mv::lockPathFor(path)).fileName();
    const QRegularExpression leftoverPattern(u"^"_s + QRegularExpression::escape(QFileInfo(path).fileName()) + u"\\.mvcalc-tmp-\\w{6}$"_s);
    for (int kill = 0; kill < kills; ++kill) {
        // Up to two saves' time after start-up, so that kills land anywhere in the first save or the next.
        const int delay = random.bounded(int(perSave * 2e6) + 1);
        const Interrupted stopped = interruptedAt(runAndKill(kind, path, version + 1, delay), version);
        const qint64 found = versions.versionOf(readBytes(path));
        const QString where = u"seed %1, kill %2"_s.arg(QString::number(seed), QString::number(kill));
        QVERIFY2(found >= 0, qPrintable(u"file cut off or mixed: "_s + where));
        QVERIFY2(found == stopped.lastDone || (stopped.insideSave && found == stopped.lastDone + 1),
                 qPrintable(u"file neither as before nor as after the interrupted save: "_s + where));
        // A kill between the temporary file's link and its rename leaves it named <file>.mvcalc-tmp-XXXXXX, a
        // name that neither the report ("*.txt") nor the formula dialogs ("*.for") list.
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (name == QFileInfo(path).fileName())
                continue;
            // The killed save's lock file stays behind, no longer held; the next save takes it over.
            if (slot && name == lockName) {
                ++staleLocks;
                continue;
            }
            QVERIFY2(leftoverPattern.match(name).hasMatch(), qPrintable(u"unexpected file %1, "_s.arg(name) + where));
            // A slot file's next save removes them under its lock; a formula file has none.
            if (!slot)
                QVERIFY(QFile::remove(QDir(folder).filePath(name)));
            if (!leftBehind.contains(name)) {
                leftBehind.insert(name);
                ++leftovers;
            }
        }
        insideSave += stopped.insideSave ? 1 : 0;
        asAfter += found > stopped.lastDone ? 1 : 0;
        version = found;
    }
    // One more save, over whatever lock the last kill left: it must not wait for it.
    QProcess last;
    last.start(QStringLiteral(SAVE_LOOP), {kind, path, QString::number(version + 1), u"1"_s});
    QVERIFY(last.waitForFinished());
    QCOMPARE(last.exitCode(), 0);
    QCOMPARE(versions.versionOf(readBytes(path)), version + 1);
    QVERIFY(!QFileInfo::exists(mv::lockPathFor(path)));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QFileInfo(path).fileName()});
    qInfo("%s: %d kills (seed %u), %.1f ms a save; %d inside a save, of which %d found the file as after it "
          "and the rest as before; %d temporary files left, %d stale locks taken over; every file whole",
          QTest::currentDataTag(), kills, seed, perSave * 1000, insideSave, asAfter, leftovers, staleLocks);
}

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "tst_crash_safety.moc"

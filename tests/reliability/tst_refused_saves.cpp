// Saves that cannot be done: each is refused with a message naming the file and the reason, and
// leaves every file as it was.
#include "core/formula_set.h"
#include "core/item_record.h"
#include "core/text_file.h"
#include "reliability_support.h"
#include "save_versions.h"

#include <QtTest>

#include <sys/resource.h>

#include <csignal>

using namespace mv;
using namespace reliability;
using namespace Qt::StringLiterals;

namespace {

const QString NewRecord = u"Reliability Ring; AC=1; Classes=All; Race=All; "_s;

Status saveRecord(const QString& path, const QString& record)
{
    const Result<MergeOutcome> saved =
        mergeRecordIntoFile(path, record, recordName(record).toString(), [] { return true; });
    return saved ? Status() : Status(saved.error());
}

Status saveFormulas(const QString& path, const QString& entry0)
{
    FormulaTexts texts = designTimeFormulas();
    texts[0] = entry0;
    return writeFormulaFile(path, texts);
}

// Fills the file system that holds the folder until not one more byte fits.
bool fillUp(const QString& folder)
{
    QFile filler(QDir(folder).filePath(u"filler"_s));
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    return true;
}

// Empties the mounted tmpfs, which itself stays.
bool emptyFolder(const QString& folder)
{
    bool emptied = true;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        emptied = (entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath())) && emptied;
    return emptied;
}

} // namespace

class RefusedSaveTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedAndNothingChanged_data();
    void refusedAndNothingChanged();
    void fileSizeLimitInChild_data();
    void fileSizeLimitInChild();

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
};

void RefusedSaveTest::initTestCase()
{
    // A small tmpfs shows a real full disk; only root may mount one.
    QVERIFY(m_mountPoint.isValid());
    QProcess mount;
    mount.start(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=256k"_s, u"tmpfs"_s, m_mountPoint.path()});
    m_mounted = mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
}

void RefusedSaveTest::cleanupTestCase()
{
    if (m_mounted)
        QProcess::execute(u"umount"_s, {m_mountPoint.path()});
}

void RefusedSaveTest::refusedAndNothingChanged_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");

    QTest::newRow("read-only slot file") << u"read-only slot file"_s << u"the file is read-only"_s;
    QTest::newRow("missing itemdata folder") << u"missing itemdata folder"_s << u"No such file or directory"_s;
    QTest::newRow("itemdata path is a file") << u"itemdata is a file"_s << u"Not a directory"_s;
    QTest::newRow("record with a line break") << u"record with a line break"_s << u"holds a line break"_s;
    QTest::newRow("Latin-1 slot file, record beyond Latin-1")
        << u"Latin-1 slot file"_s << u"Latin-1, which cannot hold the character \"\u20AC\""_s;
    QTest::newRow("full disk, slot file") << u"full disk, slot file"_s << u"No space left on device"_s;
    QTest::newRow("read-only formula file") << u"read-only formula file"_s << u"the file is read-only"_s;
    QTest::newRow("formula folder is a file") << u"formula folder is a file"_s << u"Not a directory"_s;
    QTest::newRow("formula folder under /proc") << u"formula folder under /proc"_s << u"cannot be written"_s;
    QTest::newRow("formula entry with a line break") << u"formula entry with a line break"_s << u"holds a line break"_s;
    QTest::newRow("full disk, formula file") << u"full disk, formula file"_s << u"No space left on device"_s;
}

void RefusedSaveTest::refusedAndNothingChanged()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    AppFolder app;
    QVERIFY(app.isValid());
    const bool onFullDisk = fault.startsWith(u"full disk");
    if (onFullDisk && !m_mounted)
        QSKIP("no tmpfs can be mounted here; fileSizeLimitInChild shows a failing write instead");
    const QString root = onFullDisk ? m_mountPoint.path() : app.root();
    const QString slotPath = onFullDisk ? QDir(root).filePath(u"ear.txt"_s) : slotFilePath(root, 0);
    QString formulaPath = QDir(formulaFolder(root)).filePath(u"mine.for"_s);
    QString record = NewRecord;
    QString entry = u"+21"_s;

    if (fault == u"read-only slot file")
        QVERIFY(QFile::setPermissions(slotPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    else if (fault == u"missing itemdata folder")
        QVERIFY(QDir(itemDataFolder(root)).removeRecursively());
    else if (fault == u"itemdata is a file")
        QVERIFY(QDir(itemDataFolder(root)).removeRecursively() && writeBytes(itemDataFolder(root), "not a folder"));
    else if (fault == u"record with a line break")
        record = u"Reliability\nRing; AC=1; Classes=All; Race=All; "_s;
    else if (fault == u"Latin-1 slot file") {
        QVERIFY(writeBytes(slotPath, "\xC9p\xE9" "e Band; STR=1; Classes=WAR; Race=All; \r\n"));
        record = u"Reliability Ring \u20AC; AC=1; Classes=All; Race=All; "_s;
    } else if (fault == u"read-only formula file") {
        QVERIFY(!saveFormulas(formulaPath, u"+20"_s));
        QVERIFY(QFile::setPermissions(formulaPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (fault == u"formula folder is a file")
        QVERIFY(QDir(formulaFolder(root)).removeRecursively() && writeBytes(formulaFolder(root), "not a folder"));
    else if (fault == u"formula folder under /proc")
        formulaPath = u"/proc/mvcalc/formula/mine.for"_s;
    else if (fault == u"formula entry with a line break")
        entry = u"+2\n1"_s;
    else if (onFullDisk) {
        QVERIFY(emptyFolder(root));
        QVERIFY(writeBytes(slotPath, readBytes(slotFilePath(app.root(), 0))));
        QVERIFY(QDir(root).mkdir(u"formula"_s) && !saveFormulas(formulaPath, u"+20"_s));
        QVERIFY(fillUp(root));
    }

    const bool formula = fault.contains(u"formula");
    const QString path = formula ? formulaPath : slotPath;
    const auto before = snapshot(root);
    const Status failed = formula ? saveFormulas(path, entry) : saveRecord(path, record);
    QVERIFY2(failed, "the save was not refused");
    qInfo("%s", qPrintable(failed->message()));
    QVERIFY2(failed->message().startsWith(path) && failed->message().contains(reason), qPrintable(failed->message()));
    QCOMPARE(snapshot(root), before);
    if (onFullDisk)
        QVERIFY(emptyFolder(root));
}

void RefusedSaveTest::fileSizeLimitInChild_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("slot file") << u"slot"_s;
    QTest::newRow("formula file") << u"formula"_s;
}

// A file size limit makes the write fail part way, as a full disk does, wherever the tests run.
void RefusedSaveTest::fileSizeLimitInChild()
{
    QFETCH(QString, kind);
    AppFolder app;
    QVERIFY(app.isValid());
    const QString path = kind == u"slot" ? slotFilePath(app.root(), 0) : standardFormulaPath(app.root());
    const auto before = snapshot(app.root());

    QProcess save;
    save.setChildProcessModifier([] {
        const rlimit limit{512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
    });
    save.start(QStringLiteral(SAVE_LOOP), {kind, path, u"1"_s, u"1"_s});
    QVERIFY(save.waitForFinished());
    QCOMPARE(save.exitStatus(), QProcess::NormalExit);
    const QString message = QString::fromLocal8Bit(save.readAllStandardError());
    qInfo("%s", qPrintable(message));
    QCOMPARE(save.exitCode(), 1);
    QVERIFY2(message.startsWith(path) && message.contains(u"File too large"_s), qPrintable(message));
    QCOMPARE(snapshot(app.root()), before);
}

QTEST_GUILESS_MAIN(RefusedSaveTest)
#include "tst_refused_saves.moc"

// Which folder the programs use: the named one, the program's own (portable), or the user's data folder
// filled from the shipped data; and what is reported when that folder cannot be made ready.
#include "core/app_folder_location.h"
#include "core/native_files.h"

#include "tests/support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>

using namespace Qt::StringLiterals;

using namespace testsupport;

namespace {

// Both the shipped folder that init() writes and the checks on what was copied go by this list, so
// a file added here is covered by both.
const QStringList ShippedFiles{u"formula/standard.for"_s, u"help.txt"_s,
                               u"itemdata/ear.txt"_s, u"itemdata/ring.txt"_s};

// Each file's content holds its own path, for instance "shipped help.txt" and a line end, so a
// copy under the wrong name shows up, as would a changed line end.
QByteArray shippedBytes(const QString& relative) { return "shipped " + relative.toUtf8() + "\r\n"; }

} // namespace

// Each test works under a temporary root of its own that stands for the whole system: an installed
// program under prefix, the user's home, and whatever folder the test adds.
class AppFolderLocationTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void namedFolderIsUsedAsItIs();
    void missingNamedFolderIsReported();
    void namedFileIsNoFolder();
    void userFolderFromTheEnvironment_data();
    void userFolderFromTheEnvironment();
    void programFolderWithItemFolderIsPortable();
    void firstStartFillsTheUserFolder();
    void laterStartsCopyOnlyWhatIsMissing();
    void folderThatCannotBeMadeReady_data();
    void folderThatCannotBeMadeReady();

private:
    QString path(const QString& relative) const { return m_root->filePath(relative); }
    // mkpath() creates the parents too and succeeds when the folder is already there. A failure is
    // recorded but leaves only this helper.
    void makeFolder(const QString& relative) const { QVERIFY(QDir().mkpath(path(relative))); }

    // Owns the root. QTemporaryDir deletes its folder when destroyed, so giving this a new one in
    // init() clears away the previous test's files.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_program;   // an installed program's folder, without an item folder beside it
    QString m_user;      // where the user's data folder is expected
};

void AppFolderLocationTest::init()
{
    // Lays out an installed program with shipped data and points the user's data folder into the
    // root. That user folder is deliberately not created, so a test can tell from its existence
    // whether locateAppFolder() made it.
    m_root = std::make_unique<QTemporaryDir>();
    m_program = path(u"prefix/games"_s);
    makeFolder(u"prefix/games"_s);
    const QDir shipped(mv::shippedDataFolder(m_program));
    // Checked before anything is written: a shipped folder outside the root would mean writing
    // test files into the real system.
    QVERIFY(shipped.absolutePath().startsWith(path(u"prefix/"_s)));
    for (const QString& file : ShippedFiles) {
        QVERIFY(QDir().mkpath(QFileInfo(shipped.filePath(file)).path()));
        QVERIFY(writeBytes(shipped.filePath(file), shippedBytes(file)));
    }
    // Set again for each test, as userFolderFromTheEnvironment() changes it. It also keeps the
    // tests away from the data folder of whoever runs them.
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(u"home/.local/share"_s)));
    m_user = path(u"home/.local/share/mvcalc"_s);
}

void AppFolderLocationTest::namedFolderIsUsedAsItIs()
{
    makeFolder(u"mine"_s);
    const mv::AppFolderLocation location = mv::locateAppFolder(path(u"mine"_s), m_program);
    QCOMPARE(location.folder, path(u"mine"_s));
    QCOMPARE(location.problems, QStringList());
    // A named folder is taken even when empty: nothing is copied into it, and the user's folder is
    // not created on the side.
    QCOMPARE(QDir(path(u"mine"_s)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(!QFileInfo::exists(m_user));
}

void AppFolderLocationTest::missingNamedFolderIsReported()
{
    const QString named = path(u"nowhere"_s);
    const mv::AppFolderLocation location = mv::locateAppFolder(named, m_program);
    // The folder is still given back along with the problem, and the last check makes sure it was
    // not created to hide the mistake.
    QCOMPARE(location.folder, named);
    QCOMPARE(location.problems, QStringList{u"The data folder %1 does not exist."_s.arg(named)});
    QVERIFY(!QFileInfo::exists(named));
}

void AppFolderLocationTest::namedFileIsNoFolder()
{
    const QString named = path(u"file"_s);
    QVERIFY(writeBytes(named, "data"));
    const mv::AppFolderLocation location = mv::locateAppFolder(named, m_program);
    QCOMPARE(location.problems, QStringList{u"The data folder %1 is not a folder."_s.arg(named)});
}

void AppFolderLocationTest::userFolderFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("dataHome");   // relative to the root, "/" first for an absolute one
    QTest::addColumn<QByteArray>("expected");   // the user folder's bytes, relative to the root

    // The byte E9 on its own is not valid UTF-8, so the folder's name has to come through without
    // being decoded and encoded in a way that loses it.
    QTest::newRow("a name that is not UTF-8") << QByteArray("/caf\xE9") << QByteArray("caf\xE9/mvcalc");
    QTest::newRow("relative: ignored") << QByteArray("relative") << QByteArray("home/.local/share/mvcalc");
    QTest::newRow("empty: ignored") << QByteArray() << QByteArray("home/.local/share/mvcalc");
}

// By the variable's own bytes; a relative XDG_DATA_HOME is ignored, as the XDG rules say.
void AppFolderLocationTest::userFolderFromTheEnvironment()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, expected);
    const QByteArray root = QFile::encodeName(m_root->path());
    // "/caf..." becomes an absolute path under the root. "relative" and the empty value go in as
    // they are and have to be passed over for HOME, which gives home/.local/share.
    qputenv("XDG_DATA_HOME", dataHome.startsWith('/') ? root + dataHome : dataHome);
    qputenv("HOME", QByteArray(root + "/home"));
    const mv::AppFolderLocation location = mv::locateAppFolder(QString(), m_program);
    QCOMPARE(location.problems, QStringList());
    QCOMPARE(mv::nameToNative(location.folder), root + '/' + expected);
    struct stat status {};
    // Asks the system with the raw bytes, and for a file inside, so it proves that the folder was
    // filled and not only named.
    QCOMPARE(::stat(QByteArray(root + '/' + expected + "/itemdata/ear.txt").constData(), &status), 0);
    // QTemporaryDir cannot see a name that is not UTF-8 to remove it.
    std::error_code ignored;
    // Removes the first part of the expected path, "caf\xE9" out of "caf\xE9/mvcalc". The overload
    // with an error code does not throw, so a failed clean-up does not end the test.
    std::filesystem::remove_all(QByteArray(root + '/' + expected.first(expected.indexOf('/'))).toStdString(), ignored);
}

void AppFolderLocationTest::programFolderWithItemFolderIsPortable()
{
    // The item folder beside the program is what makes it portable; it is empty here, so its
    // presence alone decides.
    makeFolder(u"portable/itemdata"_s);
    const mv::AppFolderLocation location = mv::locateAppFolder(QString(), path(u"portable"_s));
    QCOMPARE(location.folder, path(u"portable"_s));
    QCOMPARE(location.problems, QStringList());
    QVERIFY(!QFileInfo::exists(m_user));
}

void AppFolderLocationTest::firstStartFillsTheUserFolder()
{
    const mv::AppFolderLocation location = mv::locateAppFolder(QString(), m_program);
    QCOMPARE(location.folder, m_user);
    QCOMPARE(location.problems, QStringList());
    for (const QString& file : ShippedFiles)
        QCOMPARE(readBytes(QDir(m_user).filePath(file)), shippedBytes(file));
}

// A saved item survives every later start; a file the user lost comes back.
void AppFolderLocationTest::laterStartsCopyOnlyWhatIsMissing()
{
    // The first start fills the folder. One file is then changed and another deleted, so the
    // second start has to tell "there but different" from "missing".
    QCOMPARE(mv::locateAppFolder(QString(), m_program).problems, QStringList());
    const QDir user(m_user);
    const QByteArray saved = "Saved Earring; STR=1; Classes=All; Race=All; \r\n";
    QVERIFY(writeBytes(user.filePath(u"itemdata/ear.txt"_s), saved));
    QVERIFY(QFile::remove(user.filePath(u"help.txt"_s)));

    const mv::AppFolderLocation location = mv::locateAppFolder(QString(), m_program);
    QCOMPARE(location.problems, QStringList());
    QCOMPARE(readBytes(user.filePath(u"itemdata/ear.txt"_s)), saved);
    QCOMPARE(readBytes(user.filePath(u"help.txt"_s)), shippedBytes(u"help.txt"_s));
}

// Each fault names the folder or file and the reason; the files that could be copied are there.
void AppFolderLocationTest::folderThatCannotBeMadeReady_data()
{
    QTest::addColumn<QString>("blocker");   // a plain file put where a folder must go
    QTest::addColumn<bool>("removeShipped");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("copied");

    QTest::newRow("user folder blocked") << "home/.local" << false
                                         << "The data folder @/home/.local/share/mvcalc cannot be created: "
                                         << QStringList();
    // Only the item folder is blocked, so the formula file and the help text still have to arrive,
    // while both item files stay out.
    QTest::newRow("item folder blocked") << "home/.local/share/mvcalc/itemdata" << false
                                         << "The folder @/home/.local/share/mvcalc/itemdata cannot be created: "
                                         << QStringList{"formula/standard.for", "help.txt"};
    QTest::newRow("no shipped data") << QString() << true
                                     << "The shipped data folder @/prefix/share/mvcalc is missing, so "
                                        "@/home/.local/share/mvcalc cannot be filled."
                                     << QStringList();
}

void AppFolderLocationTest::folderThatCannotBeMadeReady()
{
    QFETCH(QString, blocker);
    QFETCH(bool, removeShipped);
    QFETCH(QString, problem);
    QFETCH(QStringList, copied);
    if (!blocker.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(path(blocker)).path()));
        // A plain file under the folder's name makes creating that folder fail, whatever rights
        // the tests run with.
        QVERIFY(writeBytes(path(blocker), "in the way"));
    }
    if (removeShipped)
        QVERIFY(QDir(mv::shippedDataFolder(m_program)).removeRecursively());

    const mv::AppFolderLocation location = mv::locateAppFolder(QString(), m_program);
    QCOMPARE(location.folder, m_user);
    // One fault gives one message even when it stops several files: a blocked item folder keeps
    // back both ear.txt and ring.txt.
    QCOMPARE(location.problems.size(), qsizetype(1));
    // Only the start is compared, with "@" replaced by the root, since the reason at the end is
    // the system's own wording.
    QVERIFY2(location.problems[0].startsWith(problem.replace(u'@', m_root->path())), qPrintable(location.problems[0]));
    // The system's reason follows the colon.
    QVERIFY(!location.problems[0].endsWith(u": "_s));
    // Compares both ways: the files listed as copied must exist, and the others must not.
    for (const QString& file : ShippedFiles)
        QCOMPARE(QFileInfo::exists(QDir(m_user).filePath(file)), copied.contains(file));
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(AppFolderLocationTest)
#include "tst_app_folder_location.moc"

// What the command-line tool writes of the files' texts: a control character or a backslash in a name
// or a piece is escaped, so that a file cannot steer the terminal, while the ranked lines of rank and
// report stay the file's bytes and JSON keeps JSON's own escapes; a file name's bytes that are no
// UTF-8 are written as those bytes.
#include "tests/support/cli_run.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Tail = "; STR=2; Classes=All; Race=All; \r\n";

// The control characters a line of text written for the terminal holds, its line ends aside.
QByteArray controlsIn(const QByteArray& written)
{
    QByteArray controls;
    for (const char byte : written) {
        if ((uchar(byte) < 0x20 && byte != '\n') || uchar(byte) == 0x7f)
            controls += byte;
    }
    return controls;
}

} // namespace

class TerminalTextTest : public QObject {
    Q_OBJECT

private slots:
    void written_data()
    {
        QTest::addColumn<QByteArray>("worn");        // the warrior's worn file
        QTest::addColumn<QByteArray>("ear");         // the ear slot file
        QTest::addColumn<QStringList>("arguments");  // --data follows
        QTest::addColumn<QByteArray>("out");         // a part of what it wrote on stdout
        QTest::addColumn<QByteArray>("err");         // a part of what it wrote on stderr; empty: nothing
        QTest::addColumn<bool>("escaped");           // no control character reaches the terminal

        const QStringList worn{u"worn"_s, u"--class"_s, u"Warrior"_s};
        const QByteArray title = "Ear=\x1b]0;TITLE\x07\r\n";
        QTest::newRow("worn: a title sequence")
            << title << QByteArray() << worn << QByteArray("Ear: \\x1B]0;TITLE\\x07") << QByteArray() << true;
        QTest::newRow("worn: a backslash, a C1 control and a DEL")
            << QByteArray("Ear=C:\\ring\xc2\x9b\x7f\r\n") << QByteArray() << worn
            << QByteArray("Ear: C:\\\\ring\\x9B\\x7F") << QByteArray() << true;
        QTest::newRow("worn --json: JSON's escapes")
            << title << QByteArray() << worn + QStringList{u"--json"_s} << QByteArray("\\u001b]0;TITLE\\u0007")
            << QByteArray() << true;
        QTest::newRow("a kept worn line in the message")
            << QByteArray("\x1b[2J\r\n") << QByteArray() << worn << QByteArray()
            << QByteArray("kept as it is: \\x1B[2J") << true;
        QTest::newRow("check: a piece with a tab")
            << QByteArray() << QByteArray("Tab Ring; ST\tR=5" + Tail)
            << QStringList{u"check"_s, u"--slot"_s, u"Ear"_s} << QByteArray(": ST\\x09R=5: ") << QByteArray() << true;
        QTest::newRow("an item name asked for")
            << QByteArray() << QByteArray("Plain Ring" + Tail)
            << QStringList{u"wear"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--item"_s, u"Bell\a"_s}
            << QByteArray() << QByteArray("holds no item named \"Bell\\x07\"") << true;
        QTest::newRow("rank --versus --json: JSON's escapes")
            << QByteArray() << QByteArray("C:\\Ring\x1b" + Tail)
            << QStringList{u"rank"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s, u"--versus-line"_s,
                           u"(mvcalc-formulas 1: )"_s, u"--json"_s}
            << QByteArray("\"item\":\"C:\\\\Ring\\u001b\"") << QByteArray() << true;
        QTest::newRow("rank: the line's bytes")
            << QByteArray() << QByteArray("Bell\a Ring" + Tail) << QStringList{u"rank"_s, u"--class"_s, u"Warrior"_s, u"--slot"_s, u"Ear"_s}
            << QByteArray("Bell\a Ring; STR=2") << QByteArray() << false;
    }

    void written()
    {
        QFETCH(QByteArray, worn);
        QFETCH(QByteArray, ear);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(bool, escaped);

        const testsupport::FolderCopy app(testsupport::testData(u"app"_s));
        QVERIFY(QDir().mkpath(app.path(u"worn"_s)));
        QVERIFY(testsupport::writeBytes(app.path(u"worn/warrior.txt"_s), worn));
        if (!ear.isEmpty())
            QVERIFY(testsupport::writeBytes(app.path(u"itemdata/ear.txt"_s), ear));
        const testsupport::CliRun run = testsupport::runCli(arguments + QStringList{u"--data"_s, app.root()});
        QVERIFY2(run.out.contains(out), run.out.constData());
        QVERIFY2(run.err.contains(err), run.err.constData());
        if (escaped) {
            QCOMPARE(controlsIn(run.out), QByteArray());
            QCOMPARE(controlsIn(run.err), QByteArray());
        }
    }

    // A formula text with a backslash and an escape: the table escapes it in its cell and keeps its
    // tabs; the exported line keeps the formula line's own escapes, so that it reads back the same.
    void formulaTexts()
    {
        const QString line = u"(mvcalc-formulas 1: WAR.STR=a\\b%1B; )"_s;
        const testsupport::CliRun shown = testsupport::runCli({u"formulas"_s, u"show"_s, u"--formulas-line"_s, line});
        QCOMPARE(shown.exitCode, 0);
        const QByteArray warrior = shown.out.split('\n').value(1);
        QVERIFY2(warrior.startsWith("Warrior\ta\\\\b\\x1B\t"), warrior.constData());
        QVERIFY(!shown.out.contains('\x1b'));
        const testsupport::CliRun exported = testsupport::runCli({u"formulas"_s, u"export"_s, u"--formulas-line"_s, line});
        QCOMPARE(exported.exitCode, 0);
        QVERIFY2(exported.out.contains("WAR.STR=a\\b%1B; "), exported.out.constData());
    }

    // A slot file whose name holds a byte that is no UTF-8: check names it by its bytes.
    void fileNameBytes()
    {
        const testsupport::FolderCopy app(testsupport::testData(u"app"_s));
        const QByteArray path = QFile::encodeName(app.path(u"itemdata/"_s)) + "r\xefng.txt";
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(file >= 0);
        const QByteArray line = "Ring; STRR=5" + Tail;
        QCOMPARE(::write(file, line.constData(), size_t(line.size())), ssize_t(line.size()));
        ::close(file);
        const testsupport::CliRun run = testsupport::runCli({u"check"_s, u"--data"_s, app.root()});
        QVERIFY2(run.out.contains(QByteArray(path + ":1: STRR=5: ")), run.out.constData());
        QVERIFY(!run.out.contains("\xef\xbf\xbd"));
    }
};

QTEST_GUILESS_MAIN(TerminalTextTest)
#include "tst_terminal_text.moc"

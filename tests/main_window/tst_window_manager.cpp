// The windows under a real window manager: the frame each asks for and its fixed size, as the window
// manager takes them. Run by under_openbox.sh on a virtual X screen; skips elsewhere.
#include "app/start_up.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

#include <memory>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

// An X property of a window as xprop prints it; empty when it is not set.
QString xProperty(const QString& window, const QString& name)
{
    QProcess xprop;
    xprop.start(u"xprop"_s, window.isEmpty() ? QStringList{u"-root"_s, name} : QStringList{u"-id"_s, window, name});
    if (!xprop.waitForFinished(5000))
        return {};
    const QString printed = QString::fromUtf8(xprop.readAllStandardOutput());
    return printed.contains(u"not found"_s) ? QString() : printed;
}

QString windowId(const QWidget* window)
{
    return u"0x"_s + QString::number(window->winId(), 16);
}

// What the window manager lets the user do with the window, once it has taken the window in.
QString allowedActions(const QWidget* window)
{
    QString actions;
    const bool taken = QTest::qWaitFor(
        [&] { return !(actions = xProperty(windowId(window), u"_NET_WM_ALLOWED_ACTIONS"_s)).isEmpty(); }, 5000);
    return taken ? actions : QString();
}


} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void frames_data();
    void frames();

private:
    QWidget* show(const QString& name);

    std::unique_ptr<FolderCopy> m_folder;
    ScriptedMessageBoxes m_boxes;
    std::unique_ptr<Program> m_program;
};

void WindowManagerTest::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server: run through under_openbox.sh");
    if (xProperty(QString(), u"_NET_SUPPORTING_WM_CHECK"_s).isEmpty())
        QSKIP("no window manager runs on this X screen");
    m_folder = std::make_unique<FolderCopy>(testData());
    m_program = startUp(m_folder->root(), m_boxes);
}

QWidget* WindowManagerTest::show(const QString& name)
{
    if (name == u"MVCalculator")
        return &m_program->calculator();
    Form2& formulasWindow = m_program->formulasWindow();
    if (name == u"Form2") {
        formulasWindow.showWindow();
        return &formulasWindow;
    }
    if (name == u"Form3")
        formulasWindow.openSaveDialog();
    else
        formulasWindow.openLoadDialog();
    QWidget* dialog = openFormulaDialog();
    return dialog && dialog->objectName() == name ? dialog : nullptr;
}

void WindowManagerTest::frames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("minimizes");
    QTest::newRow("main window") << u"MVCalculator"_s << true;
    QTest::newRow("formulas window") << u"Form2"_s << true;
    QTest::newRow("save dialog") << u"Form3"_s << false;
    QTest::newRow("load dialog") << u"Form4"_s << false;
}

// No window can be maximized or resized, by its frame or by another program; the dialogs ask for no
// frame buttons at all. The window manager decides which buttons it draws: openbox keeps close and
// minimize on every window, whatever the window asks, and in its usual title layout, where maximize
// sits between minimize and close, it leaves the maximize button in place but without effect.
void WindowManagerTest::frames()
{
    QFETCH(QString, window);
    QFETCH(bool, minimizes);
    QWidget* shown = show(window);
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QSize design = shown->size();
    QCOMPARE(shown->minimumSize(), design);
    QCOMPARE(shown->maximumSize(), design);

    const QString actions = allowedActions(shown);
    QVERIFY2(!actions.isEmpty(), "the window manager did not take the window in");
    for (const QString& refused : {u"_NET_WM_ACTION_MAXIMIZE_HORZ"_s, u"_NET_WM_ACTION_MAXIMIZE_VERT"_s,
                                   u"_NET_WM_ACTION_RESIZE"_s})
        QVERIFY2(!actions.contains(refused), qPrintable(actions));
    if (minimizes)
        QVERIFY2(actions.contains(u"_NET_WM_ACTION_MINIMIZE"_s), qPrintable(actions));

    // What the window asked for: the Motif hints' functions, of which 0x8 is minimize, 0x10 maximize
    // and 0x20 close.
    const QString motif = xProperty(windowId(shown), u"_MOTIF_WM_HINTS"_s);
    const QStringList fields = motif.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    QVERIFY2(fields.size() >= 2, qPrintable(motif));
    bool read = false;
    const uint functions = fields[1].trimmed().toUInt(&read, 16);
    QVERIFY2(read, qPrintable(motif));
    QCOMPARE(bool(functions & 0x10), false);
    QCOMPARE(bool(functions & 0x08), minimizes);
    QCOMPARE(bool(functions & 0x20), minimizes);

    // Another program asking for a larger window is refused, and the window keeps its size.
    QProcess::execute(u"xdotool"_s, {u"windowsize"_s, windowId(shown), u"900"_s, u"700"_s});
    QTest::qWait(300);
    QCOMPARE(shown->size(), design);

    // A double click on the title bar maximizes a window under openbox, as its maximize button does.
    const QRect frame = shown->frameGeometry();
    QProcess::execute(u"xdotool"_s, {u"mousemove"_s, QString::number(frame.center().x()),
                                     QString::number((frame.top() + shown->geometry().top()) / 2), u"click"_s,
                                     u"--repeat"_s, u"2"_s, u"1"_s});
    QTest::qWait(300);
    QCOMPARE(shown->size(), design);
}

QTEST_MAIN(WindowManagerTest)
#include "tst_window_manager.moc"

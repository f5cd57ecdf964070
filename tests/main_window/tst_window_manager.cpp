// The windows under a real window manager: the frame each asks for and its fixed size, as the window
// manager takes them, and keys as the X server sends them. Run by under_openbox.sh on a virtual X screen;
// skips elsewhere.
#include "app/start_up.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"
#include "widgets/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
namespace formulasName = mv::objectNames::formulas;
namespace dialogName = mv::objectNames::formulaFile;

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

// The window manager's own words for what a window is: its type and the window it belongs to.
QString windowType(const QWidget* window)
{
    return xProperty(windowId(window), u"_NET_WM_WINDOW_TYPE"_s);
}

QString transientFor(const QWidget* window)
{
    const QString printed = xProperty(windowId(window), u"WM_TRANSIENT_FOR"_s);
    return printed.section(u"# "_s, 1).trimmed();
}

// What the window asked of the frame: the Motif hints' functions, of which 0x8 is minimize, 0x10
// maximize and 0x20 close; -1 when it asked nothing.
int motifFunctions(const QWidget* window)
{
    const QString motif = xProperty(windowId(window), u"_MOTIF_WM_HINTS"_s);
    const QStringList fields = motif.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    bool read = false;
    const int functions = fields.size() >= 2 ? int(fields[1].trimmed().toUInt(&read, 16)) : -1;
    return read ? functions : -1;
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void frames_data();
    void frames();
    void dialogsBelongToTheirWindow_data();
    void dialogsBelongToTheirWindow();
    void messageBoxes_data();
    void messageBoxes();
    void altGrTypesWhatAltDoesNot();

private:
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

void WindowManagerTest::frames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("minimizes");
    QTest::newRow("main window") << QString(calculatorName::Window) << true;
    QTest::newRow("formulas window") << QString(formulasName::Window) << true;
    QTest::newRow("save dialog") << QString(dialogName::SaveWindow) << false;
    QTest::newRow("load dialog") << QString(dialogName::LoadWindow) << false;
}

// No window can be maximized or resized, by its frame or by another program; the dialogs ask for no
// frame buttons at all. The window manager decides which buttons it draws: openbox keeps close and
// minimize on every window, whatever the window asks, and in its usual title layout, where maximize
// sits between minimize and close, it leaves the maximize button in place but without effect.
void WindowManagerTest::frames()
{
    QFETCH(QString, window);
    QFETCH(bool, minimizes);
    QWidget* shown = showWindow(*m_program, window);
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

    const int functions = motifFunctions(shown);
    QVERIFY(functions >= 0);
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

void WindowManagerTest::dialogsBelongToTheirWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("save dialog") << QString(dialogName::SaveWindow);
    QTest::newRow("load dialog") << QString(dialogName::LoadWindow);
}

// A formula dialog is a dialog of the formulas window: the window manager keeps it with that window.
void WindowManagerTest::dialogsBelongToTheirWindow()
{
    QFETCH(QString, window);
    QWidget* dialog = showWindow(*m_program, window);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(!allowedActions(dialog).isEmpty());
    QVERIFY2(windowType(dialog).contains(u"_NET_WM_WINDOW_TYPE_DIALOG"_s), qPrintable(windowType(dialog)));
    QCOMPARE(transientFor(dialog), windowId(&m_program->formulasWindow()));
}

void WindowManagerTest::messageBoxes_data()
{
    QTest::addColumn<QString>("over");
    QTest::newRow("over the main window") << QString(calculatorName::Window);
    QTest::newRow("over the formulas window") << QString(formulasName::Window);
    QTest::newRow("over the save dialog") << QString(dialogName::SaveWindow);
}

// The program's message boxes are dialogs of the window they speak for, of a fixed size, and ask for
// no minimize and no maximize button; the window manager offers no maximize.
void WindowManagerTest::messageBoxes()
{
    QFETCH(QString, over);
    QWidget* owner = showWindow(*m_program, over);
    QVERIFY(owner);
    owner->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(owner));
    // The window manager may move the focus once more as it takes a new dialog in.
    QTest::qWait(300);
    QTRY_COMPARE(QApplication::activeWindow(), owner);

    QStringList faults;
    QString actions;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !QTest::qWaitForWindowExposed(box)) {
            faults << u"no message box came"_s;
            return;
        }
        actions = allowedActions(box);
        if (!windowType(box).contains(u"_NET_WM_WINDOW_TYPE_DIALOG"_s))
            faults << u"type: "_s + windowType(box);
        if (transientFor(box) != windowId(owner))
            faults << u"transient for "_s + transientFor(box) + u", not "_s + windowId(owner) + u", parent "_s +
                          (box->parentWidget() ? box->parentWidget()->objectName() : QString());
        if (box->minimumSize() != box->maximumSize())
            faults << u"not of a fixed size"_s;
        const int functions = motifFunctions(box);
        if (functions < 0 || (functions & 0x18))
            faults << u"frame functions: "_s + QString::number(functions, 16);
        box->done(QMessageBox::Ok);
    });
    QtMessageBoxes().notify(u"A message"_s, u"Load Error"_s, MessageBoxes::Icon::Stop);
    // The window manager takes a fixed size for no maximize; openbox offers minimize whatever is asked.
    if (actions.isEmpty() || actions.contains(u"_NET_WM_ACTION_MAXIMIZE_HORZ"_s))
        faults << u"allowed: "_s + actions;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));
}

// Keys as the X server sends them on a German layout: AltGr+Q types "@" into a field, Alt+X and Ctrl+Q
// type nothing.
void WindowManagerTest::altGrTypesWhatAltDoesNot()
{
    const auto run = [](const QStringList& command) {
        QProcess process;
        process.start(command.first(), command.mid(1));
        return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    if (!run({u"setxkbmap"_s, u"de"_s}))
        QSKIP("the German layout cannot be set on this X server");
    const auto restore = qScopeGuard([&run] { run({u"setxkbmap"_s, u"us"_s}); });
    QWidget* calculator = showWindow(*m_program, calculatorName::Window);
    QVERIFY(calculator);
    calculator->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(calculator));
    auto* field = calculator->findChild<QLineEdit*>(mv::indexedName(calculatorName::FieldBoxes, 0));
    QVERIFY(field);
    field->clear();
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    for (const QString& keys : {u"alt+x"_s, u"ctrl+q"_s, u"ISO_Level3_Shift+q"_s})
        QVERIFY2(run({u"xdotool"_s, u"key"_s, u"--clearmodifiers"_s, keys}), qPrintable(keys));
    QTRY_COMPARE(field->text(), u"@"_s);
}

QTEST_MAIN(WindowManagerTest)
#include "tst_window_manager.moc"

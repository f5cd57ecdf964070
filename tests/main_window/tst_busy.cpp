// Long commands (a save that waits for another program's lock on its file, the report over a large
// data folder, the formulas window's file commands): both windows show the busy cursor, keep
// repainting and take no input meanwhile, and the command ends as it would have. Past half a second a
// progress dialog shows how far it is and takes the input; its Cancel stops the command, changing
// nothing, and closing a window asks whether to stop it.
#include "core/app_folder.h"
#include "core/file_lock.h"
#include "tests/support/calculator_fixture.h"
#include "tests/support/cancel_at_step.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/progress_dialog.h"
#include "tests/support/test_data.h"
#include "widgets/busy_work.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QCursor>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
namespace formulasName = mv::objectNames::formulas;
namespace dialogName = mv::objectNames::formulaFile;
using namespace fixture;

namespace {

const QString EarFile = u"itemdata/ear.txt"_s;

// Counts the paint events of one window.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

QWidget* topLevel(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return window;
    return nullptr;
}

// What the windows showed while a command ran.
struct Meanwhile {
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool closedMain = false;
    bool closedFormulas = false;
    bool repaintedMain = false;
    bool repaintedFormulas = false;
    QString caption;
    QString nameBox;
    QString formula;
    QStringList boxes;
};

// The program with its formulas window shown, and a way to try every kind of input on both windows
// while a command runs.
class BusyCalculator : public CalculatorFixture {
public:
    using CalculatorFixture::CalculatorFixture;

    // Shows the formulas window; false when it did not show.
    bool showFormulas()
    {
        click(calculatorName::Formulas);
        formulas = topLevel(formulasName::Window);
        formula = formulas ? formulas->findChild<QLineEdit*>(mv::indexedName(formulasName::Fields, 0)) : nullptr;
        return formula && QTest::qWaitForWindowExposed(formulas);
    }

    // Starts the command and, once it is under way, tries a click, keys and a close on both windows,
    // waits for a repaint of each, and runs `during` before the command may end.
    Meanwhile tryInputWhile(const std::function<void()>& command, const std::function<void()>& during = {})
    {
        Meanwhile seen;
        // Fires in the first event loop the command runs; never after it, when the command ran none.
        QTimer probe;
        probe.setSingleShot(true);
        QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
            if (const QCursor* cursor = QApplication::overrideCursor())
                seen.cursor = cursor->shape();
            click(calculatorName::Info);
            QTest::keyClick(this->control(mv::indexedName(calculatorName::FieldBoxes, 0)), Qt::Key_X);
            QTest::keyClick(formula, Qt::Key_X);
            QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
            seen.closedMain = window().close();
            seen.closedFormulas = formulas->close() || !formulas->isVisible();
            seen.repaintedMain = repaints(&window());
            seen.repaintedFormulas = repaints(formulas);
            seen.caption = caption();
            seen.nameBox = this->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text();
            seen.formula = formula->text();
            seen.boxes = boxes.shown;
            if (during)
                during();
        });
        probe.start(0);
        command();
        return seen;
    }

    Meanwhile clickAndTryInput(QWidget* control, const std::function<void()>& during = {})
    {
        return tryInputWhile([control] { QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center()); },
                             during);
    }

    QWidget* formulas = nullptr;
    QLineEdit* formula = nullptr;

private:
    static bool repaints(QWidget* window)
    {
        const PaintCounter painted(window);
        window->update();
        return QTest::qWaitFor([&] { return painted.count > 0; }, 2000);
    }
};

// The progress dialog of the command that runs, over whichever window was active.
QProgressDialog* progressDialog()
{
    return qobject_cast<QProgressDialog*>(topLevel(u"Progress"_s));
}

// An ear file of so many records that every class may use.
QByteArray manyRings(int records)
{
    QByteArray file;
    for (int record = 0; record < records; ++record) {
        file += "Ring " + QByteArray::number(record) + "; STR=" + QByteArray::number(record % 50)
                + "; Classes=All; Race=All; \r\n";
    }
    return file;
}

// Where a list is read: its current line, the lines selected and how far it is scrolled.
QString viewState(const QAbstractItemView& view)
{
    QStringList selected;
    for (const QModelIndex& index : view.selectionModel()->selectedIndexes())
        selected << QString::number(index.row());
    return u"current %1, selected %2, scrolled %3"_s.arg(QString::number(view.currentIndex().row()),
                                                        selected.join(u' '),
                                                        QString::number(view.verticalScrollBar()->value()));
}

// The temporaries that an atomic save leaves behind in a folder.
QStringList leftTemporaries(const QString& folder)
{
    return QDir(folder).entryList({u"*.mvcalc-tmp-*"_s}, QDir::Files | QDir::Hidden);
}

// A window closed while a command with a progress dialog runs asks whether to stop it; the script
// answers no, and the command goes on.
const QString StopQuestion = ScriptedMessageBoxes::entry(u"Exit Program"_s, mv::MessageBoxes::Icon::Question,
                                                         u"A command is still running. Stop it?"_s);
const QStringList BothWindowsAsk{StopQuestion, StopQuestion};

// Nothing of the windows took the input, and they went on painting; a close asked what `boxes` holds.
void verifyRefusedInput(const Meanwhile& seen, const QString& caption, const QString& nameBox, const QString& formula,
                        const QStringList& boxes = {})
{
    QCOMPARE(seen.cursor, Qt::BusyCursor);
    QVERIFY(seen.repaintedMain);
    QVERIFY(seen.repaintedFormulas);
    QVERIFY(!seen.closedMain);
    QVERIFY(!seen.closedFormulas);
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.nameBox, nameBox);
    QCOMPARE(seen.formula, formula);
    QCOMPARE(seen.boxes, boxes);
}

// And after the command both windows are there again, with the usual cursor.
void verifyWindowsBack(BusyCalculator& calculator)
{
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(calculator.window().isVisible());
    QVERIFY(calculator.formulas->isVisible());
}

// The entry that a formula file gives formula index 0.
QString firstEntry(const QByteArray& file)
{
    return QString::fromUtf8(file.left(file.indexOf("\r\n"))).sliced(4);
}

// A print service that is slow to answer: it takes each connection, holds it a while and closes it
// without a word, as a print server that hangs does until its clients give up.
class SlowPrintService {
public:
    SlowPrintService()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* named = reinterpret_cast<sockaddr*>(&address);
        if (m_socket < 0 || ::bind(m_socket, named, length) != 0 || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, named, &length) != 0)
            return;
        port = ntohs(address.sin_port);
        m_server = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                pollfd waiting{m_socket, POLLIN, 0};
                if (::poll(&waiting, 1, 20) <= 0)
                    continue;
                const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    continue;
                holding = true;
                QThread::msleep(300);
                holding = false;
                ::close(client);
            }
        });
    }
    ~SlowPrintService()
    {
        m_server = {};
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SlowPrintService(const SlowPrintService&) = delete;
    SlowPrintService& operator=(const SlowPrintService&) = delete;

    int port = 0;
    std::atomic<bool> holding = false;

private:
    int m_socket = -1;
    std::jthread m_server;
};

} // namespace

class BusyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void saveWaitingForLock();
    void saveCancelledWhileWaiting();
    void progressAndCancel_data();
    void progressAndCancel();
    void questionKeepsTheKeyboard();
    void heldKeyCancelsNothing_data();
    void heldKeyCancelsNothing();
    void questionInsideQuestion_data();
    void questionInsideQuestion();
    void wornChangeWaitingForLock();
    void wornChangeCancelledWhileWaiting_data();
    void wornChangeCancelledWhileWaiting();
    void report();
    void formulaFiles_data();
    void formulaFiles();
    void formulaFilesCancelled_data();
    void formulaFilesCancelled();
    void listCancelled_data();
    void listCancelled();
    void printing_data();
    void printing();
    void slowPrintService();
};

void BusyTest::initTestCase()
{
    // Nothing here prints to a real queue: without a print service the printout goes to printout.pdf.
    qputenv("CUPS_SERVER", QDir::temp().filePath(u"no-print-service-here"_s).toLocal8Bit());
}

void BusyTest::saveWaitingForLock()
{
    BusyCalculator calculator(testsupport::testData());
    calculator.click(calculatorName::LoadSlotItems);
    QVERIFY(calculator.showFormulas());
    const QString formulaBefore = calculator.formula->text();
    calculator.clickLine(1);
    calculator.type(mv::indexedName(calculatorName::FieldBoxes, 1), u"3"_s);
    const QString nameBefore = calculator.control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text();
    const QByteArray earBefore = calculator.fileBytes(EarFile);

    std::optional<mv::Result<mv::FileLock>> held(mv::FileLock::take(calculator.path(EarFile), 0));
    QVERIFY(held->ok());
    // Runs inside the save's wait, then lets the save go on.
    QByteArray slotFileMeanwhile;
    const Meanwhile seen = calculator.clickAndTryInput(calculator.control(calculatorName::SaveItem), [&] {
        slotFileMeanwhile = calculator.fileBytes(EarFile);
        held.reset();
    });

    verifyRefusedInput(seen, u"Ear Slot for Warrior Class"_s, nameBefore, formulaBefore, BothWindowsAsk);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(slotFileMeanwhile, earBefore);

    // Then the save ends as it does without a wait, and the windows are as before.
    QVERIFY(!held);
    verifyWindowsBack(calculator);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(calculator.boxes.shown,
             BothWindowsAsk + QStringList{ScriptedMessageBoxes::entry(u"Save Message"_s, mv::MessageBoxes::Icon::Stop,
                                                                      u"Item successfully saved"_s)});
    const QString amber = u"Amber Earring; STR=3; AC=1; Classes=All; Race=All; "_s;
    QCOMPARE(calculator.lines(calculatorName::SlotList),
             (QStringList{WarriorEar[0], u"63 --- "_s + amber, WarriorEar[2]}));
    QVERIFY(calculator.control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text().isEmpty());
}

// A save that waits for another program's lock says so in its progress dialog, and Cancel ends the
// wait: nothing is written, nothing is said, and the editor keeps what was typed.
void BusyTest::saveCancelledWhileWaiting()
{
    BusyCalculator calculator(testsupport::testData());
    calculator.click(u"Command1"_s);
    QVERIFY(calculator.showFormulas());
    calculator.clickLine(1);
    calculator.type(u"Text1(1)"_s, u"3"_s);
    const QStringList editorBefore = calculator.editorState();
    const QByteArray earBefore = calculator.fileBytes(EarFile);
    const std::optional<mv::Result<mv::FileLock>> held(mv::FileLock::take(calculator.path(EarFile), 0));
    QVERIFY(held->ok());

    QString label;
    calculator.tryInputWhile([&] { calculator.click(u"Command2"_s); }, [&] {
        // The wait lasts seconds: the dialog comes after half of one.
        QProgressDialog* progress = testsupport::waitForProgressDialog();
        if (!progress)
            return;
        label = progress->labelText();
        QTest::keyClick(progress, Qt::Key_Escape);
    });

    QCOMPARE(label, u"Waiting for another program to finish saving %1"_s.arg(calculator.path(EarFile)));
    QCOMPARE(calculator.fileBytes(EarFile), earBefore);
    QCOMPARE(calculator.boxes.shown.join(u"\n"_s), BothWindowsAsk.join(u"\n"_s));
    QCOMPARE(calculator.editorState(), editorBefore);
    QVERIFY(!progressDialog());
    verifyWindowsBack(calculator);
}

void BusyTest::progressAndCancel_data()
{
    QTest::addColumn<QString>("stop");   // how the user stops the work
    QTest::newRow("Cancel") << u"cancel"_s;
    QTest::newRow("closing a window, yes to stop") << u"close"_s;
}

// Work that runs past the delay shows what it does and how far, takes its input in the dialog, and
// stops at its next step on Cancel; closing a window asks, and once the work stopped closes it.
void BusyTest::progressAndCancel()
{
    QFETCH(QString, stop);
    QWidget window;
    window.setObjectName(u"Owner"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    std::atomic<qsizetype> steps = 0;
    QString label;
    int maximum = 0;
    bool asked = false;
    bool closedMeanwhile = true;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        QProgressDialog* progress = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            progress = testsupport::shownProgressDialog();
            return progress && steps > 0;
        });
        if (!shown)
            return;
        label = progress->labelText();
        maximum = progress->maximum();
        if (stop == u"cancel"_s) {
            auto* cancel = progress->findChild<QPushButton*>();
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            window.close();
            closedMeanwhile = !window.isVisible();
        }
    });
    probe.start(0);
    const bool finished = mv::busy::runWithProgress(
        u"Counting"_s,
        [&steps](mv::busy::Progress& progress) {
            // Steps until told to stop; a work that is never cancelled would run on for ever.
            while (!progress.cancelled()) {
                progress.setStep(u"Counting %1"_s.arg(steps.load()), steps % 100, 100);
                ++steps;
                QThread::msleep(1);
            }
        },
        [&asked] { return asked = true; });
    QVERIFY(!finished);
    QVERIFY(label.startsWith(u"Counting "_s));
    QCOMPARE(maximum, 100);
    QCOMPARE(asked, stop == u"close"_s);
    if (stop == u"close"_s) {
        QVERIFY(!closedMeanwhile);
        QTRY_VERIFY(!window.isVisible());
    }
}

// The work asks a question (a save of a new item) and the user takes longer than the delay to answer:
// the question keeps the keyboard, and the progress shows only once it is answered.
void BusyTest::questionKeepsTheKeyboard()
{
    QWidget window;
    window.setObjectName(u"Owner"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    mv::busy::setProgressDelay(std::chrono::milliseconds(10));
    QString activeMeanwhile;
    bool progressMeanwhile = true;
    bool progressAfter = false;
    mv::busy::runWithProgress(
        u"Asking"_s,
        [&](mv::busy::Progress&) {
            mv::busy::askFromWork([&] {
                QMessageBox box(QMessageBox::Question, u"Save Message"_s, u"Are you sure?"_s, QMessageBox::Ok, &window);
                box.setObjectName(u"Question"_s);
                // Answered well past the delay.
                QTimer::singleShot(300, &box, [&] {
                    QWidget* active = QApplication::activeWindow();
                    activeMeanwhile = active ? active->objectName() : QString();
                    QProgressDialog* progress = progressDialog();
                    progressMeanwhile = progress && progress->isVisible();
                    box.accept();
                });
                box.exec();
                return true;
            });
            // On until the progress shows, or for five seconds.
            for (int look = 0; look < 500 && !progressAfter; ++look) {
                QThread::msleep(10);
                QMetaObject::invokeMethod(qApp, [&] {
                    QProgressDialog* progress = progressDialog();
                    progressAfter = progress && progress->isVisible();
                }, Qt::BlockingQueuedConnection);
            }
        },
        [] { return false; });
    mv::busy::setProgressDelay(std::chrono::milliseconds(500));
    QCOMPARE(activeMeanwhile, u"Question"_s);
    QVERIFY(!progressMeanwhile);
    QVERIFY(progressAfter);
}

void BusyTest::heldKeyCancelsNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

// A key held down since before the progress dialog showed (Return that answered a question, held a
// little long) repeats into the dialog: the repeats press none of its buttons, and the work goes on.
void BusyTest::heldKeyCancelsNothing()
{
    QFETCH(int, key);
    QWidget window;
    window.setObjectName(u"Owner"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    std::atomic<bool> repeated = false;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        QProgressDialog* progress = testsupport::waitForProgressDialog();
        if (!progress)
            return;
        QWidget* focused = progress->focusWidget() ? progress->focusWidget() : progress;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent held(type, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(focused, &held);
        }
        repeated = true;
    });
    probe.start(0);
    mv::busy::setProgressDelay(std::chrono::milliseconds(0));
    const bool finished = mv::busy::runWithProgress(
        u"Counting"_s,
        [&repeated](mv::busy::Progress& progress) {
            // On past the repeats, unless told to stop.
            while (!repeated && !progress.cancelled())
                QThread::msleep(1);
            QThread::msleep(20);
        },
        [] { return true; });
    mv::busy::setProgressDelay(std::chrono::milliseconds(500));
    QVERIFY(repeated);
    QVERIFY(finished);
}

void BusyTest::questionInsideQuestion_data()
{
    QTest::addColumn<bool>("stop");   // the answer to the question of the closed window
    QTest::newRow("go on") << false;
    QTest::newRow("stop") << true;
}

// The work asks its question while the question of a closed window is still open, as a save of a new
// item into a large file does: once the work's question is answered, the one still open takes its
// input, and the windows take none again only after it.
void BusyTest::questionInsideQuestion()
{
    QFETCH(bool, stop);
    QWidget window;
    window.setObjectName(u"Owner"_s);
    auto* field = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    std::atomic<bool> stopAsked = false;
    std::atomic<bool> workAsked = false;
    std::atomic<bool> workMayEnd = false;
    int asked = 0;
    QString typedIntoQuestion;
    QString typedIntoWindow;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, &window, &QWidget::close);
    probe.start(0);
    const bool finished = mv::busy::runWithProgress(
        u"Asking"_s,
        [&](mv::busy::Progress&) {
            while (!stopAsked)
                QThread::msleep(1);
            mv::busy::askFromWork([&] { return workAsked = true; });
            while (!workMayEnd)
                QThread::msleep(1);
        },
        [&] {
            ++asked;
            stopAsked = true;
            // The question's box, answered by what is typed into it once the work's question is answered.
            QLineEdit question;
            question.show();
            if (QTest::qWaitFor([&] { return workAsked.load(); }))
                QTest::keyClicks(&question, u"yes"_s);
            typedIntoQuestion = question.text();
            // Once answered, while the work still runs.
            QTimer::singleShot(0, field, [&] {
                QTest::keyClicks(field, u"late"_s);
                typedIntoWindow = field->text();
                workMayEnd = true;
            });
            return stop;
        });
    QVERIFY(workAsked);
    QCOMPARE(asked, 1);
    QCOMPARE(typedIntoQuestion, u"yes"_s);
    QCOMPARE(typedIntoWindow, QString());
    QCOMPARE(finished, !stop);
    QVERIFY(!QApplication::overrideCursor());
    if (stop)
        QTRY_VERIFY(!window.isVisible());
    else
        QVERIFY(window.isVisible());
}

void BusyTest::wornChangeWaitingForLock()
{
    const QString wornFile = u"worn/warrior.txt"_s;
    BusyCalculator calculator(testsupport::testData());
    QVERIFY(QDir().mkpath(calculator.path(u"worn"_s)));
    calculator.click(calculatorName::LoadSlotItems);
    QVERIFY(calculator.showFormulas());
    auto* list = calculator.control<QAbstractItemView>(calculatorName::SlotList);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Menu);
    auto* menu = calculator.window().findChild<QMenu*>(calculatorName::LineMenu);
    QVERIFY(menu && menu->isVisible());
    // The menu's third entry, after "Why this rating?" and its separator.
    QAction* wear = menu->actions().value(2);
    QVERIFY(wear && wear->text() == u"Wear this item"_s);
    menu->hide();
    const QString nameBefore = calculator.control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text();

    std::optional<mv::Result<mv::FileLock>> held(mv::FileLock::take(calculator.path(wornFile), 0));
    QVERIFY(held->ok());
    bool wornMeanwhile = true;
    const Meanwhile seen = calculator.tryInputWhile([wear] { wear->trigger(); }, [&] {
        wornMeanwhile = QFileInfo::exists(calculator.path(wornFile));
        held.reset();
    });

    // A close meanwhile asks whether to stop; the answer no lets the wear land once the lock is freed.
    verifyRefusedInput(seen, u"Ear Slot for Warrior Class"_s, nameBefore, calculator.formula->text(), BothWindowsAsk);
    QVERIFY(!wornMeanwhile);
    QVERIFY(!held);
    verifyWindowsBack(calculator);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(calculator.boxes.shown, BothWindowsAsk);
    QCOMPARE(calculator.fileBytes(wornFile), QByteArray("Ear=Amber Earring\r\n"));
    // The list shows the item as worn: its menu now offers to take it off.
    QTest::keyClick(list, Qt::Key_Menu);
    QVERIFY(menu->isVisible());
    const QAction* takeOff = menu->actions().value(3);
    menu->hide();
    QVERIFY(takeOff && takeOff->text() == u"Take this item off"_s && takeOff->isEnabled());
}

void BusyTest::wornChangeCancelledWhileWaiting_data()
{
    QTest::addColumn<QString>("command");      // the button that makes the list
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("entry");        // the menu's entry on the Amber Earring line
    QTest::addColumn<QByteArray>("worn");      // the worn file before, empty for none
    QTest::addColumn<QString>("progress");     // the progress dialog's title

    const QString load = calculatorName::LoadSlotItems;
    const QString slotList = calculatorName::SlotList;
    const QByteArray amberWorn = "Ear=Amber Earring\r\n";
    QTest::newRow("wear, slot list") << load << slotList << u"Wear this item"_s << QByteArray() << u"Wear Item"_s;
    QTest::newRow("take off, slot list") << load << slotList << u"Take this item off"_s << amberWorn << u"Take Item Off"_s;
    QTest::newRow("undo, slot list") << load << slotList << u"Undo: wear Amber Earring"_s << QByteArray()
                                     << u"Undo: wear Amber Earring"_s;
    QTest::newRow("wear, report") << QString(calculatorName::BestItems) << QString(calculatorName::Report)
                                  << u"Wear this item"_s << QByteArray() << u"Wear Item"_s;
}

// A wear, a take-off or an undo that waits for another program's lock says so, and Cancel gives the
// wait up: the worn file is as it was, nothing is said, and the line's marks and menu stay.
void BusyTest::wornChangeCancelledWhileWaiting()
{
    QFETCH(QString, command);
    QFETCH(QString, list);
    QFETCH(QString, entry);
    QFETCH(QByteArray, worn);
    QFETCH(QString, progress);

    const QString wornFile = u"worn/warrior.txt"_s;
    BusyCalculator calculator(testsupport::testData());
    QVERIFY(QDir().mkpath(calculator.path(u"worn"_s)));
    if (!worn.isEmpty())
        calculator.writeFile(wornFile, worn);
    QVERIFY(calculator.showFormulas());
    calculator.choose(calculatorName::ReportClass, u"Warrior"_s);
    calculator.choose(calculatorName::ReportRace, u"Human"_s);
    calculator.choose(calculatorName::ReportCount, u"2"_s);
    calculator.click(command);
    auto* view = calculator.control<QAbstractItemView>(list);
    const QStringList lines = calculator.lines(list);
    const auto amber = std::find_if(lines.begin(), lines.end(),
                                    [](const QString& line) { return line.contains(u"Amber Earring"_s); });
    QVERIFY(amber != lines.end());
    view->setFocus();
    view->setCurrentIndex(view->model()->index(int(amber - lines.begin()), 0));
    auto* menu = calculator.window().findChild<QMenu*>(calculatorName::LineMenu);
    QVERIFY(menu);
    // The entries of the line's menu, with whether each is on: the marks the line shows.
    const auto menuState = [&] {
        QTest::keyClick(view, Qt::Key_Menu);
        QStringList state;
        for (const QAction* action : menu->actions())
            state << u"%1 %2"_s.arg(action->text(), action->isEnabled() ? u"on"_s : u"off"_s);
        menu->hide();
        return state;
    };
    const auto trigger = [&](const QString& text) {
        QTest::keyClick(view, Qt::Key_Menu);
        const QList<QAction*> actions = menu->actions();
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [&](const QAction* action) { return action->text() == text; });
        menu->hide();
        if (found != actions.end())
            (*found)->trigger();
        return found != actions.end();
    };
    if (entry.startsWith(u"Undo"_s))
        QVERIFY(trigger(u"Wear this item"_s));
    const QStringList menuBefore = menuState();
    const QByteArray wornBefore = calculator.fileBytes(wornFile);
    const bool wornExisted = QFileInfo::exists(calculator.path(wornFile));
    const std::optional<mv::Result<mv::FileLock>> held(mv::FileLock::take(calculator.path(wornFile), 0));
    QVERIFY(held->ok());

    QString label;
    QString title;
    bool found = false;
    calculator.tryInputWhile([&] { found = trigger(entry); }, [&] {
        // The wait lasts seconds: the dialog comes after half of one.
        QProgressDialog* dialog = testsupport::waitForProgressDialog();
        if (!dialog)
            return;
        label = dialog->labelText();
        title = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });

    QVERIFY(found);
    QCOMPARE(title, progress);
    QCOMPARE(label, u"Waiting for another program to finish saving %1"_s.arg(calculator.path(wornFile)));
    QCOMPARE(QFileInfo::exists(calculator.path(wornFile)), wornExisted);
    QCOMPARE(calculator.fileBytes(wornFile), wornBefore);
    QCOMPARE(calculator.boxes.shown.join(u"\n"_s), BothWindowsAsk.join(u"\n"_s));
    QVERIFY(!progressDialog());
    verifyWindowsBack(calculator);
    QCOMPARE(calculator.lines(list), lines);
    QCOMPARE(menuState(), menuBefore);
}

void BusyTest::report()
{
    BusyCalculator calculator(testsupport::testData());
    // An ear file of many records, the best of them in the middle.
    constexpr int Records = 20000;
    QByteArray ear;
    for (int record = 0; record < Records; ++record) {
        ear += record == Records / 2 ? QByteArray("Best Ring; STR=99; Classes=All; Race=All; ")
                                     : "Ring " + QByteArray::number(record) + "; STR="
                                           + QByteArray::number(record % 50) + "; Classes=All; Race=All; ";
        ear += "\r\n";
    }
    calculator.writeFile(EarFile, ear);
    QVERIFY(calculator.showFormulas());
    calculator.choose(calculatorName::ReportClass, u"Warrior"_s);
    calculator.choose(calculatorName::ReportRace, u"Human"_s);
    calculator.choose(calculatorName::ReportCount, u"2"_s);
    const QString captionBefore = calculator.caption();

    const Meanwhile seen = calculator.clickAndTryInput(calculator.control(calculatorName::BestItems));

    verifyRefusedInput(seen, captionBefore, QString(), calculator.formula->text(), BothWindowsAsk);
    verifyWindowsBack(calculator);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(calculator.boxes.shown, BothWindowsAsk);
    QCOMPARE(calculator.caption(), u"Best Items per slot for a Human Warrior"_s);
    const QStringList lines = calculator.lines(calculatorName::Report);
    const auto best = std::find_if(lines.begin(), lines.end(),
                                   [](const QString& line) { return line.contains(u"--- Ring "_s); });
    QVERIFY(best != lines.begin() && best != lines.end());
    QVERIFY((best - 1)->endsWith(u" --- Best Ring; STR=99; Classes=All; Race=All; "_s));
}

// The formulas window's commands that read or write a formula file: the file is read or written
// while the windows are busy, a close asks whether to stop; the fields show what was loaded only once
// the command is done.
void BusyTest::formulaFiles_data()
{
    QTest::addColumn<QString>("opener");          // the button of the formulas window
    QTest::addColumn<QString>("fileName");        // typed into the dialog's name box; none for no dialog
    QTest::addColumn<QString>("typed");           // into the field of formula 0 before the command
    QTest::addColumn<QString>("file");            // the formula file read or written
    QTest::addColumn<QString>("entryAfter");      // formula 0 in the field and in that file afterwards

    QTest::newRow("save dialog") << QString(formulasName::SaveFormulas) << u"mine"_s << u"8"_s << u"formula/mine.for"_s
                                 << u"8"_s;
    QTest::newRow("load dialog") << QString(formulasName::LoadFormulas) << u"mine"_s << u"9"_s << u"formula/mine.for"_s
                                 << u"7.5"_s;
    QTest::newRow("Standard Formulas") << QString(formulasName::StandardFormulas) << QString() << u"9"_s
                                       << u"formula/standard.for"_s << u"+20"_s;
}

void BusyTest::formulaFiles()
{
    QFETCH(QString, opener);
    QFETCH(QString, fileName);
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(QString, entryAfter);

    BusyCalculator calculator(testsupport::testData());
    // A file to load, every entry of the standard one but the first, with a long tail after them.
    QByteArray mine = calculator.fileBytes(u"formula/standard.for"_s);
    mine.replace(0, mine.indexOf("\r\n"), "0===7.5");
    mine += QByteArray(4 << 20, 'x');
    calculator.writeFile(u"formula/mine.for"_s, mine);
    QVERIFY(calculator.showFormulas());
    calculator.formula->selectAll();
    QTest::keyClicks(calculator.formula, typed);

    QWidget* action = calculator.formulas->findChild<QPushButton*>(opener);
    QVERIFY(action);
    if (!fileName.isEmpty()) {
        QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
        QWidget* dialog = testsupport::openFormulaDialog();
        QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
        auto* nameBox = dialog->findChild<QLineEdit*>(dialogName::Name);
        QVERIFY(nameBox);
        QTest::keyClicks(nameBox, fileName);
        action = dialog->findChild<QPushButton*>(dialogName::Action);
        QVERIFY(action);
    }
    const QString captionBefore = calculator.caption();

    const Meanwhile seen = calculator.clickAndTryInput(action);

    verifyRefusedInput(seen, captionBefore, QString(), typed, BothWindowsAsk);
    verifyWindowsBack(calculator);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(calculator.boxes.shown, BothWindowsAsk);
    QCOMPARE(calculator.formula->text(), entryAfter);
    QCOMPARE(firstEntry(calculator.fileBytes(file)), entryAfter);
    QVERIFY(!testsupport::openFormulaDialog());
}

// Cancel of a formula file command while it reads or writes: the fields, the file and the set's
// loaded file stay as they were, nothing is left beside the file, and the dialog stays open with its
// name, to be tried again or closed.
void BusyTest::formulaFilesCancelled_data()
{
    QTest::addColumn<QString>("opener");     // the button of the formulas window
    QTest::addColumn<QString>("fileName");   // typed into the dialog's name box; none for no dialog
    QTest::addColumn<QString>("file");       // the formula file read or written
    QTest::addColumn<QString>("step");       // what the progress says when Cancel is pressed, before the file

    QTest::newRow("save dialog") << QString(formulasName::SaveFormulas) << u"mine"_s << u"formula/mine.for"_s
                                 << u"Saving into "_s;
    QTest::newRow("load dialog") << QString(formulasName::LoadFormulas) << u"mine"_s << u"formula/mine.for"_s
                                 << u"Reading "_s;
    QTest::newRow("Standard Formulas") << QString(formulasName::StandardFormulas) << QString()
                                       << u"formula/standard.for"_s << u"Reading "_s;
}

void BusyTest::formulaFilesCancelled()
{
    QFETCH(QString, opener);
    QFETCH(QString, fileName);
    QFETCH(QString, file);
    QFETCH(QString, step);

    BusyCalculator calculator(testsupport::testData());
    QByteArray mine = calculator.fileBytes(u"formula/standard.for"_s);
    mine.replace(0, mine.indexOf("\r\n"), "0===7.5");
    calculator.writeFile(u"formula/mine.for"_s, mine);
    QVERIFY(calculator.showFormulas());
    calculator.formula->selectAll();
    QTest::keyClicks(calculator.formula, u"9"_s);
    const QString loadedBefore = calculator.program().formulas().loadedFile();

    QWidget* action = calculator.formulas->findChild<QPushButton*>(opener);
    QVERIFY(action);
    QWidget* dialog = nullptr;
    if (!fileName.isEmpty()) {
        QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
        dialog = testsupport::openFormulaDialog();
        QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
        auto* nameBox = dialog->findChild<QLineEdit*>(dialogName::Name);
        QVERIFY(nameBox);
        QTest::keyClicks(nameBox, fileName);
        action = dialog->findChild<QPushButton*>(dialogName::Action);
        QVERIFY(action);
    }
    const QByteArray fileBefore = calculator.fileBytes(file);

    testsupport::CancelAtStep cancel(step + calculator.path(file));
    const Meanwhile seen = calculator.clickAndTryInput(action, [&] { cancel.cancel(); });

    verifyRefusedInput(seen, calculator.caption(), QString(), u"9"_s, BothWindowsAsk);
    verifyWindowsBack(calculator);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(cancel.label, step + calculator.path(file));
    QCOMPARE(calculator.boxes.shown, BothWindowsAsk);
    QCOMPARE(calculator.formula->text(), u"9"_s);
    QCOMPARE(calculator.program().formulas().entry(0), u"9"_s);
    QCOMPARE(calculator.program().formulas().loadedFile(), loadedBefore);
    QCOMPARE(calculator.fileBytes(file), fileBefore);
    QCOMPARE(leftTemporaries(calculator.path(u"formula"_s)), QStringList());
    QCOMPARE(testsupport::openFormulaDialog(), dialog);
    if (dialog)
        QCOMPARE(dialog->findChild<QLineEdit*>(dialogName::Name)->text(), fileName);
}

// Cancel while a list is made over a large slot file: the list (its current line, selection and scroll
// position too), its caption and the editor stay as they were, the class and the slot chosen go back
// to the list's (a save goes into the slot chosen), and nothing typed meanwhile lands anywhere.
void BusyTest::listCancelled_data()
{
    QTest::addColumn<QString>("command");     // the button that makes the list first
    QTest::addColumn<QString>("list");        // the list it shows
    QTest::addColumn<QString>("cancelled");   // the control whose command is cancelled
    QTest::addColumn<QString>("file");        // the large slot file it reads
    QTest::addColumn<QString>("step");        // what the progress says when Cancel is pressed

    const QString load = calculatorName::LoadSlotItems;
    const QString slotList = calculatorName::SlotList;
    const QString neckFile = u"itemdata/neck.txt"_s;
    QTest::newRow("Load Slot items") << load << slotList << load << EarFile << u"Listing <file>"_s;
    QTest::newRow("Best Items for this Char") << QString(calculatorName::BestItems) << QString(calculatorName::Report)
                                              << QString(calculatorName::BestItems) << EarFile << u"Reading ear.txt"_s;
    QTest::newRow("a slot option") << load << slotList << mv::indexedName(calculatorName::SlotOptions, 1) << neckFile
                                   << u"Listing <file>"_s;
    QTest::newRow("a class option") << load << slotList << mv::indexedName(calculatorName::ClassOptions, 2) << EarFile
                                    << u"Listing <file>"_s;
}

void BusyTest::listCancelled()
{
    QFETCH(QString, command);
    QFETCH(QString, list);
    QFETCH(QString, cancelled);
    QFETCH(QString, file);
    QFETCH(QString, step);

    BusyCalculator calculator(testsupport::testData());
    QVERIFY(calculator.showFormulas());
    calculator.choose(calculatorName::ReportClass, u"Warrior"_s);
    calculator.choose(calculatorName::ReportRace, u"Human"_s);
    calculator.choose(calculatorName::ReportCount, u"All"_s);
    // A list longer than its view, read down to a line of its middle (which the editor loads).
    calculator.writeFile(EarFile, manyRings(300));
    calculator.click(command);
    auto* view = calculator.control<QAbstractItemView>(list);
    view->setFocus();
    view->selectionModel()->setCurrentIndex(view->model()->index(view->model()->rowCount() / 2, 0),
                                            QItemSelectionModel::ClearAndSelect);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 3);
    QVERIFY(view->verticalScrollBar()->value() > 0 && view->selectionModel()->hasSelection());
    const QString viewBefore = viewState(*view);
    const QStringList linesBefore = calculator.lines(list);
    const QString captionBefore = calculator.caption();
    const QStringList editorBefore = calculator.editorState();
    const QString nameBefore = calculator.control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text();
    const int classBefore = calculator.window().selectedClass().number;
    const int slotBefore = calculator.window().chosenFileSlot();
    calculator.writeFile(file, manyRings(200000));

    testsupport::CancelAtStep cancel(step.replace(u"<file>"_s, calculator.path(file)));
    const Meanwhile seen = calculator.clickAndTryInput(calculator.control(cancelled), [&] { cancel.cancel(); });

    verifyRefusedInput(seen, captionBefore, nameBefore, calculator.formula->text(), BothWindowsAsk);
    verifyWindowsBack(calculator);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(cancel.label, step);
    QCOMPARE(calculator.boxes.shown, BothWindowsAsk);
    QCOMPARE(calculator.caption(), captionBefore);
    QCOMPARE(calculator.lines(list), linesBefore);
    QCOMPARE(viewState(*view), viewBefore);
    QCOMPARE(calculator.editorState(), editorBefore);
    QCOMPARE(calculator.window().selectedClass().number, classBefore);
    QCOMPARE(calculator.window().chosenFileSlot(), slotBefore);
}

// "Print Items" of the slot list or the report shows the page it prints; Cancel stops at the next
// page, and no printout is made or said. Not cancelled, it prints as ever.
void BusyTest::printing_data()
{
    QTest::addColumn<bool>("report");        // the report, else the slot list
    QTest::addColumn<QString>("cancelAt");   // the step at which Cancel is pressed; none for no Cancel

    QTest::newRow("slot list") << false << QString();
    QTest::newRow("slot list, cancelled at page 2") << false << u"Printing page 2 of 3"_s;
    QTest::newRow("report") << true << QString();
    QTest::newRow("report, cancelled at its first page") << true << u"Printing page 1 of 1"_s;
}

void BusyTest::printing()
{
    QFETCH(bool, report);
    QFETCH(QString, cancelAt);
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a printer is set up here, and this test prints only into printout.pdf");

    BusyCalculator calculator(testsupport::testData());
    // Three pages of the slot list: 60 lines, 61, and the rest.
    calculator.writeFile(EarFile, manyRings(150));
    QVERIFY(calculator.showFormulas());
    if (report) {
        calculator.choose(calculatorName::ReportClass, u"Warrior"_s);
        calculator.choose(calculatorName::ReportRace, u"Human"_s);
        calculator.choose(calculatorName::ReportCount, u"2"_s);
        calculator.click(calculatorName::BestItems);
    } else {
        calculator.click(calculatorName::LoadSlotItems);
    }
    const QString listName = report ? QString(calculatorName::Report) : QString(calculatorName::SlotList);
    const QStringList linesBefore = calculator.lines(listName);
    const QString captionBefore = calculator.caption();
    const QString printout = mv::printoutPath(calculator.path(QString()));

    std::optional<testsupport::CancelAtStep> cancel;
    if (!cancelAt.isEmpty())
        cancel.emplace(cancelAt);
    const Meanwhile seen = calculator.clickAndTryInput(calculator.control(calculatorName::PrintItems), [&] {
        if (cancel)
            cancel->cancel();
    });

    verifyRefusedInput(seen, captionBefore, QString(), calculator.formula->text(), BothWindowsAsk);
    verifyWindowsBack(calculator);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(calculator.lines(listName), linesBefore);
    QCOMPARE(leftTemporaries(calculator.path(QString())), QStringList());
    if (cancel) {
        QCOMPARE(cancel->label, cancelAt);
        QCOMPARE(calculator.boxes.shown, BothWindowsAsk);
        QVERIFY(!QFile::exists(printout));
        return;
    }
    const QString printed = ScriptedMessageBoxes::entry(
        u"Print Items"_s, mv::MessageBoxes::Icon::Information,
        u"No printer is set up, so the items were printed to\n%1"_s.arg(QDir::toNativeSeparators(printout)));
    QCOMPARE(calculator.boxes.shown, BothWindowsAsk + QStringList{printed});
    QVERIFY(calculator.fileBytes(u"printout.pdf"_s).endsWith("%%EOF\n"));
}

// A print service that is slow to answer is asked while the windows go on painting, as every other
// step of a printout: asked before the command ran, it froze them (a service that takes connections
// and never answers: 122 s).
void BusyTest::slowPrintService()
{
    SlowPrintService service;
    QVERIFY(service.port > 0);
    BusyCalculator calculator(testsupport::testData());
    calculator.click(calculatorName::LoadSlotItems);
    bool paintedMeanwhile = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] { paintedMeanwhile = paintedMeanwhile || service.holding; });
    watch.start(5);
    const QByteArray serverBefore = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QByteArray("127.0.0.1:" + QByteArray::number(service.port)));
    calculator.click(calculatorName::PrintItems);
    qputenv("CUPS_SERVER", serverBefore);
    QVERIFY(paintedMeanwhile);
    // Without an answer there is no printer: the printout goes to its file.
    QCOMPARE(calculator.boxes.shown.size(), 1);
    QVERIFY(calculator.boxes.shown[0].startsWith(u"Print Items | information | No printer is set up"_s));
}

QTEST_MAIN(BusyTest)
#include "tst_busy.moc"

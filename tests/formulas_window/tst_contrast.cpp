// Every window readable on every palette: the contrast between each control's text and its background,
// of the focus frames of options, ticks and buttons, and of the worn mark on a line, measured in the
// rendered pixels, under the default palette and under a dark desktop palette.
#include "app/start_up.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
namespace formulasName = mv::objectNames::formulas;
namespace dialogName = mv::objectNames::formulaFile;

namespace {

// A dark desktop scheme, the colours of qt6ct's "darker".
QPalette darkPalette()
{
    QPalette dark;
    const auto set = [&dark](QPalette::ColorRole role, const char* colour) { dark.setColor(role, QColor(colour)); };
    set(QPalette::WindowText, "#ffffff");
    set(QPalette::Button, "#424245");
    set(QPalette::Light, "#979797");
    set(QPalette::Midlight, "#5e5c5b");
    set(QPalette::Dark, "#302f2e");
    set(QPalette::Mid, "#4a4947");
    set(QPalette::Text, "#ffffff");
    set(QPalette::BrightText, "#ffffff");
    set(QPalette::ButtonText, "#ffffff");
    set(QPalette::Base, "#3d3d3d");
    set(QPalette::Window, "#222020");
    set(QPalette::Shadow, "#e7e4e0");
    set(QPalette::Highlight, "#12608a");
    set(QPalette::HighlightedText, "#f9f9f9");
    set(QPalette::AlternateBase, "#5c5b5a");
    set(QPalette::ToolTipBase, "#3f3f36");
    set(QPalette::ToolTipText, "#ffffff");
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor("#808080"));
    return dark;
}

// WCAG 2's relative luminance of an sRGB colour.
double luminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrast(QRgb one, QRgb other)
{
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast of a control's text with its background in the picture: the background is the most
// frequent colour inside the control, the text the colour that stands out most from it.
double textContrast(const QImage& picture, const QRect& place)
{
    QHash<QRgb, int> counts;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000];
    }
    QRgb background = 0;
    int most = 0;
    for (auto colour = counts.cbegin(); colour != counts.cend(); ++colour) {
        if (colour.value() > most) {
            most = colour.value();
            background = colour.key();
        }
    }
    double best = 1;
    for (auto colour = counts.cbegin(); colour != counts.cend(); ++colour)
        best = std::max(best, contrast(background, colour.key()));
    return best;
}

QRgb mostFrequent(const QHash<QRgb, int>& counts)
{
    QRgb found = 0;
    int most = 0;
    for (auto colour = counts.cbegin(); colour != counts.cend(); ++colour) {
        if (colour.value() > most) {
            most = colour.value();
            found = colour.key();
        }
    }
    return found;
}

// The contrast of the focus frame that the focused picture shows over the unfocused one: the pixels the
// focus changed, grouped by their colour. A group that makes a line (at least `lineLength` pixels)
// stands out by the lesser of its contrasts with the colour it covers and with the unchanged pixels
// beside it; the frame stands out as far as its group that stands out most. 1 where nothing changed.
double focusFrameContrast(const QImage& before, const QImage& focused, int lineLength)
{
    const auto at = [](const QImage& picture, int x, int y) { return picture.pixel(x, y) | 0xff000000; };
    const auto changed = [&](int x, int y) { return at(before, x, y) != at(focused, x, y); };
    QHash<QRgb, int> counts;
    QHash<QRgb, QHash<QRgb, int>> covered;
    QHash<QRgb, QHash<QRgb, int>> beside;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (!changed(x, y))
                continue;
            const QRgb colour = at(focused, x, y);
            ++counts[colour];
            ++covered[colour][at(before, x, y)];
            for (const QPoint& step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint next = QPoint(x, y) + step;
                if (focused.rect().contains(next) && !changed(next.x(), next.y()))
                    ++beside[colour][at(focused, next.x(), next.y())];
            }
        }
    }
    double best = 1;
    for (auto group = counts.cbegin(); group != counts.cend(); ++group) {
        if (group.value() < lineLength || beside[group.key()].isEmpty())
            continue;
        best = std::max(best, std::min(contrast(group.key(), mostFrequent(covered[group.key()])),
                                       contrast(group.key(), mostFrequent(beside[group.key()]))));
    }
    return best;
}

// The contrast of a line's marks with the line's background (the colour most of the line has): the
// contrast that the third of the marks' pixels that stand out most reach, the body of a mark drawn
// with smoothed edges. The marks stand left of the text, in the first `width` pixels that differ from
// the background (a selected line's background is a gradient, of shades that barely differ).
double markContrast(const QImage& line, int width)
{
    constexpr double Shade = 1.1;
    QHash<QRgb, int> counts;
    for (int y = 0; y < line.height(); ++y) {
        for (int x = 0; x < line.width(); ++x)
            ++counts[line.pixel(x, y) | 0xff000000];
    }
    const QRgb background = mostFrequent(counts);
    int left = line.width();
    for (int y = 0; y < line.height(); ++y) {
        for (int x = 0; x < left; ++x) {
            if (contrast(line.pixel(x, y) | 0xff000000, background) > Shade)
                left = x;
        }
    }
    QList<double> marks;
    for (int y = 0; y < line.height(); ++y) {
        for (int x = left; x < std::min(left + width, int(line.width())); ++x) {
            if (const double ratio = contrast(background, line.pixel(x, y) | 0xff000000); ratio > Shade)
                marks << ratio;
        }
    }
    if (marks.isEmpty())
        return 1;
    std::sort(marks.begin(), marks.end(), std::greater<>());
    return marks[marks.size() / 3];
}

bool showsText(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return !label->text().trimmed().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return !button->text().trimmed().isEmpty();
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return !box->text().trimmed().isEmpty();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return !combo->currentText().isEmpty();
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return !frame->title().isEmpty();
    if (const auto* list = qobject_cast<const QAbstractItemView*>(control))
        return list->model() && list->model()->rowCount() > 0;
    return false;
}

} // namespace

class ContrastTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void textStandsOut_data();
    void textStandsOut();
    void focusFrameStandsOut_data();
    void focusFrameStandsOut();
    void wornMarkStandsOut_data();
    void wornMarkStandsOut();

private:
    void startProgram(bool dark);
    // The window by its name, shown, with text in the controls that start empty.
    QWidget* show(const QString& name);
    QWidget* showMainWindow();

    QPalette m_defaultPalette;
    std::unique_ptr<FolderCopy> m_folder;
    ScriptedMessageBoxes m_boxes;
    std::unique_ptr<Program> m_program;
};

void ContrastTest::initTestCase()
{
    m_defaultPalette = QApplication::palette();
}

void ContrastTest::cleanup()
{
    m_program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setPalette(m_defaultPalette);
}

QWidget* ContrastTest::showMainWindow()
{
    MainWindow& window = m_program->calculator();
    // A class, race and count chosen, the Ear slot listed and its first line loaded into the editor.
    auto* classBox = window.findChild<QComboBox*>(calculatorName::ReportClass);
    classBox->setCurrentIndex(0);
    emit classBox->activated(0);
    window.findChild<QComboBox*>(calculatorName::ReportRace)->setCurrentIndex(0);
    window.findChild<QComboBox*>(calculatorName::ReportCount)->setCurrentIndex(2);
    window.findChild<QAbstractButton*>(calculatorName::LoadSlotItems)->click();
    auto* slotList = window.findChild<QAbstractItemView*>(calculatorName::SlotList);
    slotList->setCurrentIndex(slotList->model()->index(0, 0));
    return &window;
}

QWidget* ContrastTest::show(const QString& name)
{
    QWidget* window = showWindow(*m_program, name);
    if (!window)
        return nullptr;
    if (name == calculatorName::Window)
        return showMainWindow();
    if (name == mv::objectNames::character::Window || name == mv::objectNames::comparison::Window)
        return window;
    if (name == formulasName::Window) {
        // One field in the amber of a text that is no number.
        window->findChild<QLineEdit*>(mv::indexedName(formulasName::Fields, 1))->setText(u"abc"_s);
    } else {
        window->findChild<QLineEdit*>(dialogName::Name)->setText(u"standard"_s);
    }
    return window;
}

void ContrastTest::startProgram(bool dark)
{
    if (dark)
        QApplication::setPalette(darkPalette());
    m_folder = std::make_unique<FolderCopy>(testData());
    m_program = startUp(m_folder->root(), m_boxes);
}

void ContrastTest::textStandsOut_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("dark");
    const std::pair<const char*, QString> windows[] = {{"main window", calculatorName::Window},
                                                        {"formulas window", formulasName::Window},
                                                        {"save dialog", dialogName::SaveWindow},
                                                        {"load dialog", dialogName::LoadWindow},
                                                        {"character window", mv::objectNames::character::Window},
                                                        {"comparison window", mv::objectNames::comparison::Window}};
    for (const auto& [row, name] : windows) {
        QTest::addRow("%s, default palette", row) << name << false;
        QTest::addRow("%s, dark palette", row) << name << true;
    }
}

// Every visible, enabled control that shows a text keeps 4.5:1 between its text and its background,
// as WCAG's AA level asks for text; disabled controls are left out, as WCAG leaves them.
void ContrastTest::textStandsOut()
{
    QFETCH(QString, window);
    QFETCH(bool, dark);
    startProgram(dark);
    QWidget* shown = show(window);
    QVERIFY(shown);
    const QImage picture = shown->grab().toImage();
    QStringList faults;
    int measured = 0;
    for (const QWidget* control : shown->findChildren<QWidget*>()) {
        const QRect place = QRect(control->mapTo(shown, QPoint()), control->size()) & shown->rect();
        if (!control->isVisibleTo(shown) || !control->isEnabled() || place.isEmpty() || !showsText(control))
            continue;
        ++measured;
        if (const double ratio = textContrast(picture, place); ratio < 4.5)
            faults << u"%1: %2:1"_s.arg(control->objectName(), QString::number(ratio, 'f', 2));
    }
    QVERIFY(measured >= 4);
    // The message of a failed check is cut short: each control on a line of its own.
    for (const QString& fault : faults)
        qInfo("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "texts stand out too little from their backgrounds, see above");
}

void ContrastTest::focusFrameStandsOut_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("dark");
    const std::tuple<const char*, QString, QString> controls[] = {
        {"class option", calculatorName::Window, mv::indexedName(calculatorName::ClassOptions, 3)},
        {"slot option", calculatorName::Window, mv::indexedName(calculatorName::SlotOptions, 1)},
        {"effect option", calculatorName::Window, mv::indexedName(calculatorName::EffectOptions, 1)},
        {"flag tick", calculatorName::Window, mv::indexedName(calculatorName::FlagTicks, 0)},
        {"class tick", calculatorName::Window, mv::indexedName(calculatorName::ClassTicks, 1)},
        {"main window's button", calculatorName::Window, calculatorName::SaveItem},
        {"save dialog's action", dialogName::SaveWindow, dialogName::Action},
        {"save dialog's cancel", dialogName::SaveWindow, dialogName::Cancel},
        {"load dialog's action", dialogName::LoadWindow, dialogName::Action},
        {"load dialog's cancel", dialogName::LoadWindow, dialogName::Cancel}};
    for (const auto& [row, window, control] : controls) {
        QTest::addRow("%s, default palette", row) << window << control << false;
        QTest::addRow("%s, dark palette", row) << window << control << true;
    }
}

// The frame that shows where the keyboard is keeps 3:1 against what it covers and what is around it,
// as WCAG 2.2 asks for a focus indicator.
void ContrastTest::focusFrameStandsOut()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(bool, dark);
    startProgram(dark);
    QWidget* shown = showWindow(*m_program, window);
    QVERIFY(shown);
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    auto* focused = shown->findChild<QWidget*>(control);
    QVERIFY(focused && focused->isVisible());
    // The control and a few pixels around it, where a frame may also be drawn.
    const QRect place = QRect(focused->mapTo(shown, QPoint()), focused->size()).adjusted(-3, -3, 3, 3) & shown->rect();
    QWidget* elsewhere = focused->nextInFocusChain();
    while (elsewhere->focusPolicy() == Qt::NoFocus || !elsewhere->isVisible() || elsewhere->isAncestorOf(focused))
        elsewhere = elsewhere->nextInFocusChain();
    elsewhere->setFocus(Qt::TabFocusReason);
    QVERIFY(!focused->hasFocus());
    // As after a key that moved the focus, which the frame is shown for.
    shown->setAttribute(Qt::WA_KeyboardFocusChange);
    const QImage before = shown->grab(place).toImage();
    focused->setFocus(Qt::TabFocusReason);
    QVERIFY(focused->hasFocus());
    const double ratio = focusFrameContrast(before, shown->grab(place).toImage(), focused->height());
    QVERIFY2(ratio >= 3, qPrintable(u"the focus frame stands out %1:1"_s.arg(ratio, 0, 'f', 2)));
}

void ContrastTest::wornMarkStandsOut_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("dark");
    QTest::newRow("line, default palette") << false << false;
    QTest::newRow("line, dark palette") << false << true;
    QTest::newRow("selected line, default palette") << true << false;
    QTest::newRow("selected line, dark palette") << true << true;
}

// The mark of a worn line keeps 3:1 against the line, as WCAG asks for the parts of a graphic one needs
// to understand it, on a selected line too.
void ContrastTest::wornMarkStandsOut()
{
    QFETCH(bool, selected);
    QFETCH(bool, dark);
    startProgram(dark);
    QVERIFY(QDir(m_folder->root()).mkpath(u"worn"_s));
    QFile worn(m_folder->path(u"worn/warrior.txt"_s));
    QVERIFY(worn.open(QIODevice::WriteOnly) && worn.write("Ear=Plain Stud\r\n") > 0);
    worn.close();
    QWidget* shown = showWindow(*m_program, calculatorName::Window);
    QVERIFY(shown);
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    shown->findChild<QAbstractButton*>(calculatorName::LoadSlotItems)->click();
    auto* list = shown->findChild<QListView*>(calculatorName::SlotList);
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, u"Plain Stud"_s, 1, Qt::MatchContains);
    QVERIFY(!found.isEmpty());
    list->setFocus(Qt::TabFocusReason);
    if (selected)
        list->selectionModel()->setCurrentIndex(found.first(), QItemSelectionModel::ClearAndSelect);
    else
        list->selectionModel()->setCurrentIndex(list->model()->index(found.first().row() == 0 ? 1 : 0, 0),
                                                QItemSelectionModel::ClearAndSelect);
    QCOMPARE(list->selectionModel()->isSelected(found.first()), selected);
    // The line without its frame of the current line, which lies over the marks' edge.
    const QRect line = list->visualRect(found.first()).adjusted(2, 2, -2, -2);
    const double ratio = markContrast(list->viewport()->grab(line).toImage(), list->iconSize().width() / 3);
    QVERIFY2(ratio >= 3, qPrintable(u"the worn mark stands out %1:1"_s.arg(ratio, 0, 'f', 2)));
}

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"

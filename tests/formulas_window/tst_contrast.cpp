// Every window readable on every palette: the contrast between each control's text and its background,
// measured in the rendered pixels, under the default palette and under a dark desktop palette.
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
#include <QTest>

#include <cmath>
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

private:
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
    if (dark)
        QApplication::setPalette(darkPalette());
    m_folder = std::make_unique<FolderCopy>(testData());
    m_program = startUp(m_folder->root(), m_boxes);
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

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"

// What a user reads and a screen reader says in every window: the main window, the formulas window,
// both formula dialogs and the character window.
#include "app/start_up.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"
#include "widgets/object_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTest>

#include <memory>

using namespace mv;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
namespace formulasName = mv::objectNames::formulas;
namespace dialogName = mv::objectNames::formulaFile;

namespace {

QString withoutAccessKey(QString caption)
{
    return caption.remove(u'&');
}

// Where the control draws its text, and how wide it can be there.
int textSpace(const QWidget* control)
{
    const QStyle* style = control->style();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->contentsRect().width();
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    if (const auto* tick = qobject_cast<const QAbstractButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(tick);
        option.text = tick->text();
        const auto element = qobject_cast<const QRadioButton*>(tick) ? QStyle::SE_RadioButtonContents
                                                                      : QStyle::SE_CheckBoxContents;
        return style->subElementRect(element, &option, tick).width();
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
        const QMargins margins = box->textMargins();
        // The edit box keeps two pixels each side, and one for the cursor after the text.
        constexpr int EditMargins = 2 * 2 + 1;
        return style->subElementRect(QStyle::SE_LineEditContents, &option, box).width() - margins.left()
               - margins.right() - EditMargins;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The entry is drawn one pixel in from each side of the field.
        return style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 2;
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        return frame->width() - title.left();
    }
    return -1;
}

// The texts a control shows in one line; a wrapping label is checked as a whole.
QStringList shownTexts(const QWidget* control)
{
    // A label with a buddy shows its access key underlined, not as "&".
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return {label->buddy() ? withoutAccessKey(label->text()) : label->text()};
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return {withoutAccessKey(button->text())};
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return {box->text()};
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        QStringList entries;
        for (int entry = 0; entry < combo->count(); ++entry)
            entries << combo->itemText(entry);
        return entries;
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return {frame->title()};
    return {};
}

// Where a tick's box or circle starts, in its parent.
QRect tickIndicator(const QAbstractButton* tick)
{
    QStyleOptionButton option;
    option.initFrom(tick);
    const auto element = qobject_cast<const QRadioButton*>(tick) ? QStyle::SE_RadioButtonIndicator
                                                                  : QStyle::SE_CheckBoxIndicator;
    return tick->style()->subElementRect(element, &option, tick).translated(tick->pos());
}

// A tick's caption ends a few pixels before the box or circle of the next tick in its row, so the
// eye does not read the caption as the next tick's.
QStringList touchingTicks(const QAbstractButton* tick)
{
    constexpr int MinimumGap = 3;
    if (!qobject_cast<const QRadioButton*>(tick) && !qobject_cast<const QCheckBox*>(tick))
        return {};
    QStyleOptionButton option;
    option.initFrom(tick);
    const auto element = qobject_cast<const QRadioButton*>(tick) ? QStyle::SE_RadioButtonContents
                                                                  : QStyle::SE_CheckBoxContents;
    const int captionEnd = tick->x() + tick->style()->subElementRect(element, &option, tick).left()
                           + tick->fontMetrics().horizontalAdvance(withoutAccessKey(tick->text()));
    QStringList faults;
    for (const auto* next : tick->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        const QRect indicator = tickIndicator(next);
        const bool sameRow = next->y() < tick->y() + tick->height() && tick->y() < next->y() + next->height();
        if (next != tick && next->isVisible() && sameRow && next->x() > tick->x() &&
            indicator.left() - captionEnd < MinimumGap)
            faults << u"%1: \"%2\" ends at %3 px, the tick %4 starts at %5"_s.arg(
                tick->objectName(), tick->text(), QString::number(captionEnd), next->objectName(),
                QString::number(indicator.left()));
    }
    return faults;
}

// What is wrong with the texts of one control: each text that does not fit, with its width in pixels.
QStringList cutTexts(const QWidget* control)
{
    QStringList faults;
    const QFontMetrics metrics = control->fontMetrics();
    const auto* label = qobject_cast<const QLabel*>(control);
    if (label && label->wordWrap()) {
        const QRect space = label->contentsRect();
        const QRect needed = metrics.boundingRect(QRect(0, 0, space.width(), 10000), Qt::TextWordWrap, label->text());
        if (needed.height() > space.height())
            faults << u"%1: \"%2\" needs %3 px of height, has %4"_s.arg(control->objectName(), label->text(),
                                                                            QString::number(needed.height()),
                                                                            QString::number(space.height()));
        return faults;
    }
    if (const auto* tick = qobject_cast<const QAbstractButton*>(control))
        faults << touchingTicks(tick);
    const int space = textSpace(control);
    for (const QString& text : shownTexts(control)) {
        const int width = metrics.horizontalAdvance(text);
        if (!text.isEmpty() && width > space)
            faults << u"%1: \"%2\" is %3 px wide, has %4"_s.arg(control->objectName(), text, QString::number(width),
                                                                QString::number(space));
    }
    return faults;
}


// Everything on a window that shows a text: its texts that do not fit. The narrow edit boxes are
// given four characters such as "+100" and "-2.5" first.
QStringList cutTextsOf(QWidget* window)
{
    constexpr int NarrowBox = 40;
    const QList<QLineEdit*> boxes = window->findChildren<QLineEdit*>();
    for (qsizetype box = 0; box < boxes.size(); ++box) {
        if (boxes[box]->width() < NarrowBox)
            boxes[box]->setText(box % 2 ? u"-2.5"_s : u"+100"_s);
    }
    QStringList faults;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        const QRect place(control->mapTo(window, QPoint()), control->size());
        if (control->isVisibleTo(window) && window->rect().intersects(place))
            faults << cutTexts(control);
    }
    return faults;
}

// The letters of the window's own access keys, whose commands may change a field.
QString accessKeysOf(const QWidget* window)
{
    QString keys;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        const QString caption = control->property("text").toString() + control->property("title").toString();
        if (const qsizetype mark = caption.indexOf(u'&'); mark >= 0 && mark + 1 < caption.size())
            keys += caption[mark + 1].toUpper();
    }
    return keys;
}

// What a field holds for the keyboard: its text, its chosen entry, its current line.
QString fieldState(const QWidget* field)
{
    if (const auto* box = qobject_cast<const QLineEdit*>(field))
        return box->text();
    if (const auto* box = qobject_cast<const QComboBox*>(field))
        return QString::number(box->currentIndex());
    if (const auto* list = qobject_cast<const QAbstractItemView*>(field))
        return QString::number(list->currentIndex().row());
    return {};
}

} // namespace

class EveryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void textsFit_data();
    void textsFit();
    void focusableControlsHaveNames_data();
    void focusableControlsHaveNames();
    void chordsChangeNoField_data();
    void chordsChangeNoField();
    void windowRoles_data();
    void windowRoles();
    void ratingAndAmberFieldAreRead();

private:
    std::unique_ptr<FolderCopy> m_folder;
    ScriptedMessageBoxes m_boxes;
    std::unique_ptr<Program> m_program;
};

void EveryWindowTest::init()
{
    m_folder = std::make_unique<FolderCopy>(testData());
    m_program = startUp(m_folder->root(), m_boxes);
}

void EveryWindowTest::cleanup()
{
    m_program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EveryWindowTest::textsFit_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << QString(calculatorName::Window);
    QTest::newRow("formulas window") << QString(formulasName::Window);
    QTest::newRow("save dialog") << QString(dialogName::SaveWindow);
    QTest::newRow("load dialog") << QString(dialogName::LoadWindow);
    QTest::newRow("comparison window") << QString(mv::objectNames::comparison::Window);
    QTest::newRow("character window") << QString(mv::objectNames::character::Window);
}

// Every caption and entry fits in the space its control gives it, on the fonts of this machine.
void EveryWindowTest::textsFit()
{
    QFETCH(QString, window);
    QWidget* shown = showWindow(*m_program, window);
    QVERIFY(shown);
    const QStringList faults = cutTextsOf(shown);
    // The message of a failed check is cut short: each fault on a line of its own.
    for (const QString& fault : faults)
        qInfo("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "texts are cut off, see above");
}

void EveryWindowTest::focusableControlsHaveNames_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << QString(calculatorName::Window);
    QTest::newRow("formulas window") << QString(formulasName::Window);
    QTest::newRow("save dialog") << QString(dialogName::SaveWindow);
    QTest::newRow("load dialog") << QString(dialogName::LoadWindow);
}

// A screen reader says what each control is: every control the focus can reach has a name, shown or
// hidden for now.
void EveryWindowTest::focusableControlsHaveNames()
{
    QFETCH(QString, window);
    QWidget* shown = showWindow(*m_program, window);
    QVERIFY(shown);
    QStringList unnamed;
    int focusable = 0;
    for (QWidget* control : shown->findChildren<QWidget*>()) {
        if (!(control->focusPolicy() & Qt::TabFocus) || control->objectName().isEmpty())
            continue;
        ++focusable;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << control->objectName();
    }
    QVERIFY(focusable >= 4);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
}

void EveryWindowTest::chordsChangeNoField_data()
{
    textsFit_data();
}

// Alt and Ctrl with a letter are commands: no edit box, drop-down or list of any window takes the
// letter, also where the chord is another window's access key ("Alt+F" in a formula field). The
// window's own access keys and the editing keys (select all, paste, delete the line) are left out;
// they do what they say. The third-level key (AltGr, as X reports it) still types its character.
void EveryWindowTest::chordsChangeNoField()
{
    QFETCH(QString, window);
    QWidget* shown = showWindow(*m_program, window);
    QVERIFY(shown);
    const QString ownKeys = accessKeysOf(shown);
    const QString editingKeys = u"AUV"_s;
    int fields = 0;
    for (QWidget* field : shown->findChildren<QWidget*>()) {
        const bool isField = qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field)
                             || qobject_cast<QAbstractItemView*>(field);
        if (!isField || !field->isVisible() || !field->isEnabled() || field->objectName().isEmpty())
            continue;
        ++fields;
        if (auto* box = qobject_cast<QLineEdit*>(field))
            box->setText(u"+10"_s);
        field->setFocus();
        const QString before = fieldState(field);
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const auto key = Qt::Key(Qt::Key_A + (letter - 'A'));
            const QList<Qt::KeyboardModifiers> chords{Qt::ControlModifier, Qt::AltModifier,
                                                      Qt::AltModifier | Qt::ShiftModifier};
            for (const Qt::KeyboardModifiers chord : chords) {
                const QChar character = QChar::fromLatin1(letter);
                if ((chord & Qt::AltModifier) ? ownKeys.contains(character) : editingKeys.contains(character))
                    continue;
                QTest::keyClick(field, key, chord);
                QVERIFY2(fieldState(field) == before,
                         qPrintable(u"%1 after %2+%3: %4"_s.arg(field->objectName(),
                                                                 (chord & Qt::AltModifier) ? u"Alt"_s : u"Ctrl"_s,
                                                                 character, fieldState(field))));
            }
        }
        if (auto* box = qobject_cast<QLineEdit*>(field)) {
            QKeyEvent altGrQ(QEvent::KeyPress, Qt::Key_At, Qt::GroupSwitchModifier, u"@"_s);
            QCoreApplication::sendEvent(box, &altGrQ);
            QCOMPARE(box->text(), before + u'@');
        }
    }
    QVERIFY(fields >= 1);
}

void EveryWindowTest::windowRoles_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    QTest::newRow("main window") << u"MVCalculator"_s << int(QAccessible::Window);
    QTest::newRow("formulas window") << u"Form2"_s << int(QAccessible::Window);
    QTest::newRow("save dialog") << u"Form3"_s << int(QAccessible::Dialog);
    QTest::newRow("load dialog") << u"Form4"_s << int(QAccessible::Dialog);
}

// A screen reader says what kind of window it is in: a window ("frame") or a dialog, not an area.
void EveryWindowTest::windowRoles()
{
    QFETCH(QString, window);
    QFETCH(int, role);
    QWidget* shown = showWindow(*m_program, window);
    QVERIFY(shown);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown);
    QVERIFY(accessible);
    QCOMPARE(int(accessible->role()), role);
    QVERIFY(accessible->childCount() > 3);
}

// The rating display is named by its caption with the rating its value; a formula field that holds
// no number says so, as its amber colour does.
void EveryWindowTest::ratingAndAmberFieldAreRead()
{
    QWidget* calculator = showWindow(*m_program, u"MVCalculator"_s);
    QVERIFY(calculator);
    auto* editorName = calculator->findChild<QLineEdit*>(u"Text1(0)"_s);
    QTest::keyClicks(editorName, u"Ring"_s);
    QTest::mouseClick(calculator->findChild<QPushButton*>(u"Command3"_s), Qt::LeftButton);
    auto* rating = calculator->findChild<QLabel*>(u"Label5"_s);
    QAccessibleInterface* display = QAccessible::queryAccessibleInterface(rating);
    QCOMPARE(display->text(QAccessible::Name), u"Item Rating"_s);
    QVERIFY(!rating->text().isEmpty());
    QCOMPARE(display->text(QAccessible::Value), rating->text());

    QWidget* formulas = showWindow(*m_program, u"Form2"_s);
    QVERIFY(formulas);
    auto* field = formulas->findChild<QLineEdit*>(u"Text1(0)"_s);
    field->selectAll();
    QTest::keyClicks(field, u"x"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), u"not a number"_s);
    field->selectAll();
    QTest::keyClicks(field, u"+5"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), QString());
}

QTEST_MAIN(EveryWindowTest)
#include "tst_every_window.moc"

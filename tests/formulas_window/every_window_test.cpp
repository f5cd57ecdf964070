// What a user reads and a screen reader says in every window: the main window, the formulas window
// and both formula dialogs, all open at once.
#include "core/formula_set.h"
#include "formulas_window/form2.h"
#include "main_window/mv_calculator.h"
#include "tests/main_window/scripted_message_boxes.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace mv;
using namespace Qt::StringLiterals;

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
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return {label->text()};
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
        if (next != tick && next->isVisible() && sameRow && next->x() > tick->x() && indicator.left() - captionEnd < MinimumGap)
            faults << u"%1: \"%2\" ends at %3 px, the tick %4 starts at %5"_s.arg(tick->objectName(), tick->text())
                          .arg(captionEnd).arg(next->objectName()).arg(indicator.left());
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
            faults << u"%1: \"%2\" needs %3 px of height, has %4"_s.arg(control->objectName(), label->text())
                          .arg(needed.height()).arg(space.height());
        return faults;
    }
    if (const auto* tick = qobject_cast<const QAbstractButton*>(control))
        faults << touchingTicks(tick);
    const int space = textSpace(control);
    for (const QString& text : shownTexts(control)) {
        const int width = metrics.horizontalAdvance(text);
        if (!text.isEmpty() && width > space)
            faults << u"%1: \"%2\" is %3 px wide, has %4"_s.arg(control->objectName(), text).arg(width).arg(space);
    }
    return faults;
}

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

} // namespace

class EveryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsFit();
    void focusableControlsHaveNames();

private:
    // Every window the program shows, each once.
    QList<QWidget*> windows() const;

    QTemporaryDir m_folder;
    ScriptedMessageBoxes m_boxes;
    std::unique_ptr<FormulaSet> m_set;
    std::unique_ptr<MVCalculator> m_calculator;
    std::unique_ptr<Form2> m_formulasWindow;
    QPointer<QWidget> m_saveDialog;
};

void EveryWindowTest::initTestCase()
{
    copyFolder(QStringLiteral(MVCALC_TEST_DATA), m_folder.path());
    m_set = std::make_unique<FormulaSet>();
    m_calculator = std::make_unique<MVCalculator>(m_folder.path(), *m_set, m_boxes);
    m_formulasWindow = std::make_unique<Form2>(m_folder.path(), *m_set, m_boxes);
    m_calculator->show();
    m_formulasWindow->showWindow();
    // One dialog is open at a time: the save dialog is kept alive for the test by a new parent
    // before the load dialog replaces it.
    m_formulasWindow->openSaveDialog();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == u"Form3")
            m_saveDialog = window;
    }
    QVERIFY(m_saveDialog);
    m_saveDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    m_saveDialog->setParent(nullptr, m_saveDialog->windowFlags());
    m_saveDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_calculator.get()));
}

void EveryWindowTest::cleanupTestCase()
{
    delete m_saveDialog;
    m_formulasWindow.reset();
    m_calculator.reset();
}

QList<QWidget*> EveryWindowTest::windows() const
{
    QList<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            shown << window;
    }
    return shown;
}

// Every caption and entry fits in the space its control gives it, on the fonts of this machine; the
// narrow edit boxes hold four characters such as "+100" and "-2.5" whole.
void EveryWindowTest::textsFit()
{
    QStringList names;
    for (const QWidget* window : windows())
        names << window->objectName();
    names.sort();
    QCOMPARE(names, (QStringList{u"Form2"_s, u"Form3"_s, u"MVCalculator"_s}));

    QStringList faults;
    for (QWidget* window : windows()) {
        const QList<QLineEdit*> boxes = window->findChildren<QLineEdit*>();
        for (qsizetype box = 0; box < boxes.size(); ++box) {
            if (boxes[box]->width() < 40)
                boxes[box]->setText(box % 2 ? u"-2.5"_s : u"+100"_s);
        }
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            if (control->isVisibleTo(window) && window->rect().intersects(QRect(control->mapTo(window, QPoint()), control->size())))
                faults << cutTexts(control);
        }
    }
    // The message of a failed check is cut short: each fault on a line of its own.
    for (const QString& fault : std::as_const(faults))
        qInfo("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "texts are cut off, see above");
}

// A screen reader says what each control is: every control the focus can reach has a name.
void EveryWindowTest::focusableControlsHaveNames()
{
    m_formulasWindow->openLoadDialog();
    QStringList unnamed;
    int focusable = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!(control->focusPolicy() & Qt::TabFocus) || control->objectName().isEmpty())
                continue;
            ++focusable;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << window->objectName() + u'/' + control->objectName();
        }
    }
    QVERIFY(focusable > 300);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
}

QTEST_MAIN(EveryWindowTest)
#include "every_window_test.moc"

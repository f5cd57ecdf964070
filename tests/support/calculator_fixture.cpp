/*
 * Runs the real program on its own copy of a data folder and works the main window through mouse
 * and key events. The constructor completes the folder, starts the program and waits for the
 * window; after that, controls are looked up by object name on each call. Helpers that use
 * QVERIFY2 mark the test as failed but return only from themselves, so the test's next line still
 * runs.
 */
#include "tests/support/calculator_fixture.h"

#include "core/app_folder.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

CalculatorFixture::CalculatorFixture(const QString& dataFolder) : m_folder(dataFolder)
{
    // The formulas must be in place before the program starts. A failure ends the whole process,
    // since QVERIFY could only return from the constructor and leave a half-built fixture.
    const QString standard = mv::standardFormulaPath(m_folder.root());
    if (!QFileInfo::exists(standard)
        && !(QDir().mkpath(QFileInfo(standard).path())
             && QFile::copy(mv::standardFormulaPath(testsupport::shippedData()), standard)))
        qFatal("the standard formulas cannot be laid into %s", qPrintable(m_folder.root()));
    m_program = mv::startUp(m_folder.root(), boxes);
    if (!QTest::qWaitForWindowExposed(&window()))
        qFatal("the main window did not show");
}

// Members go in reverse order of declaration: the program first, then its folder, then the boxes
// it was given.
CalculatorFixture::~CalculatorFixture() = default;

QStringList CalculatorFixture::lines(const QString& listName) const
{
    const QAbstractItemModel* model = control<QAbstractItemView>(listName)->model();
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data().toString();
    return result;
}

QString CalculatorFixture::caption() const
{
    return control<QLabel>(calculatorName::ListCaption)->text();
}

void CalculatorFixture::click(const QString& name)
{
    QWidget* target = control(name);
    QVERIFY2(target && target->isVisible(), qPrintable(name));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

void CalculatorFixture::clickLine(int row)
{
    auto* list = control<QAbstractItemView>(calculatorName::SlotList);
    const QRect line = list->visualRect(list->model()->index(row, 0));
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
}

void CalculatorFixture::type(const QString& boxName, const QString& text)
{
    auto* box = control<QLineEdit>(boxName);
    box->selectAll();
    QTest::keyClicks(box, text);
}

void CalculatorFixture::choose(const QString& boxName, const QString& entry)
{
    auto* box = control<QComboBox>(boxName);
    const int index = box->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    box->setCurrentIndex(index);
    // Setting the index alone does not send activated, which Qt keeps for the user's own choice.
    emit box->activated(index);
}

QStringList CalculatorFixture::editorState() const
{
    QStringList state;
    for (int box = 0; box < 20; ++box)
        state << control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, box))->text();
    // Adds one line per group: the group's name, then a mark for each button, such as x.. when
    // only the first of three is ticked.
    const auto ticks = [&](QLatin1StringView array, int count) {
        QString marks;
        for (int index = 0; index < count; ++index)
            marks += control<QAbstractButton>(mv::indexedName(array, index))->isChecked() ? QLatin1Char('x')
                                                                                          : QLatin1Char('.');
        state << u"%1 %2"_s.arg(array, marks);
    };
    ticks(calculatorName::EffectOptions, 3);
    ticks(calculatorName::FlagTicks, 4);
    ticks(calculatorName::ClassTicks, 15);
    ticks(calculatorName::RaceTicks, 13);
    state << u"rating "_s + control<QLabel>(calculatorName::RatingDisplay)->text();
    return state;
}

QString CalculatorFixture::path(const QString& relative) const
{
    return m_folder.path(relative);
}

QByteArray CalculatorFixture::fileBytes(const QString& relative) const
{
    return testsupport::readBytes(path(relative));
}

void CalculatorFixture::writeFile(const QString& relative, const QByteArray& bytes) const
{
    QVERIFY2(testsupport::writeBytes(path(relative), bytes), qPrintable(path(relative)));
}

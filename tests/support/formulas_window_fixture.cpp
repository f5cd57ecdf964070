/*
 * Starts the program on a folder copy and works the formulas window and its dialogs as a user
 * would. Nothing runs after construction: the test prepares the folder, then calls start or open
 * before using the window pointer, which is null until then. field and button show a hidden window
 * first, because its controls do not exist before that.
 */
#include "tests/support/formulas_window_fixture.h"

#include "formulas_window/formulas_window.h"
#include "tests/support/formula_dialogs.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace dialogName = mv::objectNames::formulaFile;

FormulasWindowFixture::FormulasWindowFixture(const QString& dataFolder) : app(dataFolder) {}

FormulasWindowFixture::~FormulasWindowFixture()
{
    // The windows go before their folder, with whatever they left to be deleted later.
    program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FormulasWindowFixture::start()
{
    // The old program goes first; the assignment alone would build the new one while the old still
    // ran on the same folder and boxes.
    program.reset();
    program = mv::startUp(app.root(), boxes);
    window = &program->formulasWindow();
}

void FormulasWindowFixture::open()
{
    start();
    window->showWindow();
}

// The formulas window makes its controls when it is first shown, as the user first sees them.
QLineEdit* FormulasWindowFixture::field(int index) const
{
    if (!window->isVisible())
        window->showWindow();
    return window->findChild<QLineEdit*>(mv::indexedName(mv::objectNames::formulas::Fields, index));
}

QPushButton* FormulasWindowFixture::button(QWidget* on, const QString& name) const
{
    if (on == window && !window->isVisible())
        window->showWindow();
    return on->findChild<QPushButton*>(name);
}

void FormulasWindowFixture::useDialog(QLatin1StringView opener, const QString& name)
{
    // The dialog is looked for as soon as the click returns, so opening it must not block in an
    // event loop of its own.
    QTest::mouseClick(button(window, opener), Qt::LeftButton);
    QWidget* open = testsupport::openFormulaDialog();
    QVERIFY(open);
    auto* nameBox = open->findChild<QLineEdit*>(dialogName::Name);
    nameBox->selectAll();
    QTest::keyClicks(nameBox, name);
    QTest::mouseClick(button(open, dialogName::Action), Qt::LeftButton);
}

QStringList FormulasWindowFixture::fieldTexts() const
{
    QStringList texts;
    for (int index = 0; index < mv::FormulaCount; ++index)
        texts << field(index)->text();
    return texts;
}

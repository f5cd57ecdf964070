#pragma once

#include "app/start_up.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The real formulas window on a copy of the shipped data, with message boxes answered by script, and
// the save and load dialogs worked as the user works them.
class FormulasWindowFixture {
public:
    // Starts the program, which loads the standard formula file, and shows the formulas window; call
    // once the folder is prepared.
    void open()
    {
        program = mv::startUp(app.root(), boxes);
        window = &program->formulasWindow();
        window->showWindow();
    }
    mv::FormulaSet& set() { return program->formulas(); }

    QLineEdit* field(int index) const { return window->findChild<QLineEdit*>(u"Text1(%1)"_s.arg(index)); }

    // Opens the dialog with the button, types the name and presses the dialog's action button.
    void useDialog(const char* opener, const QString& name)
    {
        QTest::mouseClick(window->findChild<QPushButton*>(QLatin1String(opener)), Qt::LeftButton);
        QWidget* open = testsupport::openFormulaDialog();
        QVERIFY(open);
        auto* nameBox = open->findChild<QLineEdit*>(u"Text1"_s);
        nameBox->selectAll();
        QTest::keyClicks(nameBox, name);
        QTest::mouseClick(open->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
    }
    void load(const QString& name) { useDialog("Command1", name); }
    void save(const QString& name) { useDialog("Command2", name); }

    QStringList fieldTexts() const
    {
        QStringList texts;
        for (int index = 0; index < mv::FormulaCount; ++index)
            texts << field(index)->text();
        return texts;
    }

    testsupport::FolderCopy app{testsupport::shippedData()};
    ScriptedMessageBoxes boxes;
    std::unique_ptr<mv::Program> program;
    mv::Form2* window = nullptr;
};

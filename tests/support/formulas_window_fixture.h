#pragma once

#include "app/start_up.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"

#include <QStringList>

#include <memory>
#include "widgets/object_names.h"

class QLineEdit;
class QPushButton;

// The real formulas window on a copy of a data folder (the shipped data unless another is named),
// with message boxes answered by script, and the save and load dialogs worked as the user works them.
class FormulasWindowFixture {
public:
    explicit FormulasWindowFixture(const QString& dataFolder = testsupport::shippedData());
    ~FormulasWindowFixture();

    // Starts the program, again if it runs, which loads the folder's standard formula file; call
    // once the folder is prepared.
    void start();
    // Starts it and shows the formulas window.
    void open();
    mv::FormulaSet& set() { return program->formulas(); }

    QLineEdit* field(int index) const;
    QPushButton* button(QWidget* on, const QString& name) const;

    // Opens the dialog with the button, types the name and presses the dialog's action button.
    void useDialog(QLatin1StringView opener, const QString& name);
    void load(const QString& name) { useDialog(mv::objectNames::formulas::LoadFormulas, name); }
    void save(const QString& name) { useDialog(mv::objectNames::formulas::SaveFormulas, name); }

    QStringList fieldTexts() const;

    testsupport::FolderCopy app;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<mv::Program> program;
    mv::FormulasWindow* window = nullptr;
};

#pragma once

#include "core/file_error.h"
#include "core/formula_set.h"
#include "formulas_window/formulas_window.h"
#include "main_window/main_window.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace mv {

class MessageBoxes;

// The running program: one formula set, the main window and the formulas window, joined.
class Program {
public:
    Program(const QString& appFolder, MessageBoxes& boxes);

    FormulaSet& formulas() { return m_formulas; }
    MainWindow& calculator() { return m_calculator; }
    FormulasWindow& formulasWindow() { return m_formulasWindow; }
    // What loading the standard formula file at start met.
    const Status& startUpLoad() const { return m_startUpLoad; }

private:
    FormulaSet m_formulas;
    MainWindow m_calculator;
    FormulasWindow m_formulasWindow;
    Status m_startUpLoad;
};

// Starts the program on its folder: the main window with the program information, the formulas window
// hidden with the standard formulas loaded, the main window shown. What kept the folder from being made
// ready (folderProblems), then a standard formula file that cannot be loaded, are reported once the main
// window is up; the program goes on with what it could read, the built-in formulas in force.
std::unique_ptr<Program> startUp(const QString& appFolder, MessageBoxes& boxes,
                                 const QStringList& folderProblems = {});

} // namespace mv

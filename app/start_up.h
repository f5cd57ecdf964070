#pragma once

#include "character_window/character_window.h"
#include "compare_window/compare_window.h"
#include "core/file_error.h"
#include "core/formula_set.h"
#include "core/vocabulary.h"
#include "formulas_window/formulas_window.h"
#include "main_window/main_window.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace mv {

class MessageBoxes;

// The running program: one formula set, the main window, the formulas window, the character window and
// the comparison window, joined. The character window opens from every line menu's "Show the whole
// character..." and by Ctrl+Shift+L in any window of the program; the comparison window from a slot
// list line's "Compare with another formula set...", the formulas window's menu and Ctrl+Shift+D.
class Program {
public:
    Program(const QString& appFolder, MessageBoxes& boxes);

    FormulaSet& formulas() { return m_formulas; }
    MainWindow& calculator() { return m_calculator; }
    FormulasWindow& formulasWindow() { return m_formulasWindow; }
    // What loading the standard formula file at start met.
    const Status& startUpLoad() const { return m_startUpLoad; }

    // The one character window, made when first asked for: shows the class (and race, none for all),
    // brought to the front.
    CharacterWindow& showCharacter(const CharacterClass& characterClass, const std::optional<Race>& race);
    // None until it is first opened.
    CharacterWindow* characterWindow() { return m_characterWindow.get(); }
    // The comparison window, made when first asked for.
    CompareWindow& compareWindow();

private:
    void joinCharacterWindow();
    void joinCompareWindow();

    QString m_appFolder;
    MessageBoxes& m_boxes;
    FormulaSet m_formulas;
    MainWindow m_calculator;
    FormulasWindow m_formulasWindow;
    Status m_startUpLoad;
    // Last, so that they go first: their threads end before the formula set goes.
    std::unique_ptr<CharacterWindow> m_characterWindow;
    std::unique_ptr<CompareWindow> m_compareWindow;
};

// Starts the program on its folder: the main window with the program information, the formulas window
// hidden with the standard formulas loaded, the main window shown. What kept the folder from being made
// ready (folderProblems), then a standard formula file that cannot be loaded, are reported once the main
// window is up; the program goes on with what it could read, the built-in formulas in force.
std::unique_ptr<Program> startUp(const QString& appFolder, MessageBoxes& boxes,
                                 const QStringList& folderProblems = {});

} // namespace mv

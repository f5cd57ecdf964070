/*
 * Builds the main and formulas windows over one shared formula set, loads the standard formulas
 * into it, then ties menu entries and shortcuts to lambdas that lead back into Program. Those
 * lambdas make the character and comparison windows on first use and hand them a class with a race
 * or a slot. Signals carry requests and worn changes from the character window back to the main
 * window. A failed load does not stop construction: its result is kept until startUp has shown the
 * main window.
 */
#include "app/start_up.h"

#include "core/app_folder.h"
#include "main_window/list_area.h"
#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"

#include <QShortcut>

using namespace Qt::StringLiterals;

namespace mv {

namespace {

// Shared by the menu entry and the shortcut, so the two cannot drift apart.
const QKeySequence CharacterKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
const QKeySequence CompareKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_D);

} // namespace

// Members are initialised in the order the class declares them: the formula set must exist before
// the windows that receive it, and the load runs once both windows are there.
Program::Program(const QString& appFolder, MessageBoxes& boxes)
    : m_appFolder(appFolder)
    , m_boxes(boxes)
    , m_calculator(appFolder, m_formulas, boxes)
    , m_formulasWindow(appFolder, m_formulas, boxes)
    , m_startUpLoad(loadFormulaFile(m_formulas, standardFormulaPath(appFolder)))
{
    QObject::connect(&m_calculator, &MainWindow::formulasRequested, &m_formulasWindow,
                     &FormulasWindow::showWindow);
    joinCharacterWindow();
    joinCompareWindow();
}

void Program::joinCharacterWindow()
{
    // A line's class, and a report line's race.
    m_calculator.addLineMenuEntry({u"Show the whole character..."_s, CharacterKeys,
                                   [this](const LineMenuContext& line) { showCharacter(line.characterClass, line.race); },
                                   true});
    // From any window: the main window's class, every race.
    auto* shortcut = new QShortcut(CharacterKeys, &m_calculator);
    // The default context would answer only while the main window is active.
    shortcut->setContext(Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &m_calculator,
                     [this] { showCharacter(m_calculator.selectedClass(), std::nullopt); });
}

void Program::joinCompareWindow()
{
    // A slot-list line's class and slot.
    m_calculator.addLineMenuEntry({u"Compare with another formula set..."_s, CompareKeys,
                                   [this](const LineMenuContext& line) {
                                       // Slot 0 is a real slot, so only a negative number means
                                       // that the line has none: 0 stays 0, while -1 gives way to
                                       // the slot chosen in the main window.
                                       const int slot = line.slotNumber >= 0 ? line.slotNumber
                                                                             : m_calculator.chosenFileSlot();
                                       compareWindow().compare(line.characterClass, slot);
                                   },
                                   false});
    // From the formulas window and any other: the main window's class and slot.
    const auto compareChosen = [this] {
        compareWindow().compare(m_calculator.selectedClass(), m_calculator.chosenFileSlot());
    };
    m_formulasWindow.addWindowEntry(u"Compare the edits with another formula set..."_s, CompareKeys, compareChosen);
    auto* shortcut = new QShortcut(CompareKeys, &m_calculator);
    shortcut->setContext(Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &m_calculator, compareChosen);
}

CompareWindow& Program::compareWindow()
{
    if (!m_compareWindow)
        m_compareWindow = std::make_unique<CompareWindow>(m_appFolder, m_formulas, m_boxes);
    return *m_compareWindow;
}

CharacterWindow& Program::showCharacter(const CharacterClass& characterClass, const std::optional<Race>& race)
{
    // The signals are connected only when the window is made; connecting on each call would run
    // the main window's slots once more for every earlier opening.
    if (!m_characterWindow) {
        m_characterWindow = std::make_unique<CharacterWindow>(m_appFolder, m_formulas, m_boxes, m_calculator.wornUndo());
        QObject::connect(m_characterWindow.get(), &CharacterWindow::wornChanged, &m_calculator,
                         &MainWindow::showWornChange);
        QObject::connect(m_characterWindow.get(), &CharacterWindow::slotRequested, &m_calculator,
                         &MainWindow::showSlotLine);
    }
    m_characterWindow->showCharacter(characterClass, race);
    return *m_characterWindow;
}

std::unique_ptr<Program> startUp(const QString& appFolder, MessageBoxes& boxes, const QStringList& folderProblems)
{
    // Kept on the heap because the lambdas hold the Program's address, which must not change while
    // they live.
    auto program = std::make_unique<Program>(appFolder, boxes);
    program->calculator().show();
    if (!folderProblems.isEmpty())
        boxes.notify(folderProblems.join(u'\n'), messageTitle::DataFolder, MessageBoxes::Icon::Stop);
    if (const FileErrorIfAny& failure = program->startUpLoad())
        program->formulasWindow().reportLoadError(*failure);
    return program;
}

} // namespace mv

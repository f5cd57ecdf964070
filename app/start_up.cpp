#include "app/start_up.h"

#include "core/app_folder.h"
#include "main_window/list_area.h"
#include "widgets/message_boxes.h"

#include <QShortcut>

using namespace Qt::StringLiterals;

namespace mv {

namespace {

// Opens the comparison window from any window of the program.
const QKeySequence CompareShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_D);

} // namespace

Program::Program(const QString& appFolder, MessageBoxes& boxes)
    : m_appFolder(appFolder)
    , m_boxes(boxes)
    , m_calculator(appFolder, m_formulas, boxes)
    , m_formulasWindow(appFolder, m_formulas, boxes)
    , m_startUpLoad(loadFormulaFile(m_formulas, standardFormulaPath(appFolder)))
{
    QObject::connect(&m_calculator, &MainWindow::formulasRequested, &m_formulasWindow,
                     &FormulasWindow::showWindow);
    joinCompareWindow();
}

CompareWindow& Program::compareWindow()
{
    if (!m_compareWindow)
        m_compareWindow = std::make_unique<CompareWindow>(m_appFolder, m_formulas, m_boxes);
    return *m_compareWindow;
}

void Program::joinCompareWindow()
{
    m_calculator.addLineMenuEntry({u"Compare with another formula set..."_s, CompareShortcut,
                                   [this](const LineMenuContext& line) {
                                       const int slot = line.slotNumber >= 0 ? line.slotNumber
                                                                             : m_calculator.chosenFileSlot();
                                       compareWindow().compare(line.characterClass, slot);
                                   },
                                   false});
    const auto compareChosen = [this] {
        compareWindow().compare(m_calculator.chosenClass(), m_calculator.chosenFileSlot());
    };
    m_formulasWindow.addWindowEntry(u"Compare the edits with another formula set..."_s, CompareShortcut, compareChosen);
    auto* shortcut = new QShortcut(CompareShortcut, &m_calculator, nullptr, nullptr, Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &m_calculator, compareChosen);
}

std::unique_ptr<Program> startUp(const QString& appFolder, MessageBoxes& boxes, const QStringList& folderProblems)
{
    auto program = std::make_unique<Program>(appFolder, boxes);
    program->calculator().show();
    if (!folderProblems.isEmpty())
        boxes.notify(folderProblems.join(u'\n'), u"Data Folder"_s, MessageBoxes::Icon::Stop);
    if (const Status& failure = program->startUpLoad())
        program->formulasWindow().reportLoadError(*failure);
    return program;
}

} // namespace mv

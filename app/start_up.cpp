#include "app/start_up.h"

#include "core/app_folder.h"
#include "widgets/message_boxes.h"
#include "widgets/message_titles.h"

using namespace Qt::StringLiterals;

namespace mv {

Program::Program(const QString& appFolder, MessageBoxes& boxes)
    : m_calculator(appFolder, m_formulas, boxes)
    , m_formulasWindow(appFolder, m_formulas, boxes)
    , m_startUpLoad(loadFormulaFile(m_formulas, standardFormulaPath(appFolder)))
{
    QObject::connect(&m_calculator, &MainWindow::formulasRequested, &m_formulasWindow,
                     &FormulasWindow::showWindow);
}

std::unique_ptr<Program> startUp(const QString& appFolder, MessageBoxes& boxes, const QStringList& folderProblems)
{
    auto program = std::make_unique<Program>(appFolder, boxes);
    program->calculator().show();
    if (!folderProblems.isEmpty())
        boxes.notify(folderProblems.join(u'\n'), messageTitle::DataFolder, MessageBoxes::Icon::Stop);
    if (const FileErrorIfAny& failure = program->startUpLoad())
        program->formulasWindow().reportLoadError(*failure);
    return program;
}

} // namespace mv

#pragma once

#include "core/app_folder.h"
#include "core/formula_set.h"
#include "main_window/main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace mv::bench {

// The main window on a data folder with the folder's standard formulas, shown and painted once as the
// program starts it; the formula set and the boxes must outlive it.
inline std::unique_ptr<MainWindow> shownMainWindow(benchmark::State& state, const QString& appFolder,
                                                       FormulaSet& formulas, MessageBoxes& boxes)
{
    if (loadFormulaFile(formulas, standardFormulaPath(appFolder)))
        state.SkipWithError("the standard formula file cannot be read");
    auto window = std::make_unique<MainWindow>(appFolder, formulas, boxes);
    window->show();
    QApplication::processEvents();
    return window;
}

} // namespace mv::bench

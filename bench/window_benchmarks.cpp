// Benchmarks of the main window on the offscreen platform.
#include "bench/bench_files.h"

#include "core/app_folder.h"
#include "core/formula_set.h"
#include "main_window/mv_calculator.h"
#include "widgets/message_boxes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPushButton>

namespace {

using namespace mv;

// Nobody answers: a box during a benchmark is a fault of the benchmark.
class NoMessageBoxes : public MessageBoxes {
public:
    bool askOkCancel(const QString&, const QString&) override { return true; }
    void notify(const QString& text, const QString&, Icon) override { m_faults.append(text); }
    const QStringList& faults() const { return m_faults; }

private:
    QStringList m_faults;
};

// From the click on "&Load Slot items" to the ranked lines laid out and painted in the slot list.
void loadSlotItems(benchmark::State& state)
{
    const QString appFolder = bench::dataFolder(state.range(0));
    NoMessageBoxes boxes;
    FormulaSet formulas;
    if (loadFormulaFile(formulas, standardFormulaPath(appFolder)))
        state.SkipWithError("the standard formula file cannot be read");
    MVCalculator window(appFolder, formulas, boxes);
    window.show();
    QApplication::processEvents();
    auto* load = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* slotList = window.findChild<QListView*>(QStringLiteral("List2"));
    if (!load || !slotList) {
        state.SkipWithError("the window has no Command1 or no List2");
        return;
    }

    for (auto _ : state) {
        load->click();
        // The view lays its items out on the next pass of the event loop and paints what it shows.
        QApplication::processEvents();
        slotList->viewport()->repaint();
    }
    if (!boxes.faults().isEmpty())
        state.SkipWithError(qPrintable(boxes.faults().join(u'\n')));
    else if (slotList->indexAt(QPoint(2, 2)).row() != 0)
        state.SkipWithError("the slot list does not show its first line at the top");
    state.counters["listed"] = double(slotList->model()->rowCount());
}
BENCHMARK(loadSlotItems)->Name("window/Load Slot items of")->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

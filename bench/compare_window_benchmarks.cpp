// A live re-rank of the comparison window: from an edit of a formula entry to the table painted with
// the new order, over a slot file of many records, and the longest the window goes unpainted meanwhile.
#include "bench/bench_files.h"
#include "bench/no_message_boxes.h"
#include "bench/paint_gaps.h"

#include "compare_window/compare_window.h"
#include "core/app_folder.h"
#include "core/formula_set.h"
#include "widgets/object_names.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableView>

namespace {

using namespace mv;
using namespace Qt::StringLiterals;

// Notes when the table's rows were swapped and when the table was next painted after that.
class TablePainted : public QObject {
public:
    explicit TablePainted(QTableView* table) : m_viewport(table->viewport())
    {
        m_viewport->installEventFilter(this);
        connect(table->model(), &QAbstractItemModel::modelReset, this, [this] { m_swapped = true; });
    }
    void reset() { m_swapped = m_painted = false; }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Paint && m_swapped)
            m_painted = true;
        return false;
    }

private:
    QWidget* m_viewport;
    bool m_swapped = false;
    bool m_painted = false;
};

void liveRerank(benchmark::State& state)
{
    const QString appFolder = bench::dataFolder(state.range(0));
    bench::NoMessageBoxes boxes;
    FormulaSet formulas;
    if (loadFormulaFile(formulas, standardFormulaPath(appFolder)))
        state.SkipWithError("the standard formula file cannot be read");
    CompareWindow window(appFolder, formulas, boxes);
    auto* table = window.findChild<QTableView*>(objectNames::comparison::Table);
    auto* summary = window.findChild<QLabel*>(objectNames::comparison::Summary);
    TablePainted painted(table);
    const auto waitForTheTable = [&] {
        while (!painted.painted() || summary->text() == u"Updating..."_s)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    window.compare(*vocabulary::classByNumber(1), 0);
    waitForTheTable();

    bench::PaintGaps gaps(&window);
    double longest = 0;
    int edit = 0;
    for (auto _ : state) {
        painted.reset();
        gaps.start();
        // The Warrior's STR weight, typed anew: each edit reorders the slot.
        formulas.setEntry(0, QString::number(20 + (++edit % 2)));
        waitForTheTable();
        longest = std::max(longest, gaps.stopMs());
    }
    if (!boxes.faults.isEmpty())
        state.SkipWithError(qPrintable(boxes.faults.join(u'\n')));
    state.counters["longest unpainted ms"] = longest;
    state.counters["rows"] = double(table->model()->rowCount());
}
BENCHMARK(liveRerank)
    ->Name("window/comparison ranked again after an edit, to the painted table")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

} // namespace

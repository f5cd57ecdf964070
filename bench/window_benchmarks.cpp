// Benchmarks of the main window on the offscreen platform.
#include "bench/bench_files.h"
#include "bench/shown_window.h"

#include "core/app_folder.h"
#include "core/formula_set.h"
#include "main_window/main_window.h"
#include "widgets/controls.h"
#include "widgets/message_boxes.h"
#include "widgets/object_names.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace mv;
using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

// Nobody answers: a box during a benchmark is a fault of the benchmark. A question is counted and
// declined, so a save writes nothing.
class NoMessageBoxes : public MessageBoxes {
public:
    bool askOkCancel(const QString&, const QString&) override
    {
        ++m_questions;
        return false;
    }
    void notify(const QString& text, const QString&, Icon) override { m_faults.append(text); }
    int choose(const QString&, const QString&, const QList<Choice>&, int) override
    {
        ++m_questions;
        return -1;
    }
    const QStringList& faults() const { return m_faults; }
    int questions() const { return m_questions; }

private:
    QStringList m_faults;
    int m_questions = 0;
};

// From the click on "&Load Slot items" to the ranked lines laid out and painted in the slot list.
void loadSlotItems(benchmark::State& state)
{
    const QString appFolder = bench::dataFolder(state.range(0));
    NoMessageBoxes boxes;
    FormulaSet formulas;
    const std::unique_ptr<MainWindow> window = bench::shownMainWindow(state, appFolder, formulas, boxes);
    auto* load = window->findChild<QPushButton*>(calculatorName::LoadSlotItems);
    auto* slotList = window->findChild<QListView*>(calculatorName::SlotList);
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

// The main window on an ear slot whose best item has a line of many megabytes: a record followed by
// one piece of that length, or by as many short pieces that no rule reads as fill it.
class LongLineWindow {
public:
    enum class Rest { OnePiece, ManyPieces };

    LongLineWindow(qsizetype megabytes, Rest rest)
    {
        const QString itemData = QDir(m_folder.path()).filePath(u"itemdata"_s);
        QDir().mkpath(itemData);
        QDir().mkpath(QDir(m_folder.path()).filePath(u"formula"_s));
        QFile ear(QDir(itemData).filePath(u"ear.txt"_s));
        if (ear.open(QIODevice::WriteOnly)) {
            const qsizetype length = megabytes * 1024 * 1024;
            const QByteArray pieces = rest == Rest::OnePiece ? QByteArray(length, 'x') : QByteArray("xy; ").repeated(length / 4);
            ear.write("Long Band; STR=90; Classes=All; Race=All; " + pieces + "\r\n");
            ear.write("Amber Earring; STR=2; AC=1; Classes=All; Race=All; \r\n");
        }
        window = std::make_unique<MainWindow>(m_folder.path(), formulas, boxes);
        window->show();
        QApplication::processEvents();
        load = window->findChild<QPushButton*>(calculatorName::LoadSlotItems);
        save = window->findChild<QPushButton*>(calculatorName::SaveItem);
        name = window->findChild<QLineEdit*>(mv::indexedName(calculatorName::FieldBoxes, 0));
        slotList = window->findChild<QListView*>(calculatorName::SlotList);
    }

    bool complete() const { return load && save && name && slotList; }

    // The list laid out and painted, as the user sees it after a command.
    void settle() const
    {
        QApplication::processEvents();
        slotList->viewport()->repaint();
    }

    void selectFirstLine() const
    {
        slotList->selectionModel()->select(slotList->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        settle();
    }

    NoMessageBoxes boxes;
    FormulaSet formulas;
    std::unique_ptr<MainWindow> window;
    QPushButton* load = nullptr;
    QPushButton* save = nullptr;
    QLineEdit* name = nullptr;
    QListView* slotList = nullptr;

private:
    QTemporaryDir m_folder;
};

// The steps of the user with the long line: list it, click it into the editor, save it under a new
// name up to the new-item question, and rest the mouse on it for its tooltip; the line one long piece
// or many short ones.
void longLine(benchmark::State& state)
{
    enum Step { List, Click, SaveToQuestion, ToolTip };
    LongLineWindow fixture(state.range(1), LongLineWindow::Rest(state.range(2)));
    if (!fixture.complete()) {
        state.SkipWithError("the window lacks Command1, Command2, Text1(0) or List2");
        return;
    }
    const auto step = Step(state.range(0));
    fixture.load->click();
    fixture.settle();
    for (auto _ : state) {
        switch (step) {
        case List:
            fixture.load->click();
            fixture.settle();
            break;
        case Click:
            state.PauseTiming();
            fixture.slotList->clearSelection();
            fixture.settle();
            state.ResumeTiming();
            fixture.selectFirstLine();
            break;
        case ToolTip:
            state.counters["tooltip characters"] =
                double(fixture.slotList->model()->index(0, 0).data(Qt::ToolTipRole).toString().size());
            break;
        case SaveToQuestion:
            state.PauseTiming();
            fixture.selectFirstLine();
            fixture.name->setText(u"Long Band, renamed"_s);
            state.ResumeTiming();
            fixture.save->click();
            fixture.settle();
            break;
        }
    }
    if (!fixture.boxes.faults().isEmpty())
        state.SkipWithError(qPrintable(fixture.boxes.faults().join(u'\n')));
    else if (step == SaveToQuestion && fixture.boxes.questions() == 0)
        state.SkipWithError("the save asked no question");
    else if (fixture.slotList->model()->rowCount() != 2)
        state.SkipWithError("the slot list does not hold the two lines");
}
BENCHMARK(longLine)
    ->Name("window/a line of MB: 0 list, 1 click, 2 save to the question, 3 tooltip; of 0 one piece, 1 many")
    ->ArgsProduct({{0, 1, 2, 3}, {10, 50}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

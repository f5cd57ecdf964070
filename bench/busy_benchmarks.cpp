// The longest the main window goes unpainted while a long command runs, with a repaint asked for
// every 10 ms, as a window manager or a compositor asks for one.
#include "bench/bench_files.h"
#include "bench/paint_gaps.h"
#include "bench/shown_window.h"

#include "core/app_folder.h"
#include "core/file_lock.h"
#include "core/formula_set.h"
#include "main_window/main_window.h"
#include "widgets/message_boxes.h"
#include "widgets/object_names.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

using namespace mv;
using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

// The save's notice is expected; any other box is a fault of the benchmark.
class SaveNoticeOnly : public MessageBoxes {
public:
    bool askOkCancel(const QString& text, const QString&) override
    {
        m_faults.append(text);
        return false;
    }
    void notify(const QString& text, const QString&, Icon) override
    {
        if (text != u"Item successfully saved"_s)
            m_faults.append(text);
    }
    int choose(const QString& text, const QString&, const QList<Choice>&, int) override
    {
        m_faults.append(text);
        return -1;
    }
    const QStringList& faults() const { return m_faults; }

private:
    QStringList m_faults;
};

// Chooses the report's class, race and count as the user does.
bool chooseReport(QWidget& window, const QString& characterClass, const QString& race, const QString& count)
{
    const auto choose = [&window](const QString& name, const QString& entry) {
        auto* box = window.findChild<QComboBox*>(name);
        const int index = box ? box->findText(entry) : -1;
        if (index < 0)
            return false;
        box->setCurrentIndex(index);
        emit box->activated(index);
        return true;
    };
    return choose(calculatorName::ReportClass, characterClass) && choose(calculatorName::ReportRace, race) &&
           choose(calculatorName::ReportCount, count);
}

// 0: Load Slot items on the ear slot; 1: a save of its first item over itself, which waits a second
// for another holder of the file's lock, then merges, writes and lists the file again; 2: the report
// of every usable item of every slot for a Human Warrior.
void paintGapWhileBusy(benchmark::State& state)
{
    enum Command { Load, Save, Report };
    const auto command = Command(state.range(0));
    const bool save = command == Save;
    const QString appFolder = bench::dataFolder(state.range(1));
    SaveNoticeOnly boxes;
    FormulaSet formulas;
    const std::unique_ptr<MainWindow> window = bench::shownMainWindow(state, appFolder, formulas, boxes);
    auto* load = window->findChild<QPushButton*>(calculatorName::LoadSlotItems);
    auto* saveButton = window->findChild<QPushButton*>(calculatorName::SaveItem);
    auto* reportButton = window->findChild<QPushButton*>(calculatorName::BestItems);
    auto* slotList = window->findChild<QListView*>(calculatorName::SlotList);
    auto* reportList = window->findChild<QListView*>(calculatorName::Report);
    if (!load || !saveButton || !reportButton || !slotList || !reportList) {
        state.SkipWithError("the window has no Command1, Command2, Command33, List2 or List4");
        return;
    }
    if (command == Report && !chooseReport(*window, u"Warrior"_s, u"Human"_s, u"All"_s)) {
        state.SkipWithError("the report's boxes do not offer Warrior, Human and All");
        return;
    }
    QPushButton* const clicked = command == Load ? load : command == Save ? saveButton : reportButton;
    const QString slotFile = slotFilePath(appFolder, 0);
    bench::PaintGaps gaps(window.get());
    double longest = 0;
    for (auto _ : state) {
        std::optional<Result<FileLock>> held;
        if (save) {
            state.PauseTiming();
            load->click();
            slotList->selectionModel()->select(slotList->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
            QApplication::processEvents();
            held.emplace(FileLock::take(slotFile, 0));
            if (!held->ok()) {
                state.SkipWithError(qPrintable(held->error().message()));
                return;
            }
            QTimer::singleShot(1000, [&held] { held.reset(); });
            state.ResumeTiming();
        }
        gaps.start();
        clicked->click();
        longest = std::max(longest, gaps.stopMs());
    }
    if (!boxes.faults().isEmpty())
        state.SkipWithError(qPrintable(boxes.faults().join(u'\n')));
    state.counters["longest unpainted ms"] = longest;
    state.counters["listed"] = double((command == Report ? reportList : slotList)->model()->rowCount());
}
BENCHMARK(paintGapWhileBusy)
    ->Name("window/longest unpainted while busy: 0 Load Slot items, 1 save waiting a second for the lock, "
           "2 report of all items")
    ->ArgsProduct({{0, 1, 2}, {200000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

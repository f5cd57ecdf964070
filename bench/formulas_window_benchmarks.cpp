// Benchmarks of the formulas window on the offscreen platform.
#include "core/app_folder.h"
#include "core/formula_set.h"
#include "formulas_window/formulas_window.h"
#include "widgets/message_boxes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace mv;
using namespace Qt::StringLiterals;

class NoMessageBoxes : public MessageBoxes {
public:
    bool askOkCancel(const QString&, const QString&) override { return false; }
    void notify(const QString& text, const QString&, Icon) override { faults.append(text); }
    int choose(const QString&, const QString&, const QList<Choice>&, int) override { return -1; }
    QStringList faults;
};

// An application folder whose formula file "long.for" holds, as its first entry, a number written
// with many megabytes of digits; the rest are the built-in entries.
class LongEntryFolder {
public:
    explicit LongEntryFolder(qsizetype megabytes)
    {
        QDir().mkpath(formulaFolder(m_folder.path()));
        FormulaTexts entries = builtInFormulas();
        entries[0] = u"0.5"_s + QString(megabytes * 1024 * 1024, u'0');
        m_complete = !writeFormulaFile(longFile(), entries);
    }

    bool complete() const { return m_complete; }
    QString appFolder() const { return m_folder.path(); }
    QString longFile() const { return QDir(formulaFolder(m_folder.path())).filePath(u"long.for"_s); }

private:
    QTemporaryDir m_folder;
    bool m_complete = false;
};

// The user's two steps with such an entry: loading its file into the open window, and the first
// "&Formulas" click that shows the window with the entry in it.
void longEntry(benchmark::State& state)
{
    enum Step { Load, FirstShow };
    const auto step = Step(state.range(0));
    const LongEntryFolder folder(state.range(1));
    if (!folder.complete()) {
        state.SkipWithError("the formula file cannot be written");
        return;
    }
    NoMessageBoxes boxes;
    for (auto _ : state) {
        state.PauseTiming();
        FormulaSet formulas;
        auto window = std::make_unique<FormulasWindow>(folder.appFolder(), formulas, boxes);
        if (step == Load) {
            window->showWindow();
            QApplication::processEvents();
        } else {
            loadFormulaFile(formulas, folder.longFile());
        }
        state.ResumeTiming();
        if (step == Load)
            loadFormulaFile(formulas, folder.longFile());
        else
            window->showWindow();
        QApplication::processEvents();
        window->repaint();
    }
    if (!boxes.faults.isEmpty())
        state.SkipWithError(qPrintable(boxes.faults.join(u'\n')));
}
BENCHMARK(longEntry)
    ->Name("formulas window/an entry of MB: 0 load into the window, 1 first show")
    ->ArgsProduct({{0, 1}, {10, 40}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

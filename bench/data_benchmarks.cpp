// Benchmarks of the data layer: formula files, ratings, ranking, the report and the save.
#include "bench/bench_files.h"
#include "bench/slot_generator.h"
#include "core/app_folder.h"

#include "core/formula_set.h"
#include "core/record_view.h"
#include "core/slot_file.h"
#include "core/text_file.h"
#include "core/vocabulary.h"
#include "rating/rating.h"
#include "rating/character_plan.h"
#include "rating/report.h"
#include "core/worn_set.h"
#include "rating/slot_list.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

using namespace mv;

const CharacterClass& warrior() { return *vocabulary::classByName(u"Warrior"); }
const Race& human() { return *vocabulary::raceByName(u"Human"); }

// A value the benchmark needs, or the end of the run with the reason.
template <typename T>
T need(Result<T> result, benchmark::State& state)
{
    if (!result) {
        state.SkipWithError(qPrintable(result.error().message()));
        std::exit(1);
    }
    return std::move(result).value();
}

void readFormulas(benchmark::State& state)
{
    const QString path = standardFormulaPath(bench::dataFolder(10));
    for (auto _ : state)
        benchmark::DoNotOptimize(readFormulaFile(path, builtInFormulas()));
}
BENCHMARK(readFormulas)->Name("formula file/load")->Unit(benchmark::kMicrosecond);

// The same, with 100 MB after the 235th line: they are never read, so the time stays that of the load.
void readFormulasWithLongTail(benchmark::State& state)
{
    const QString path = bench::formulaFileWithLongTail(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(need(readFormulaFile(path, builtInFormulas()), state));
}
BENCHMARK(readFormulasWithLongTail)->Name("formula file/load, bytes after its 235th line")->Arg(100'000'000)
    ->Unit(benchmark::kMicrosecond);

// Reading a slot file of one line against one of as many bytes in short lines: the time follows the
// file's size, not the length of its lines.
void readOneLine(benchmark::State& state)
{
    const QString path = bench::oneLineFile(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(need(readTextFile(path), state).count());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(readOneLine)->Name("reading/one line of")->Arg(100'000'000)->Unit(benchmark::kMillisecond);

void readShortLines(benchmark::State& state)
{
    const QString path = bench::shortLinesFile(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(need(readTextFile(path), state).count());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(readShortLines)->Name("reading/short lines of")->Arg(100'000'000)->Unit(benchmark::kMillisecond);

void rateOneRecord(benchmark::State& state)
{
    // A record with stats, a weight, an effect and flags, as most items have.
    const QString record = u"Ring of Might of Zarwen; STR=5; STA=3; AGI=-1; Wgt=12.5; AC=2; HP=25; "
                                          "SvF=4; Effect=Haste, 2; Magic; No Drop; Classes=WAR, MAG,, WIZ; "
                                          "Race=All; "_s;
    const ClassFormulas formulas = ClassFormulas::read(builtInFormulas(), warrior().number);
    for (auto _ : state) {
        const RecordView view(record);
        benchmark::DoNotOptimize(view.usableBy(warrior()));
        benchmark::DoNotOptimize(rateRecord(view, formulas, true));
    }
}
BENCHMARK(rateOneRecord)->Name("rating/one record")->Unit(benchmark::kNanosecond);

// Read, rate and sort a slot file, as Load Slot items does before it fills the list.
void rankSlotOfSize(benchmark::State& state)
{
    const QString path = bench::slotFile(state.range(0));
    for (auto _ : state) {
        const RankedSlot ranked = need(rankSlotFile(path, warrior(), builtInFormulas(), true), state);
        benchmark::DoNotOptimize(ranked.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(rankSlotOfSize)->Name("ranking/records")->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The report with every line taken, over 15 files of the given size.
void reportOverFolder(benchmark::State& state)
{
    const QString itemFolder = itemDataFolder(bench::dataFolder(state.range(0)));
    for (auto _ : state) {
        const Report report = need(buildReport(itemFolder, warrior(), human(), 0, builtInFormulas()), state);
        benchmark::DoNotOptimize(report.lines.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * FileSlotCount);
}
BENCHMARK(reportOverFolder)->Name("report/15 files of")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same with every place of the Warrior's worn set taken, as the window builds it.
void reportWithWornSet(benchmark::State& state)
{
    const QString folder = bench::dataFolder(state.range(0));
    const WornSet worn = need(readWornSet(wornSetPath(folder, warrior())), state);
    for (auto _ : state) {
        const Report report =
            need(buildReport(itemDataFolder(folder), warrior(), human(), 0, builtInFormulas(), &worn), state);
        benchmark::DoNotOptimize(report.lines.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * FileSlotCount);
}
BENCHMARK(reportWithWornSet)->Name("report/15 files, full worn set, of")->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Saving an edited item: merge it into a 100,000-line slot file and replace the file atomically.
void saveIntoSlotFile(benchmark::State& state)
{
    const QString source = bench::slotFile(state.range(0));
    const QString path = source + u".save"_s;
    QFile::remove(path);
    if (!QFile::copy(source, path))
        state.SkipWithError("the slot file cannot be copied");

    const QStringList records = bench::generateRecords(state.range(0) / 2 + 1, bench::GeneratorOptions{});
    const QString stored = records.back();
    const QString itemName = recordName(stored).toString();
    const QString edited = itemName + u"; STR=9; Wgt=1.0; Magic; Classes=All; Race=All; "_s;
    for (auto _ : state) {
        const MergeOutcome outcome = need(mergeRecordIntoFile(path, edited, itemName, [] { return true; }), state);
        benchmark::DoNotOptimize(outcome);
    }
    QFile::remove(path);
}
BENCHMARK(saveIntoSlotFile)->Name("save/one item into a file of")->Arg(100000)->Unit(benchmark::kMillisecond);

// A slot's plan where the later half of the file is one name whose later lines rate ever higher: every
// one of them is passed over for the name's first line.
void planSlotOfOneLateName(benchmark::State& state)
{
    const qsizetype half = state.range(0) / 2;
    QByteArray bytes;
    for (qsizetype line = 0; line < half; ++line)
        bytes += "Filler " + QByteArray::number(line) + "; Classes=All; Race=All; \r\n";
    for (qsizetype line = 0; line < half; ++line)
        bytes += "Late; STR=" + QByteArray::number(line % 1000 + 1) + "; Classes=All; Race=All; \r\n";
    const TextLines file = need(TextLines::fromBytes(bytes), state);
    const PlanRequest request{warrior(), std::nullopt, true, builtInFormulas()};
    for (auto _ : state) {
        const QList<PlannedPlace> places = planSlot(1, {}, file, request);
        benchmark::DoNotOptimize(places.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(planSlotOfOneLateName)->Name("plan/a slot whose later half is one name, lines")->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

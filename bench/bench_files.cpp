#include "bench/bench_files.h"

#include "bench/slot_generator.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace mv::bench {
namespace {

QTemporaryDir& workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Benchmarks cannot go on without their files.
void check(const Status& written)
{
    if (written) {
        std::fprintf(stderr, "mvcalc-bench: %s\n", qPrintable(written->message()));
        std::exit(1);
    }
}

// Each file is made the first time it is asked for.
template <typename Write>
QString madeOnce(const QString& name, Write write)
{
    static QHash<QString, QString> made;
    if (const auto found = made.constFind(name); found != made.cend())
        return *found;
    const QString path = QDir(workFolder().path()).filePath(name);
    check(write(path));
    made.insert(name, path);
    return path;
}

} // namespace

QString slotFile(qsizetype count)
{
    return madeOnce(u"slot-%1.txt"_s.arg(count),
                    [count](const QString& path) { return writeSlotFile(path, count, GeneratorOptions{}); });
}

QString dataFolder(qsizetype countPerSlot)
{
    return madeOnce(u"data-%1"_s.arg(countPerSlot), [countPerSlot](const QString& path) {
        return writeDataFolder(path, countPerSlot, GeneratorOptions{});
    });
}

} // namespace mv::bench

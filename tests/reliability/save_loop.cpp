// Saves into one file again and again, so that the crash-safety test can kill it at any moment.
// usage: save_loop slot|formula|items|previous PATH FIRST [COUNT]
// Writes the versions FIRST, FIRST + 1, .. (COUNT of them, or until killed) and prints "begin k" before and
// "done k" after each save, flushed at once, so that the test knows where the kill landed. "items" saves
// a new item for each k instead, agreeing to the new-item question, as two calculators saving at once do;
// "previous" does so as the previous version did, under the toolkit's lock file on "<file>.lock".
#include "core/file_lock.h"
#include "core/formula_set.h"
#include "core/slot_file.h"
#include "save_versions.h"

#include <QLockFile>
#include <QString>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// The previous version's save of a new item: the toolkit's lock file around the read and the rewrite.
mv::FileErrorIfAny saveAsPreviousVersion(const QString& path, qint64 number)
{
    QLockFile lock(mv::lockPathFor(path));
    if (!lock.tryLock(5000))
        return mv::FileError::of(path, u"the previous version's lock is held"_s);
    const mv::Result<mv::TextLines> read = mv::readTextFile(path);
    if (!read)
        return read.error();
    const mv::MergedLines merged =
        mv::mergeRecord(read.value(), saveversions::newItem(number), saveversions::newItemName(number), true);
    return mv::writeTextFile(path, merged.lines, read.value().encoding());
}

mv::FileErrorIfAny save(const QByteArray& kind, const QString& path, qint64 version)
{
    if (kind == "previous")
        return saveAsPreviousVersion(path, version);
    if (kind == "formula")
        return mv::writeFormulaFile(path, saveversions::formulas(version));
    const bool newItem = kind == "items";
    const QString record = newItem ? saveversions::newItem(version) : saveversions::record(version);
    const QString name = newItem ? saveversions::newItemName(version) : saveversions::ItemName;
    const mv::Result<mv::MergeOutcome> merged = mv::mergeRecordIntoFile(path, record, name, [] { return true; });
    return merged ? mv::FileErrorIfAny() : mv::FileErrorIfAny(merged.error());
}

void say(const char* what, qint64 version)
{
    std::printf("%s %lld\n", what, static_cast<long long>(version));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: save_loop slot|formula|items|previous PATH FIRST [COUNT]\n");
        return 2;
    }
    const QByteArray kind(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const qint64 first = std::atoll(argv[3]);
    const qint64 count = argc > 4 ? std::atoll(argv[4]) : -1;

    std::printf("ready\n");
    std::fflush(stdout);
    for (qint64 version = first; count < 0 || version < first + count; ++version) {
        say("begin", version);
        if (const mv::FileErrorIfAny failed = save(kind, path, version)) {
            std::fprintf(stderr, "%s\n", qPrintable(failed->message()));
            return 1;
        }
        say("done", version);
        // Saves of new items come from clicks, never back to back: the other program gets its turn.
        if (kind == "items" || kind == "previous")
            QThread::msleep(2);
    }
    return 0;
}

/*
 * Makes the benchmarks' input files on demand in one temporary folder and hands out their paths.
 * Each public function puts its size into a file name and passes madeOnce a lambda that writes the
 * content, so a repeated request returns the first path without writing again. A write that fails
 * ends the whole run.
 */
#include "bench/bench_files.h"

#include "bench/slot_generator.h"
#include "core/app_folder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace mv::bench {
namespace {

QTemporaryDir& workFolder()
{
    // Made at the first call and removed at normal exit, which includes the std::exit in check.
    static QTemporaryDir folder;
    return folder;
}

// Benchmarks cannot go on without their files.
void check(const FileErrorIfAny& written)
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
    // Each lambda type gets its own table, so names must differ between callers as well as between
    // sizes.
    static QHash<QString, QString> made;
    if (const auto found = made.constFind(name); found != made.cend())
        return *found;
    const QString path = QDir(workFolder().path()).filePath(name);
    // Recorded only after the write has succeeded; the path may also be a folder, as for
    // dataFolder.
    check(write(path));
    made.insert(name, path);
    return path;
}

// Bytes as they are, for files no writer of the program would make.
FileErrorIfAny writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return FileError::of(path, file.errorString());
    return std::nullopt;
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

QString oneLineFile(qsizetype bytes)
{
    return madeOnce(u"one-line-%1.txt"_s.arg(bytes), [bytes](const QString& path) {
        // The head is 41 characters, so a request for 100 bytes adds 59 x's; Latin-1 keeps one
        // byte per character.
        const QString head = u"Long Band; STR=1; Classes=All; Race=All; "_s;
        return writeBytes(path, (head + QString(bytes - head.size(), u'x')).toLatin1());
    });
}

QString shortLinesFile(qsizetype bytes)
{
    return madeOnce(u"short-lines-%1.txt"_s.arg(bytes), [bytes](const QString& path) {
        QByteArray text;
        // The last record may overshoot; at 39 bytes plus its digits it fits the spare 64, so the
        // buffer never grows.
        text.reserve(bytes + 64);
        for (qsizetype number = 0; text.size() < bytes; ++number)
            text += "Band " + QByteArray::number(number) + "; STR=1; Classes=All; Race=All; \r\n";
        // Cuts the last record where the size falls: for 100 bytes, three 40-byte records lose
        // their final 20.
        text.truncate(bytes);
        return writeBytes(path, text);
    });
}

QString formulaFileWithLongTail(qsizetype bytes)
{
    return madeOnce(u"tail-%1.for"_s.arg(bytes), [bytes](const QString& path) {
        const QString standard = standardFormulaPath(dataFolder(10));
        QFile file(standard);
        // Named in full so that both returns give the lambda one type.
        if (!file.open(QIODevice::ReadOnly))
            return FileErrorIfAny(FileError::of(standard, file.errorString()));
        return writeBytes(path, file.readAll() + QByteArray(bytes, 'x'));
    });
}

} // namespace mv::bench

#include "cli/check_command.h"

#include "cli/commands.h"
#include "cli/output.h"
#include "core/app_folder.h"
#include "core/record_check.h"
#include "core/text_file.h"
#include "rating/report.h"

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

QString counted(qsizetype count, const QString& one, const QString& many)
{
    return u"%1 %2"_s.arg(QString::number(count), count == 1 ? one : many);
}

} // namespace

int checkSlotFiles(const Arguments& arguments, const QString& appFolder, QIODevice& out, QIODevice& err)
{
    QStringList paths;
    if (arguments.slot || !arguments.slotFile.isEmpty()) {
        paths << chosenSlotFile(arguments, appFolder);
    } else {
        // The files the report walks.
        const QString folder = itemDataFolder(appFolder);
        const Result<QStringList> names = reportFiles(folder);
        if (!names) {
            writeError(err, names.error().message());
            return ExitFileError;
        }
        for (const QString& name : names.value())
            paths << folder + u'/' + name;
    }

    qsizetype findings = 0;
    qsizetype records = 0;
    qsizetype unreadable = 0;
    for (const QString& path : paths) {
        const Result<TextLines> file = readTextFile(path);
        if (!file) {
            writeError(err, file.error().message());
            ++unreadable;
            continue;
        }
        for (qsizetype index = 0; index < file.value().count(); ++index) {
            const QStringView line = file.value().line(index);
            // An empty line is no record: a rewrite drops it.
            if (line.isEmpty())
                continue;
            ++records;
            for (const RecordFinding& finding : checkRecord(line)) {
                writeLine(out, u"%1:%2: %3: %4"_s.arg(path, QString::number(index + 1), finding.piece, finding.reason),
                          Encoding::Utf8);
                ++findings;
            }
        }
    }

    QString summary = u"%1 in %2 of %3"_s.arg(findings == 0 ? u"no findings"_s : counted(findings, u"finding"_s, u"findings"_s),
                                                counted(records, u"record"_s, u"records"_s),
                                                counted(paths.size(), u"file"_s, u"files"_s));
    if (unreadable > 0)
        summary += u"; %1 not be read"_s.arg(counted(unreadable, u"file could"_s, u"files could"_s));
    writeLine(out, summary, Encoding::Utf8);
    return findings == 0 && unreadable == 0 ? ExitOk : ExitFileError;
}

} // namespace mv::cli

/*
 * Prints a slot's items ranked under the formulas in use, each beside its standing under a
 * reference set. rankVersus reads the slot file, has compareSets rank it under both sets, and
 * writes the records in the comparison's index order, as text or as one JSON object per line. A
 * slot file that cannot be read ends the command before anything goes to out.
 */
#include "cli/versus_command.h"

#include "cli/commands.h"
#include "cli/output.h"

#include "core/record_view.h"
#include "rating/set_comparison.h"
#include "rating/slot_list.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

// "\t(A: #<rank under A> <rating under A>, move <+N|-N|0>)"
QString referenceSuffix(const ComparedRecord& record)
{
    return u"\t(A: #%1 %2, move %3)"_s.arg(QString::number(record.rankA), QString::number(record.ratingA),
                                             signedMove(record.move()));
}

QByteArray recordJson(const SetComparison& comparison, qsizetype index)
{
    const ComparedRecord& record = comparison.record(index);
    const QString text = comparison.recordText(index).toString();
    const QJsonObject object{{u"item"_s, recordName(text).toString()},
                             {u"line"_s, double(record.line + 1)},
                             {u"rankA"_s, double(record.rankA)},
                             {u"rankB"_s, double(record.rankB)},
                             {u"ratingA"_s, record.ratingA},
                             {u"ratingB"_s, record.ratingB},
                             {u"difference"_s, record.difference()},
                             {u"move"_s, double(record.move())}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

int rankVersus(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas,
               const FormulaTexts& reference, QIODevice& out, QIODevice& err)
{
    Result<TextLines> file = readTextFile(chosenSlotFile(arguments, appFolder));
    if (!file) {
        writeError(err, file.error().message());
        return ExitFileError;
    }
    // The reference goes in as A and the formulas as B; both have one type, so a swap would
    // compile and exchange the two columns. The file moves into the comparison, which is asked for
    // its encoding below.
    const SetComparison comparison = compareSets(std::move(file).value(), *arguments.characterClass, reference,
                                                 formulas, arguments.withEffectBonus);
    LineWriter writer(out);
    for (qsizetype index = 0; index < comparison.count(); ++index) {
        const ComparedRecord& record = comparison.record(index);
        if (arguments.json) {
            // line() would double the backslashes of JSON's own escapes.
            writer.formatLine(recordJson(comparison, index));
            continue;
        }
        writer.line(RankedLineStart(record.ratingB, record.overweightB).text(), comparison.recordText(index),
                    referenceSuffix(record), comparison.file().encoding());
    }
    return ExitOk;
}

} // namespace mv::cli

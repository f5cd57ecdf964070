/*
 * Shows how the rating of chosen records comes about. explainRecords reads the slot file, picks
 * one line by its number or the lines that hold a named item, and gathers the breakdown, the
 * usability and the check's findings of each in an Explained. asJson or asText then turns that
 * into output, so both forms draw on the same data.
 */
#include "cli/explain_command.h"

#include "cli/commands.h"
#include "cli/output.h"
#include "core/item_lookup.h"
#include "core/record_check.h"
#include "core/record_view.h"
#include "core/text_file.h"
#include "rating/rating_breakdown.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv::cli {
namespace {

// One explained line of a file.
struct Explained {
    int lineNumber;
    QString record;
    // Whether the chosen class may use the item. It does not stop the breakdown: an unusable
    // record is explained in full and the text form adds a note.
    bool usable;
    RatingBreakdown breakdown;
    QList<RecordFinding> findings;
};

QByteArray asJson(const QString& path, const Explained& line)
{
    QJsonArray terms;
    for (const RatingTerm& term : line.breakdown.terms)
        terms.append(termJson(term));
    QJsonArray findings;
    for (const RecordFinding& finding : line.findings)
        findings.append(findingJson(finding));
    // QJsonObject keeps its keys sorted, so the printed order is that of the names and not the
    // order here.
    const QJsonObject object{
        {u"file"_s, path},
        {u"line"_s, line.lineNumber},
        {u"record"_s, line.record},
        {u"class"_s, line.breakdown.className},
        {u"effectBonus"_s, line.breakdown.variant == RatingBreakdown::Variant::WithEffectBonus},
        {u"usable"_s, line.usable},
        {u"terms"_s, terms},
        {u"total"_s, line.breakdown.total},
        {u"overweight"_s, line.breakdown.overweight},
        {u"findings"_s, findings},
    };
    // Compact leaves out line breaks, which keeps the object on one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The terms in three columns: what, how, and the amount right-aligned under the total.
QStringList asText(const QString& path, const Explained& line)
{
    const RatingBreakdown& breakdown = line.breakdown;
    const QString total = u"Total"_s;
    // The widths start from the total row, so it lines up even when there are no terms. If the
    // total has three characters and no amount is wider, an amount of two gets one space in front.
    qsizetype subjectWidth = total.size();
    qsizetype arithmeticWidth = 0;
    qsizetype amountWidth = breakdown.result().size();
    for (const RatingTerm& term : breakdown.terms) {
        subjectWidth = std::max(subjectWidth, term.subject.size());
        arithmeticWidth = std::max(arithmeticWidth, term.arithmetic.size());
        amountWidth = std::max(amountWidth, signedAmount(term.amount).size());
    }
    const auto row = [&](const QString& subject, const QString& arithmetic, const QString& amount) {
        return u"  %1  %2  %3"_s.arg(subject.leftJustified(subjectWidth), arithmetic.leftJustified(arithmeticWidth),
                                     amount.rightJustified(amountWidth));
    };

    // One arg call fills all places in a single pass, so a "%2" inside the path or the record
    // stays as it is. Chained calls would replace it.
    QStringList lines{u"%1:%2: %3"_s.arg(path, QString::number(line.lineNumber), line.record), breakdownHeading(breakdown)};
    if (!line.usable)
        lines << u"  (%1 may not use it: the ranking leaves it out)"_s.arg(breakdown.className);
    for (const RatingTerm& term : breakdown.terms)
        lines << row(term.subject, term.arithmetic, signedAmount(term.amount));
    lines << row(total, QString(), breakdown.result()) + (breakdown.overweight ? u"  overweight"_s : QString());
    for (const RecordFinding& finding : line.findings)
        lines << u"  %1"_s.arg(findingText(finding));
    return lines;
}

} // namespace

int explainRecords(const Arguments& arguments, const QString& appFolder, const FormulaTexts& formulas,
                   QIODevice& out, QIODevice& err)
{
    const QString path = chosenSlotFile(arguments, appFolder);
    const Result<TextLines> file = readTextFile(path);
    if (!file) {
        writeError(err, file.error().message());
        return ExitFileError;
    }
    const TextLines& lines = file.value();

    // Indexes from 0, in file order. They are collected before anything is printed, so a choice
    // that fails prints no breakdown.
    QList<qsizetype> chosen;
    if (arguments.lineNumber > 0) {
        if (arguments.lineNumber > lines.count()) {
            writeError(err, u"%1 has no line %2 (it has %3)"_s.arg(path, QString::number(arguments.lineNumber),
                                                                  QString::number(lines.count())));
            return ExitFileError;
        }
        chosen << arguments.lineNumber - 1;
    } else {
        // As the save command finds an item: the record name, exactly.
        WideLine wide;
        for (qsizetype index = 0; index < lines.count(); ++index) {
            if (isLineOfItem(wide(lines.line(index)), arguments.itemName))
                chosen << index;
        }
        if (chosen.isEmpty()) {
            writeError(err, u"%1 holds no item named \"%2\""_s.arg(path, arguments.itemName));
            return ExitFileError;
        }
    }

    bool first = true;
    for (const qsizetype index : chosen) {
        const QString line = lines.line(index).toString();
        const RecordView record(line);
        const Explained explained{int(index + 1), line, record.usableBy(*arguments.characterClass),
                                  explainRecord(record, formulas, *arguments.characterClass, arguments.withEffectBonus),
                                  checkRecord(line)};
        // JSON does its own escaping and goes out as bytes. The blank line below is skipped, so
        // that each output line is an object.
        if (arguments.json) {
            writeFormatLine(out, asJson(path, explained));
            continue;
        }
        // A blank line stands between records only: three records get two.
        if (!first)
            writeLine(out, {}, Encoding::Utf8);
        first = false;
        for (const QString& text : asText(path, explained))
            writeLine(out, text, lines.encoding());   // a Latin-1 record as its bytes, as rank prints it
    }
    return ExitOk;
}

} // namespace mv::cli

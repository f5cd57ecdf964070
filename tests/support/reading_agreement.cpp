#include "tests/support/reading_agreement.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace testsupport {
namespace {

// The number a finding's words give after a phrase ("read as 2", "held at 32767"), if they name one.
std::optional<double> numberAfter(const QString& reason, const QString& phrase)
{
    const qsizetype at = reason.indexOf(phrase);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + phrase.size();
    qsizetype end = start;
    while (end < reason.size() && reason[end] != u',' && reason[end] != u':' && reason[end] != u';')
        ++end;
    bool ok = false;
    const double number = reason.sliced(start, end - start).toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

QString keyOf(const QJsonObject& finding)
{
    const QString piece = finding.value("piece").toString();
    const qsizetype equals = piece.indexOf(u'=');
    return equals < 0 ? QString() : piece.first(equals);
}

// The number the term of a finding's piece used, by the kind of piece.
std::optional<double> termNumber(const QJsonObject& term)
{
    const QString kind = term.value("kind").toString();
    const char* fact = kind == "stat" ? "number" : kind == "overweight" ? "weightRead" : kind == "effect" ? "rating" : nullptr;
    if (!fact)
        return std::nullopt;
    return term.value(QLatin1StringView(fact)).toDouble();
}

bool isBound(double number) { return number == 32767 || number == -32768; }

// Whether a stat's text, taken as far as it is a decimal number with blanks left out, rounds beyond
// 16 bits: worked out here by other means than the rules use.
bool beyondSixteenBits(QString text)
{
    static const QRegularExpression number(u"^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)"_s);
    const QRegularExpressionMatch match = number.match(text.remove(u' '));
    if (!match.hasMatch())
        return false;
    const double rounded = std::nearbyint(match.captured().toDouble());
    return rounded > 32767 || rounded < -32768;
}

// A finding that reads a number, against the term that read it.
QStringList findingAgainstTerm(const QJsonObject& finding, const QJsonObject& term)
{
    QStringList faults;
    const QString reason = finding.value("reason").toString();
    const double readAs = finding.value("readAs").toDouble();
    if (termNumber(term) != readAs)
        faults << u"readAs %1, the rating used %2"_s.arg(QString::number(readAs),
                                                         QString::number(termNumber(term).value_or(qQNaN())));
    if (term.value("kind").toString() == "stat") {
        const bool says = reason.contains(u"held at") || reason.contains(u"out of range");
        if (says != beyondSixteenBits(term.value("value").toString()))
            faults << (says ? u"held for a value within 16 bits"_s : u"a value beyond 16 bits not said to be held"_s);
    }
    if (term.value("kind").toString() == "effect") {
        const bool counted = term.value("counted").toBool();
        if (!finding.value("effectBonus").isBool() || finding.value("effectBonus").toBool() != counted)
            faults << u"effectBonus is not the rating's %1"_s.arg(counted ? "true" : "false");
    }
    return faults;
}

// What a finding's words claim, against its own numbers.
QStringList wordsAgainstNumbers(const QJsonObject& finding)
{
    QStringList faults;
    const QString reason = finding.value("reason").toString();
    const QJsonValue readAs = finding.value("readAs");
    const std::optional<double> held = numberAfter(reason, u"held at "_s);
    if (held && (!readAs.isDouble() || *held != readAs.toDouble() || !isBound(*held)))
        faults << u"\"held at\" names no bound the rating used"_s;
    if (reason.contains(u"out of range") && !(readAs.isDouble() && isBound(readAs.toDouble())))
        faults << u"\"out of range\" for a number within 16 bits"_s;
    const std::optional<double> read = numberAfter(reason, u"read as "_s);
    if (read && !held && readAs.isDouble() && *read != readAs.toDouble())
        faults << u"\"read as\" names another number than readAs"_s;
    if (reason.contains(u"no effect bonus") && finding.value("effectBonus").toBool())
        faults << u"\"no effect bonus\" where the bonus is added"_s;
    return faults;
}

// The key of the record's piece that a term reads: a stat's subject is its key; the weight and the
// effect are named by the formula entries they read, so their kind says it.
QString pieceKeyOf(const QJsonObject& term)
{
    const QString kind = term.value("kind").toString();
    if (kind == "overweight")
        return u"Wgt"_s;
    if (kind == "effect")
        return u"Effect"_s;
    return term.value("subject").toString();
}

// A finding that reads the piece of a term: one with a number, for the term's key.
const QJsonObject* readingFinding(const QList<QJsonObject>& findings, const QJsonObject& term)
{
    const QString key = pieceKeyOf(term);
    for (const QJsonObject& finding : findings) {
        if (finding.value("readAs").isDouble() && keyOf(finding).compare(key, Qt::CaseInsensitive) == 0)
            return &finding;
    }
    return nullptr;
}

// A piece without a finding looks like the number the rating used: a plain decimal text of it.
bool looksAsRead(const QString& text, double used, bool rounded)
{
    if (text.trimmed().isEmpty())
        return used == 0;
    bool ok = false;
    const double written = text.toDouble(&ok);
    return ok && (rounded ? std::nearbyint(written) : written) == used;
}

} // namespace

QString edgePiecesFile() { return QStringLiteral(MVCALC_SUPPORT_DATA "/edge_pieces.txt"); }

QStringList findingContradictions(const QJsonArray& findingArray, const QJsonArray& termArray)
{
    QList<QJsonObject> findings;
    for (const QJsonValue finding : findingArray)
        findings << finding.toObject();

    QStringList faults;
    const auto fault = [&faults](const QString& subject, const QString& what) { faults << subject + u": "_s + what; };
    for (const QJsonObject& finding : findings) {
        for (const QString& each : wordsAgainstNumbers(finding))
            fault(finding.value("piece").toString(), each);
    }
    for (const QJsonValue value : termArray) {
        const QJsonObject term = value.toObject();
        const QString kind = term.value("kind").toString();
        const QString subject = term.value("subject").toString();
        const QJsonObject* finding = readingFinding(findings, term);
        if (finding) {
            for (const QString& each : findingAgainstTerm(*finding, term))
                fault(subject, each);
            continue;
        }
        // No finding: then the piece is just the number the rating used, and an effect gets its bonus.
        if (kind == "stat" && !looksAsRead(term.value("value").toString(), term.value("number").toDouble(), true))
            fault(subject, u"\"%1\" is read as %2 without a finding"_s.arg(
                               term.value("value").toString(), QString::number(term.value("number").toDouble())));
        if (kind == "overweight" && !looksAsRead(term.value("weight").toString(), term.value("weightRead").toDouble(), false))
            fault(subject, u"the weight \"%1\" is read as %2 without a finding"_s.arg(
                               term.value("weight").toString(), QString::number(term.value("weightRead").toDouble())));
        if (kind == "effect" && !term.value("counted").toBool())
            fault(subject, u"no effect bonus without a finding"_s);
    }
    return faults;
}

} // namespace testsupport

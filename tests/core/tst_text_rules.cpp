/*
 * Checks the numeric key that stands in for the start of a text when names are sorted ignoring
 * letter case. A pair of texts goes through foldedStartKey and compareIgnoringCase: where the keys
 * differ, both must give the same order, and where they are equal, the decision is left to the
 * full comparison. A separate sweep over all code points checks the property of case folding that
 * the key is built on.
 */
#include "core/text_rules.h"

#include <QTest>

using namespace mv;
using namespace Qt::StringLiterals;

// The sort key of the ranking must never contradict the order of the texts it stands for.
class FoldedStartKeyTest : public QObject {
    Q_OBJECT

private slots:
    void agreesWithTextOrder_data();
    void agreesWithTextOrder();
    void foldingKeepsUnitsOnTheirSideOfTheCut();
};

void FoldedStartKeyTest::agreesWithTextOrder_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("keysDecide");

    // Built from char16_t values because a string literal cannot name a surrogate by its code
    // point.
    const QString loneHigh(QChar(char16_t(0xd800)));
    const QString loneLow(QChar(char16_t(0xdc00)));
    QTest::newRow("letter case") << "ring of Might" << "Ring of might" << false;
    QTest::newRow("differ in the first units") << "Amber" << "Zeal" << true;
    QTest::newRow("differ after the key") << "Ring of Might" << "Ring of Haste" << false;
    QTest::newRow("proper prefix") << "Rin" << "Ring" << true;
    // The keys are equal although one text is longer: a NUL counts the same as no character, so
    // only the full comparison can separate the two.
    QTest::newRow("prefix against a NUL") << "Ri" << u"Ri\u0000"_s << false;
    QTest::newRow("empty") << "" << "A" << true;
    QTest::newRow("folded beyond ASCII") << u"\u00C4rmel"_s << u"\u00E4rmfl"_s << true;
    QTest::newRow("long s folds to s") << u"\u017Ftr"_s << "STS" << true;
    QTest::newRow("Kelvin sign folds to k") << u"\u212Aey"_s << "kez" << true;
    QTest::newRow("beyond U+FFFF against a letter") << u"a\U0001D504"_s << "az" << true;
    QTest::newRow("beyond U+FFFF against U+FFFD") << u"a\U0001D504"_s << u"a\uFFFD"_s << false;
    // The z after U+FFFF does not count either: once a unit at or above the cut is met, what
    // follows no longer separates the keys.
    QTest::newRow("beyond U+FFFF against U+FFFF") << u"a\U0001D504"_s << u"a\uFFFFz"_s << false;
    QTest::newRow("lone surrogate against private use") << "a" + loneHigh << u"a\uE000"_s << false;
    QTest::newRow("lone surrogate against a letter") << "a" + loneLow << "ab" << true;
    QTest::newRow("two characters beyond U+FFFF") << u"\U00010400x"_s << u"\U00010428y"_s << false;
    QTest::newRow("fullwidth letters") << u"\uFF21b"_s << u"\uFF41a"_s << false;
}

void FoldedStartKeyTest::agreesWithTextOrder()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, keysDecide);
    const std::uint64_t leftKey = text::foldedStartKey(left);
    const std::uint64_t rightKey = text::foldedStartKey(right);
    QCOMPARE(leftKey != rightKey, keysDecide);
    if (keysDecide) {
        QCOMPARE(leftKey < rightKey, text::compareIgnoringCase(left, right) < 0);
        QCOMPARE(rightKey < leftKey, text::compareIgnoringCase(right, left) < 0);
    }
}

// The key relies on it: a character below U+D800 folds to one below it, any other to one above.
void FoldedStartKeyTest::foldingKeepsUnitsOnTheirSideOfTheCut()
{
    for (char32_t c = 0; c <= 0x10ffff; ++c) {
        const char32_t folded = QChar::toCaseFolded(c);
        // The second condition also keeps one-unit characters one unit long and surrogate pairs
        // two.
        if ((c < 0xd800) != (folded < 0xd800) || (c < 0x10000) != (folded < 0x10000))
            QFAIL(qPrintable(u"U+%1 folds to U+%2"_s.arg(QString::number(uint(c), 16), QString::number(uint(folded), 16))));
    }
}

QTEST_APPLESS_MAIN(FoldedStartKeyTest)
#include "tst_text_rules.moc"

/*
 * Pins down how text becomes a number and how a number is narrowed to 16 bits, to single precision
 * or to seven significant digits. The lenient reader takes what it can from the start of a text
 * and falls back to 0, while the strict one refuses a text that is not a number as a whole. The
 * narrowing checks cover ties, the ends of the range and infinities. Doubles are compared as
 * 17-digit text, since QCOMPARE on doubles lets small differences pass.
 */
#include "core/numbers.h"

#include <QRandomGenerator>
#include <QTest>

#include <charconv>
#include <cmath>
#include <limits>

using namespace mv;

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Every digit of a double, so that "nearly equal" never passes for equal.
QString exact(double value) { return QString::number(value, 'g', 17); }

// Builds runs such as 400 nines, far more digits than a double or a 64-bit integer can hold.
QString digits(int count, char digit) { return QString(count, QChar::fromLatin1(digit)); }

} // namespace

class NumbersTest : public QObject {
    Q_OBJECT

private slots:
    void readLenient_data();
    void readLenient();
    void readingIsNearestDouble();
    void readStrict_data();
    void readStrict();
    void toInt16_data();
    void toInt16();
    void clampInt16_data();
    void clampInt16();
    void toSingle_data();
    void toSingle();
    void toSevenDigits_data();
    void toSevenDigits();
};

// Blanks are skipped wherever they stand, one sign may lead, one point may follow, and the first
// other character ends the number. What was read up to there counts, and 0 stands for no digits at
// all.
void NumbersTest::readLenient_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("explicit plus") << "+20" << 20.0;
    QTest::newRow("plain") << "20" << 20.0;
    QTest::newRow("leading blank") << " 20" << 20.0;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("value with its semicolon") << "12;" << 12.0;
    // The blank after 0012 is skipped and the asterisk ends the number, so a rating can be read
    // straight from the start of a ranked line.
    QTest::newRow("padded rating with marker") << "0012 * --- Ring; " << 12.0;
    QTest::newRow("word") << "All" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("only blanks") << "   " << 0.0;
    QTest::newRow("no integer digits") << ".5" << 0.5;
    QTest::newRow("no fraction digits") << "5." << 5.0;
    // The "e" ends the number like any other letter, leaving 1 and not 1000.
    QTest::newRow("no exponent") << "1e3" << 1.0;
    QTest::newRow("two signs") << "+-5" << 0.0;
    QTest::newRow("sign alone") << "+" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("blank after the sign") << "- 3" << -3.0;
    // The blank does not separate two numbers: 1 and 2 join to 12. The strict reader refuses such
    // a text.
    QTest::newRow("blank between digits") << "1 2" << 12.0;
    QTest::newRow("blanks around the point") << " 1 . 5 " << 1.5;
    QTest::newRow("second point ends the number") << "1.2.3" << 1.2;
    QTest::newRow("comma ends the number") << "1,5" << 1.0;
    QTest::newRow("tab is not a blank") << "\t5" << 0.0;
    QTest::newRow("no hex") << "0x1A" << 0.0;
    // U+0663 is the Arabic-Indic digit three; only the ASCII digits count, so the number ends
    // before it begins.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0663") << 0.0;
    QTest::newRow("leading zeros") << "0007" << 7.0;
    QTest::newRow("nearest double of a long fraction") << "0.1000000000000000055511151231257827" << 0.1;
    QTest::newRow("nearest double of a long integer") << "123456789012345678901234567890"
                                                       << 123456789012345678901234567890.0;
    // The text is 2^53 + 1, midway between the doubles 2^53 and 2^53 + 2; the tie goes to the one
    // with the even last bit, 2^53.
    QTest::newRow("halfway between doubles goes to even") << "9007199254740993" << 9007199254740992.0;
    // Nearly 10^400 lies beyond the largest double, about 1.8 * 10^308, and must become infinity
    // instead of failing or wrapping.
    QTest::newRow("hundreds of digits saturate") << digits(400, '9') << Infinity;
    QTest::newRow("hundreds of digits, negative") << "-" + digits(400, '9') << -Infinity;
    QTest::newRow("hundreds of fraction digits") << "0." + digits(400, '9') << 1.0;
    // 10^-401 is far below the smallest double above zero, about 4.9 * 10^-324, so it reads as 0.
    QTest::newRow("vanishing fraction") << "0." + digits(400, '0') + "1" << 0.0;
    QTest::newRow("fifteen digits") << "-98765.4321098765" << -98765.4321098765;
    // Taken as an integer the digits are 9876543210987654, which is above 2^53 = 9007199254740992,
    // so they no longer fit a double exactly. The fifteen digits of the row above always do, which
    // makes this the border between two ways of reading.
    QTest::newRow("sixteen digits") << "9876543210.987654" << 9876543210.987654;
    QTest::newRow("fifteen fraction digits") << ".123456789012345" << 0.123456789012345;
    // Sixteen zeros precede the point, yet only 2 and 5 are significant; a digit count must not
    // let the zeros use up its room.
    QTest::newRow("leading zeros beyond fifteen digits") << "0000000000000000.25" << 0.25;
}

void NumbersTest::readLenient()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(exact(numbers::readLenient(text)), exact(expected));
}

void NumbersTest::readingIsNearestDouble()
{
    // Numbers of up to 18 digits with the point anywhere, as the stats and weights of records are
    // written and longer: each reads as the nearest double, which from_chars finds.
    QRandomGenerator random(20261220);
    // The generator has a fixed seed, so a failing text comes up again in the next run.
    for (int round = 0; round < 20000; ++round) {
        const int length = 1 + int(random.bounded(18));
        QByteArray text;
        for (int at = 0; at < length; ++at)
            text.append(char('0' + random.bounded(10)));
        // bounded() excludes its argument, so with length + 1 the point can stand anywhere from
        // before the first digit to after the last.
        text.insert(int(random.bounded(length + 1)), '.');
        double expected = 0;
        // The zero in front leaves the value as it is and gives from_chars an integer digit even
        // where the point comes first.
        const QByteArray exactText = "0" + text;
        std::from_chars(exactText.begin(), exactText.end(), expected);
        QCOMPARE(exact(numbers::readLenient(QString::fromLatin1(text))), exact(expected));
    }
}

// Only blanks around the number are allowed; inside it, or between sign and digits, they make the
// text no number. The expected value of a refused row is a placeholder that is not compared.
void NumbersTest::readStrict_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << "10" << true << 10.0;
    QTest::newRow("surrounding blanks") << "  -3  " << true << -3.0;
    QTest::newRow("plus sign") << "+20" << true << 20.0;
    QTest::newRow("decimal") << "10.1" << true << 10.1;
    QTest::newRow("no fraction digits") << "5." << true << 5.0;
    QTest::newRow("no integer digits") << ".5" << true << 0.5;
    QTest::newRow("negative fraction") << "-.5" << true << -0.5;
    // Too large is still a number: the text is accepted and its value is infinity.
    QTest::newRow("hundreds of digits") << digits(400, '9') << true << Infinity;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("only blanks") << "   " << false << 0.0;
    QTest::newRow("sign alone") << "+" << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("blank after the sign") << "+ 5" << false << 0.0;
    QTest::newRow("blank inside") << "5 0" << false << 0.0;
    QTest::newRow("exponent") << "1e1" << false << 0.0;
    QTest::newRow("trailing semicolon") << "5;" << false << 0.0;
    QTest::newRow("tab around") << "\t5" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("two signs") << "--5" << false << 0.0;
    QTest::newRow("word") << "ten" << false << 0.0;
}

void NumbersTest::readStrict()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, expected);
    // The optional tells "no number" apart from a number that is 0, which the lenient reader
    // cannot do.
    const std::optional<double> read = numbers::readStrict(text);
    QCOMPARE(read.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(exact(*read), exact(expected));
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; results outside -32768 to 32767
// stop at the nearer end.
void NumbersTest::toInt16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("2.5 to even") << 2.5 << 2;
    QTest::newRow("3.5 to even") << 3.5 << 4;
    QTest::newRow("0.5 to even") << 0.5 << 0;
    QTest::newRow("-2.5 to even") << -2.5 << -2;
    QTest::newRow("-3.5 to even") << -3.5 << -4;
    QTest::newRow("-0.5 to even") << -0.5 << 0;
    QTest::newRow("1.5 to even") << 1.5 << 2;
    QTest::newRow("32766.5 to even") << 32766.5 << 32766;
    QTest::newRow("-32767.5 to even") << -32767.5 << -32768;
    // This is 2^52 - 0.5, about the largest size at which a double still has a half; it must be
    // limited before it is narrowed.
    QTest::newRow("below a half of a large number") << 4503599627370495.5 << 32767;
    // Doubles between 2 and 4 lie about 4.4e-16 apart, so this row and the next use the direct
    // neighbours of 2.5, which are no ties and go to 2 and 3.
    QTest::newRow("just below a half") << 2.4999999999999996 << 2;
    QTest::newRow("just above a half") << 2.5000000000000004 << 3;
    QTest::newRow("largest") << 32767.0 << 32767;
    // The tie between 32767 and 32768 goes to the even 32768, which is out of range, so the limit
    // applies after rounding.
    QTest::newRow("rounds above the largest") << 32767.5 << 32767;
    QTest::newRow("far above") << 1e9 << 32767;
    QTest::newRow("smallest") << -32768.0 << -32768;
    QTest::newRow("far below") << -1e9 << -32768;
    QTest::newRow("infinity") << Infinity << 32767;
    QTest::newRow("minus infinity") << -Infinity << -32768;
    // A value that is not a number has no nearer end, so it gets 0.
    QTest::newRow("not a number") << NaN << 0;
}

void NumbersTest::toInt16()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(numbers::toInt16(value), expected);
}

void NumbersTest::clampInt16_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("inside") << qint64(-12) << -12;
    // The product, 98301, is formed in 64 bits; the clamp sees the true value and not one that has
    // wrapped.
    QTest::newRow("product above") << qint64(32767) * 3 << 32767;
    QTest::newRow("sum below") << qint64(-32768) - 1 << -32768;
    // The low 16 bits of this value are all zero, so plain narrowing would give 0 in place of the
    // lower limit.
    QTest::newRow("64-bit extremes") << std::numeric_limits<qint64>::min() << -32768;
}

void NumbersTest::clampInt16()
{
    QFETCH(qint64, value);
    QFETCH(int, expected);
    QCOMPARE(numbers::clampInt16(value), expected);
}

void NumbersTest::toSingle_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    constexpr double largestFloat = std::numeric_limits<float>::max();
    // The expected value is the exact decimal form of the float nearest to 11.7; widening a float
    // to double adds no error, so the full digits can be compared.
    QTest::newRow("weight 11.7") << 11.7 << 11.69999980926513671875;
    QTest::newRow("weight 0.1") << 0.1 << 0.100000001490116119384765625;
    // From 2^24 = 16777216 on, floats are 2 apart. 2^24 + 1 is a tie and goes to the even
    // 16777216; the next row lies just above the tie and goes up.
    QTest::newRow("tie to even") << 16777217.0 << 16777216.0;
    QTest::newRow("above a tie") << 16777217.000000002 << 16777218.0;
    // The largest float is 0x1.fffffep127 and the overflow border is 0x1.ffffffp127. This value is
    // below the border and rounds down; the border itself, in the next row, becomes infinity.
    QTest::newRow("beyond the largest, nearer to it") << 0x1.fffffefp127 << largestFloat;
    QTest::newRow("halfway to the next power of two") << 0x1.ffffffp127 << Infinity;
    QTest::newRow("far beyond") << 1e300 << Infinity;
    QTest::newRow("far beyond, negative") << -1e300 << -Infinity;
    QTest::newRow("infinity") << Infinity << Infinity;
}

void NumbersTest::toSingle()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(exact(double(numbers::toSingle(value))), exact(expected));
}

void NumbersTest::toSevenDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    // The float of 11.7 is 11.6999998..., and less 8.2 it gives 3.4999998..., whose nearest float
    // is 3.49999976.... Seven digits bring back the 3.5 that decimal arithmetic gives.
    const double overweight = double(numbers::toSingle(double(numbers::toSingle(11.7)) - 8.2));
    QTest::newRow("11.7 over 8.2 in single precision") << overweight << 3.5;
    QTest::newRow("already short") << 2.5 << 2.5;
    QTest::newRow("single 0.1") << 0.100000001490116119384765625 << 0.1;
    QTest::newRow("eighth digit rounds up") << 1234567.6 << 1234568.0;
    // Seven digits end at the units here: the odd 1234567 goes up to 1234568, and in the next row
    // the even 1234568 stays.
    QTest::newRow("exact half to even, up") << 1234567.5 << 1234568.0;
    QTest::newRow("exact half to even, down") << 1234568.5 << 1234568.0;
    // The eighth and ninth digits, 89, round 1234567 up to 1234568, and zeros fill their places:
    // 123456800.
    QTest::newRow("large") << 123456789.0 << 123456800.0;
    QTest::newRow("negative") << -3.4999997615814209 << -3.5;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("infinity") << Infinity << Infinity;
}

void NumbersTest::toSevenDigits()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(exact(numbers::toSevenDigits(value)), exact(expected));
}

QTEST_APPLESS_MAIN(NumbersTest)
#include "tst_numbers.moc"

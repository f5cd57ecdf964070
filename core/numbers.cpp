#include "core/numbers.h"

#include "core/text_rules.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace mv::numbers {
namespace {

// The digits of a number as they are taken. Up to 15 digits are an integer below 2^53, and so is ten
// to the power of the digits after the point: both are exact doubles, so one division gives the
// nearest double, as an exact reading does. Longer numbers are read by from_chars.
class Digits {
public:
    // Takes a digit, or the first "."; false for any other character, which ends the number.
    bool take(QChar c)
    {
        if (c >= u'0' && c <= u'9') {
            if (m_digitCount < ExactDigits)
                m_mantissa = m_mantissa * 10 + (c.unicode() - u'0');
            ++m_digitCount;
            m_fractionDigits += m_pointSeen ? 1 : 0;
        } else if (c == u'.' && !m_pointSeen) {
            m_pointSeen = true;
        } else {
            return false;
        }
        return true;
    }
    bool empty() const { return m_digitCount == 0; }

    // Exact to the nearest double; too many digits give infinity, too small a fraction gives 0.
    // `taken` is the text the digits were taken from.
    double value(bool negative, QStringView taken) const
    {
        double magnitude = 0;
        if (m_digitCount <= ExactDigits)
            magnitude = double(m_mantissa) / PowersOfTen[size_t(m_fractionDigits)];
        else
            magnitude = readLong(taken);
        return negative ? -magnitude : magnitude;
    }

private:
    static constexpr qsizetype ExactDigits = 15;
    static constexpr std::array<double, ExactDigits + 1> PowersOfTen{
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

    // The digits and the point of the text as ASCII, with a leading "0" so that ".5" and "5." parse.
    static double readLong(QStringView taken)
    {
        QVarLengthArray<char, 64> chars;
        chars.append('0');
        for (const QChar c : taken) {
            if ((c >= u'0' && c <= u'9') || c == u'.')
                chars.append(char(c.unicode()));
        }
        double magnitude = 0;
        const auto parsed = std::from_chars(chars.begin(), chars.end(), magnitude, std::chars_format::fixed);
        if (parsed.ec == std::errc::result_out_of_range) {
            const auto first = std::find_if(chars.begin(), chars.end(), [](char c) { return c != '0'; });
            const bool hasIntegerPart = first != chars.end() && *first != '.';
            magnitude = hasIntegerPart ? std::numeric_limits<double>::infinity() : 0.0;
        }
        return magnitude;
    }

    std::uint64_t m_mantissa = 0;
    qsizetype m_digitCount = 0;
    qsizetype m_fractionDigits = 0;
    bool m_pointSeen = false;
};

} // namespace

Reading read(QStringView text)
{
    Digits digits;
    bool negative = false;
    bool signAllowed = true;
    bool started = false;       // a character other than a blank was seen
    bool blankAfter = false;    // a blank followed it
    bool strict = true;
    qsizetype end = 0;
    for (; end < text.size(); ++end) {
        const QChar c = text[end];
        if (c == u' ') {
            blankAfter = started;
            continue;
        }
        // The lenient reading skips a blank inside the number, the strict one refuses it.
        if (blankAfter)
            strict = false;
        started = true;
        if (signAllowed && (c == u'+' || c == u'-')) {
            negative = c == u'-';
            signAllowed = false;
            continue;
        }
        signAllowed = false;
        if (!digits.take(c)) {
            strict = false;
            break;
        }
    }
    return {digits.value(negative, text.first(end)), strict && !digits.empty()};
}

double readLenient(QStringView text) { return read(text).lenient; }

std::optional<double> readStrict(QStringView text)
{
    const Reading reading = read(text);
    return reading.strict ? std::optional<double>(reading.lenient) : std::nullopt;
}

int toInt16(double value)
{
    if (std::isnan(value))
        return 0;
    // The bounds are whole numbers, so holding to them before rounding gives the same. Within them,
    // adding and taking away 1.5 * 2^52 rounds as nearbyint does, in the current rounding mode, and
    // costs no call.
    constexpr double Shift = 0x1.8p52;
    return int((std::clamp(value, double(Int16Min), double(Int16Max)) + Shift) - Shift);
}

int clampInt16(std::int64_t value) { return int(std::clamp<std::int64_t>(value, Int16Min, Int16Max)); }

float toSingle(double value)
{
    // Beyond the largest float the conversion is not defined by the language; round by hand there:
    // from the halfway point to the next power of two on, the nearest value is infinity.
    constexpr double largest = std::numeric_limits<float>::max();
    if (std::isfinite(value) && std::abs(value) > largest) {
        constexpr double halfway = 0x1.ffffffp127;
        return float(std::copysign(std::abs(value) >= halfway ? std::numeric_limits<double>::infinity() : largest,
                                   value));
    }
    return float(value);
}

double toSevenDigits(double value)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::scientific, 6);
    double rounded = value;
    std::from_chars(std::begin(text), written.ptr, rounded);
    return rounded;
}

QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QString shortest(float value)
{
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    return QString::fromLatin1(text, written.ptr - text);
}

} // namespace mv::numbers

#include "core/numbers.h"

#include "core/text_rules.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace mv::numbers {
namespace {

// The digits of a number as ASCII, always with a leading "0" so that ".5" and "5." parse.
class Digits {
public:
    Digits() { m_chars.append('0'); }
    // Takes a digit, or the first "."; false for any other character, which ends the number.
    bool take(QChar c)
    {
        if (c >= u'0' && c <= u'9') {
            m_chars.append(char(c.unicode()));
            ++m_digitCount;
        } else if (c == u'.' && !m_pointSeen) {
            m_chars.append('.');
            m_pointSeen = true;
        } else {
            return false;
        }
        return true;
    }
    bool empty() const { return m_digitCount == 0; }

    // Exact to the nearest double; too many digits give infinity, too small a fraction gives 0.
    double value(bool negative) const
    {
        double magnitude = 0;
        if (!empty()) {
            const auto parsed =
                std::from_chars(m_chars.begin(), m_chars.end(), magnitude, std::chars_format::fixed);
            if (parsed.ec == std::errc::result_out_of_range)
                magnitude = hasIntegerPart() ? std::numeric_limits<double>::infinity() : 0.0;
        }
        return negative ? -magnitude : magnitude;
    }

private:
    bool hasIntegerPart() const
    {
        const auto first = std::find_if(m_chars.begin(), m_chars.end(), [](char c) { return c != '0'; });
        return first != m_chars.end() && *first != '.';
    }

    QVarLengthArray<char, 64> m_chars;
    int m_digitCount = 0;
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
    for (const QChar c : text) {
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
    return {digits.value(negative), strict && !digits.empty()};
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
    return int(std::clamp(std::nearbyint(value), double(Int16Min), double(Int16Max)));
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

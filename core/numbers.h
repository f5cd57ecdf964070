#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The number rules every rating and formula file uses. A blank is the space character only.
namespace mv::numbers {

inline constexpr int Int16Min = -32768;
inline constexpr int Int16Max = 32767;

// Lenient reading: blanks skipped everywhere, then an optional sign, digits, an optional "." and digits,
// up to the first other character; no leading number reads 0. ".5" is 0.5, "5." is 5, "1e3" is 1.
// Hundreds of digits give an infinite value, which later rounding saturates.
double readLenient(QStringView text);

// Strict reading: the whole text apart from surrounding blanks is a sign-optional decimal number.
std::optional<double> readStrict(QStringView text);

// Both readings in one walk over the text: the lenient number, and whether the strict reading is the
// same number (it is whenever it is a number at all).
struct Reading {
    double lenient = 0;
    bool strict = false;
};
Reading read(QStringView text);

// Nearest integer, exact halves to the even neighbour, clamped to -32768..32767; NaN gives 0.
int toInt16(double value);

// Clamps a 64-bit sum or product to -32768..32767.
int clampInt16(std::int64_t value);

// Narrowing to IEEE binary32, to the nearest value.
float toSingle(double value);

// Rounds to seven significant decimal digits (the form in which a single precision value is shown).
double toSevenDigits(double value);

// A value in the fewest digits that read back as it: "2.5", "1e+20".
QString shortest(double value);
// A single precision value as it is shown: the fewest digits that give it back.
QString shortest(float value);

} // namespace mv::numbers

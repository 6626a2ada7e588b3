#pragma once
// Text forms of numbers that the store and the panels rely on.
#include <optional>
#include <string>
#include <string_view>

namespace ZorviGame {

// General format with 15 significant digits, "." as decimal point whatever the locale
// (2000 -> "2000", 0.1 -> "0.1", 1e20 -> "1e+20").
std::string DoubleToText(double v);
// The whole text as a double (surrounding blanks allowed); none when it is not a number.
std::optional<double> TextToDouble(std::string_view text);
// v rounded to `decimals` places (0..15) the way the platform's Round(value, digits) does it:
// v * 10^decimals rounded to the nearest integer, ties to even, divided back.
double RoundToEven(double v, int decimals);
// RoundToEven as text without trailing zeros: 12.345 at 2 places scales to the tie 1234.5 and
// gives "12.34"; 0.125 gives "0.12"; 1.5 at 0 places "2", 2.5 "2".
std::string RoundedText(double v, int decimals);

}  // namespace ZorviGame

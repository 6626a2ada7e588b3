#include "game/core/NumberText.h"

#include <array>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>

namespace ZorviGame {

std::string DoubleToText(double v) {
  if (v == 0) return "0";  // no "-0"
  // Rounded to 15 digits, the very largest doubles would become a text beyond the largest
  // double, which no longer reads back: those round toward zero instead.
  constexpr double kLargest15Digits = 1.79769313486231e308;
  if (v > kLargest15Digits && v <= std::numeric_limits<double>::max()) return "1.79769313486231e+308";
  if (v < -kLargest15Digits && v >= -std::numeric_limits<double>::max()) return "-1.79769313486231e+308";
  std::array<char, 64> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, 15);
  if (ec != std::errc()) return "0";
  return std::string(buf.data(), end);
}

std::optional<double> TextToDouble(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

double RoundToEven(double v, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  if (!std::isfinite(v)) return v;
  const double power = std::pow(10.0, decimals);
  const double scaled = v * power;
  if (!std::isfinite(scaled)) return v;
  // nearbyint follows the current rounding mode; the default is to nearest, ties to even.
  const int mode = std::fegetround();
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(scaled);
  if (mode != FE_TONEAREST) std::fesetround(mode);
  return r / power;
}

std::string RoundedText(double v, int decimals) { return DoubleToText(RoundToEven(v, decimals)); }

}  // namespace ZorviGame

/*
 * Converts between local wall-clock seconds and OLE day numbers, and measures elapsed time with
 * the results. The conversions pass through a linear day count that simply goes negative before
 * the epoch; LocalSecondsToOle and OleToLocalSeconds fold and unfold it. Differences are taken in
 * seconds, because subtracting two OLE values goes wrong before the epoch.
 */
#include "game/core/DateUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace ZorviGame::DateUtil {

namespace {
double RoundToMillis(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

// Days since 1899-12-30 for a proleptic Gregorian date (days-from-civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: y = -1 gives era -1 and
  // yoe 399, keeping yoe in 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Years start in March here, which puts the leap day last: 1 March gives 0, 1 January 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t unixDays = era * 146097 + static_cast<int64_t>(doe) - 719468;
  return unixDays + 25569;  // 1970-01-01 is OLE day 25569
}
}  // namespace

// OLE dates before the epoch count whole days backwards but the time of day forwards
// (-1.25 is 1899-12-29 06:00), so the linear day count and the OLE value differ there.
double LocalSecondsToOle(double localSeconds) {
  const double linearDays = (RoundToMillis(localSeconds) - kOleEpochUnixSeconds) / kSecondsPerDay;
  if (linearDays >= 0) return linearDays;
  // 1899-12-29 06:00 is -0.75 linear days: whole -1, frac 0.25, result -1.25.
  const double whole = std::floor(linearDays);
  const double frac = linearDays - whole;
  return frac == 0 ? whole : whole - frac;
}

double OleToLocalSeconds(double oleDate) {
  double linearDays = oleDate;
  if (oleDate < 0) {
    // The reverse fold: -1.25 splits into -1 and -0.25, giving -0.75 linear days.
    const double whole = std::trunc(oleDate);
    linearDays = whole - (oleDate - whole);
  }
  return RoundToMillis(linearDays * kSecondsPerDay + kOleEpochUnixSeconds);
}

double NowLocalSeconds() { return engine::Engine::Current().wallClock().NowLocal(); }

double NowOle() { return LocalSecondsToOle(NowLocalSeconds()); }

double SecondsBetween(double oleFrom, double oleTo) {
  return RoundToMillis(OleToLocalSeconds(oleTo) - OleToLocalSeconds(oleFrom));
}

int64_t WholeSecondsSince(double oleDate) {
  const double seconds = SecondsBetween(oleDate, NowOle());
  // std::clamp passes NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(seconds)) return 0;
  return static_cast<int64_t>(std::trunc(std::clamp(seconds, -kMaxElapsedSeconds, kMaxElapsedSeconds)));
}

double OleFromCivil(int year, int month, int day, int hour, int minute, double second) {
  const double days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
  const double localSeconds = (days - 25569) * kSecondsPerDay + hour * 3600.0 + minute * 60.0 + second;
  return LocalSecondsToOle(localSeconds);
}

}  // namespace ZorviGame::DateUtil

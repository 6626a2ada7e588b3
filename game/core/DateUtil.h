#pragma once
// Stored dates are the device's local wall-clock time as OLE Automation dates: days since
// 1899-12-30 00:00, the fraction being the time of day. All conversions live here.
#include <cstdint>

namespace ZorviGame::DateUtil {

inline constexpr double kSecondsPerDay = 86400.0;
// 1899-12-30 00:00 as seconds since the Unix epoch.
inline constexpr double kOleEpochUnixSeconds = -2209161600.0;

// Local wall-clock seconds (Unix seconds + the local offset) to an OLE date. Both conversions
// work to the millisecond, as the platform's date type does, so a date stored and read back
// measures whole seconds exactly.
double LocalSecondsToOle(double localSeconds);
double OleToLocalSeconds(double oleDate);

// The engine wall clock's current local time.
double NowLocalSeconds();
double NowOle();

// Seconds from oleFrom to oleTo (positive when oleTo is later), to the millisecond.
double SecondsBetween(double oleFrom, double oleTo);
// Whole seconds elapsed since oleDate, truncated toward zero (negative for a date ahead of now).
// Timers are 32-bit seconds: a date further away than kMaxElapsedSeconds counts as that far, so
// a damaged date cannot overflow the callers' arithmetic; something that is no date gives 0.
inline constexpr double kMaxElapsedSeconds = 1e9;  // about 31 years
int64_t WholeSecondsSince(double oleDate);

// A calendar date and time to an OLE date (no time zone involved: it is already local).
double OleFromCivil(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);

}  // namespace ZorviGame::DateUtil

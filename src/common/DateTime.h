#pragma once
// Date-time values: an instant as nanoseconds since 1970-01-01 UTC. They are
// shown in local time; equality is exact, so file times keep the precision
// the file system gives.
#include <cstdint>
#include <string>

namespace kvl {

using DateTime = int64_t;

DateTime DateTimeNow();
// Today's date at local midnight.
DateTime TodayMidnight();
DateTime DateTimeFromParts(int64_t seconds, int64_t nanoseconds);

// Formats in local time with the Delphi-style patterns the program uses:
// yyyy, mm, dd, hh, nn, ss, zzz (e.g. "yyyy-mm-dd hh:nn:ss", "yyyymmddhhnnss").
std::string FormatDateTime(const std::string& pattern, DateTime value);

// The system's short date and long time ("yyyy-mm-dd hh:nn:ss" here).
inline std::string DateTimeText(DateTime value) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", value); }

} // namespace kvl

#pragma once
// The stored times of the history's files: "yyyy-mm-dd hh:nn:ss" in scan
// logs, "yyyymmddhhnnss" in the removal index, the deleted bookmarks and the
// scan logs' names.
#include "common/DateTime.h"

#include <string>
#include <string_view>

namespace kvl {

// A 19-character "yyyy-mm-dd hh:nn:ss" as a local date-time to the second.
// Any other length, or a part that is not a number or out of range (years
// 1700 to 2200), gives the current local date and time. Thread-safe; repeated days cost no
// time-zone lookup.
DateTime ParseLogTime(std::string_view text);

// "yyyymmddhhnnss" re-punctuated as "yyyy-mm-dd hh:nn:ss" (the first 14
// characters; shorter text is padded with nothing).
std::string PunctuateStamp(std::string_view stamp);

// Whether text is exactly 14 decimal digits.
bool IsStamp(std::string_view text);

} // namespace kvl

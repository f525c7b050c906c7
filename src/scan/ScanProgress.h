#pragma once
// The texts of the scanning page's progress timer: elapsed time and the
// estimate of the remaining time, as hours:minutes:seconds.
#include "common/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kvl {

// A span as "hh:nn:ss" of its time of day: 24 hours and more wrap around;
// a negative span (the clock set back) reads "00:00:00".
std::string ClockText(DateTime span);

// "Elapsed time:" for a run started at start.
inline std::string ElapsedText(DateTime start, DateTime now) { return ClockText(now - start); }

// "Remaining time:" from the scan gauge: nothing (the label keeps its text)
// before the gauge has moved or when the estimate rounds to zero; the
// estimate is (maximum - position) / position x elapsed, in steps of a
// ten-thousandth of a day. Past its maximum the gauge has nothing left to
// estimate, so that reads "00:00:00".
std::optional<std::string> RemainingText(int64_t gaugeMaximum, int64_t gaugePosition, DateTime elapsed);

} // namespace kvl

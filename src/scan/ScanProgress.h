#pragma once
// The texts of the scanning page's progress timer: elapsed time and the
// estimate of the remaining time, as hours:minutes:seconds.
#include "common/DateTime.h"

#include <cstdint>
#include <deque>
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

// "Remaining time:" as the window shows it: from the pace of the last
// seconds of work rather than of the whole run, so it follows a scan that
// slows down or speeds up, and shown to the second. Time spent paused is
// no work: a pause forgets the pace, and the last estimate stays on screen.
class RemainingEstimate {
public:
    static constexpr int64_t kPaceMillis = 10000; // the pace of the last ten seconds
    static constexpr int64_t kShowEveryMillis = 500;

    // A new run (or the end of a pause).
    void Start() { samples_.clear(), shownAt_ = -1; }
    void Pause() { Start(); }
    // The gauge at a moment (milliseconds of a steady clock): the text to
    // show, or nothing when the shown text should stay (too early to tell,
    // the gauge has not moved lately, or shown a moment ago).
    std::optional<std::string> Sample(int64_t nowMillis, int64_t gaugeMaximum, int64_t gaugePosition);

private:
    struct Point {
        int64_t at;
        int64_t position;
    };
    std::deque<Point> samples_;
    int64_t shownAt_ = -1;
};

} // namespace kvl

/*
 * Formats elapsed and remaining times as hh:nn:ss. RemainingText extrapolates from the whole run,
 * while RemainingEstimate keeps recent gauge samples, extrapolates from the last ten seconds' pace
 * and gives at most one text per half second.
 */
#include "scan/ScanProgress.h"

#include <cmath>
#include <cstdio>

namespace kvl {
namespace {

constexpr int64_t kNanosPerMilli = 1000000;
constexpr int64_t kMillisPerDay = 86400000;

std::string ClockTextMillis(int64_t millis)
{
    if (millis < 0)
        millis = 0;
    // Wraps at a day: 90061000 ms leaves 3661000 ms, shown as "01:01:01".
    const int64_t seconds = (millis % kMillisPerDay) / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return text;
}

} // namespace

std::string ClockText(DateTime span) { return ClockTextMillis(span / kNanosPerMilli); }

std::optional<std::string> RemainingText(int64_t gaugeMaximum, int64_t gaugePosition, DateTime elapsed)
{
    if (gaugePosition <= 0)
        return std::nullopt;
    if (gaugePosition > gaugeMaximum)
        return std::string("00:00:00");
    const double elapsedDays = double(elapsed) / double(kNanosPerMilli * kMillisPerDay);
    // Example: position 25 of 100 after 60 s gives 3 x 60/86400 = 0.00208 day, rounded to 0.0021,
    // which is 181440 ms, "00:03:01".
    double days = double(gaugeMaximum - gaugePosition) / double(gaugePosition) * elapsedDays;
    days = std::round(days * 10000.0) / 10000.0; // the "0.0000" rounding: steps of 8.64 s
    if (days == 0)
        return std::nullopt;
    return ClockTextMillis(std::llround(days * double(kMillisPerDay)));
}

std::optional<std::string> RemainingEstimate::Sample(int64_t now, int64_t gaugeMaximum, int64_t gaugePosition)
{
    if (gaugePosition <= 0 || gaugeMaximum <= 0)
        return std::nullopt;
    if (gaugePosition > gaugeMaximum)
        return std::string("00:00:00");
    // A point is added only when the gauge has moved, so a stall keeps the older point and its
    // pace.
    if (samples_.empty() || samples_.back().position != gaugePosition)
        samples_.push_back({now, gaugePosition});
    // Keep one point at or before the start of the pace window.
    while (samples_.size() > 1 && samples_[1].at <= now - kPaceMillis)
        samples_.pop_front();
    // The throttle comes after pruning, so the deque stays short even while no text is shown.
    if (shownAt_ >= 0 && now - shownAt_ < kShowEveryMillis)
        return std::nullopt;
    const Point& from = samples_.front();
    const int64_t span = now - from.at;
    const int64_t moved = gaugePosition - from.position;
    if (span < 1000 || moved <= 0)
        return std::nullopt;
    shownAt_ = now;
    // Example: from position 100 at 0 ms to 300 at 10000 ms with maximum 1300 gives 1000 x 10000 /
    // 200 = 50000 ms, "00:00:50".
    const double left = double(gaugeMaximum - gaugePosition) * double(span) / double(moved);
    return ClockTextMillis(std::llround(left / 1000.0) * 1000);
}

} // namespace kvl

/*
 * Builds the single nanosecond count from seconds and nanoseconds, reads the real-time clock and
 * local midnight, and formats a value through localtime_r by scanning the pattern for a fixed set
 * of tokens.
 */
#include "common/DateTime.h"

#include <ctime>

namespace kvl {

// E.g. seconds 2 and nanoseconds 500 give 2000000500.
DateTime DateTimeFromParts(int64_t seconds, int64_t nanoseconds) { return seconds * 1000000000LL + nanoseconds; }

DateTime DateTimeNow()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return DateTimeFromParts(ts.tv_sec, ts.tv_nsec);
}

DateTime TodayMidnight()
{
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // tm_isdst -1 lets mktime decide whether daylight saving holds at midnight instead of keeping
    // the flag of the current hour.
    local.tm_isdst = -1;
    return DateTimeFromParts(mktime(&local), 0);
}

namespace {

// Pads with zeros on the left up to digits: 7 with 2 gives "07"; a longer number is kept whole.
void AppendNumber(std::string& out, long value, int digits)
{
    std::string text = std::to_string(value);
    if (int(text.size()) < digits)
        out.append(size_t(digits) - text.size(), '0');
    out += text;
}

} // namespace

std::string FormatDateTime(const std::string& pattern, DateTime value)
{
    int64_t seconds = value / 1000000000LL;
    int64_t nanos = value % 1000000000LL;
    // Division truncates toward zero, so before 1970 the remainder is negative: -1 ns gives
    // seconds 0 and nanos -1, corrected to seconds -1 and nanos 999999999.
    if (nanos < 0) {
        nanos += 1000000000LL;
        --seconds;
    }
    time_t t = time_t(seconds);
    tm local{};
    localtime_r(&t, &local);
    std::string out;
    // At each position the tokens are tried in this order and any other character is copied as is;
    // "yyyy-mm-dd" thus gives e.g. "2000-01-31", and "zzz" gives milliseconds.
    for (size_t i = 0; i < pattern.size();) {
        auto starts = [&](const char* token) {
            return pattern.compare(i, std::char_traits<char>::length(token), token) == 0;
        };
        if (starts("yyyy")) {
            AppendNumber(out, local.tm_year + 1900, 4);
            i += 4;
        } else if (starts("mm")) {
            AppendNumber(out, local.tm_mon + 1, 2);
            i += 2;
        } else if (starts("dd")) {
            AppendNumber(out, local.tm_mday, 2);
            i += 2;
        } else if (starts("hh")) {
            AppendNumber(out, local.tm_hour, 2);
            i += 2;
        } else if (starts("nn")) {
            AppendNumber(out, local.tm_min, 2);
            i += 2;
        } else if (starts("ss")) {
            AppendNumber(out, local.tm_sec, 2);
            i += 2;
        } else if (starts("zzz")) {
            AppendNumber(out, long(nanos / 1000000), 3);
            i += 3;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

} // namespace kvl

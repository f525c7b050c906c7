#include "history/LogTime.h"

#include <ctime>
#include <unordered_map>

namespace kvl {

namespace {

// Digits of text[at, at + n) as a number; -1 when any is not a digit.
int Number(std::string_view text, size_t at, size_t n)
{
    int value = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int64_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return int64_t(mktime(&local));
}

// mktime looks the zone up on every call, which a log of a million times
// would feel. Days repeat: the start of each is kept, with whether the
// clocks stay put all day (so a time is its midnight plus the seconds).
struct LocalDay {
    int64_t midnight = 0;
    bool even = false;
};

const LocalDay& DayOf(int year, int month, int day)
{
    thread_local int64_t lastKey = -1;
    thread_local LocalDay last;
    thread_local std::unordered_map<int64_t, LocalDay> days;
    const int64_t key = (int64_t(year) * 100 + month) * 100 + day;
    if (key == lastKey)
        return last;
    auto found = days.find(key);
    if (found == days.end()) {
        if (days.size() > 200000)
            days.clear();
        LocalDay d;
        d.midnight = LocalTime(year, month, day, 0, 0, 0);
        d.even = LocalTime(year, month, day, 23, 59, 59) - d.midnight == 86399;
        found = days.emplace(key, d).first;
    }
    lastKey = key;
    last = found->second;
    return last;
}

} // namespace

DateTime ParseLogTime(std::string_view text)
{
    if (text.size() != 19)
        return DateTimeNow();
    const int year = Number(text, 0, 4), month = Number(text, 5, 2), day = Number(text, 8, 2);
    const int hour = Number(text, 11, 2), minute = Number(text, 14, 2), second = Number(text, 17, 2);
    // A date-time counts nanoseconds in 64 bits: years 1678 to 2261 fit.
    if (year < 1700 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return DateTimeNow();
    const LocalDay& d = DayOf(year, month, day);
    const int64_t seconds =
        d.even ? d.midnight + hour * 3600 + minute * 60 + second : LocalTime(year, month, day, hour, minute, second);
    return DateTimeFromParts(seconds, 0);
}

std::string PunctuateStamp(std::string_view stamp)
{
    auto part = [&](size_t at, size_t n) { return at < stamp.size() ? stamp.substr(at, n) : std::string_view(); };
    std::string out;
    out.reserve(19);
    out.append(part(0, 4)).append("-").append(part(4, 2)).append("-").append(part(6, 2));
    out.append(" ").append(part(8, 2)).append(":").append(part(10, 2)).append(":").append(part(12, 2));
    return out;
}

bool IsStamp(std::string_view text)
{
    if (text.size() != 14)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace kvl

/*
 * Turns cell values into the text a sheet shows in General format, and checks and converts text
 * encodings. SerialDateText and IsoDateText both end in DateTimeOf, which prints "yyyy-mm-dd",
 * adds "hh:mm:ss" when the time is not midnight, or prints the time alone. Serial day numbers
 * become civil dates through CivilFromDays. IsDateFormat tells from a format id and code whether a
 * number is a date, which is the case SerialDateText is for.
 */
#include "tools/excel/CellText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kvl {

namespace {

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian).
void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d)
{
    // Counts in 400-year eras whose years begin on 1 March (mp 0 is March), so a leap day is the
    // last day of its year; at the end the year moves on by one for January and February.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(yy + (m <= 2));
}

std::string DateTimeOf(int y, unsigned m, unsigned d, long long seconds, bool withDate)
{
    char text[64];
    int n = 0;
    if (withDate)
        n = std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, d);
    // A date gets a time only when it is not midnight, but a time alone is always printed, so a
    // midnight time alone gives "00:00:00".
    if (seconds > 0 || !withDate)
        std::snprintf(text + n, sizeof text - size_t(n), "%s%02lld:%02lld:%02lld", withDate ? " " : "", seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    return text;
}

} // namespace

std::string GeneralNumberText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "#NUM!" : "#DIV/0!";
    // This test also catches -0, which "%.0f" would print as "-0".
    if (value == 0)
        return "0";
    // Whole numbers below 1e15 print every digit with no exponent or ".0", so 123456789012 gives
    // "123456789012"; larger numbers and fractions keep at most 15 significant digits, and 0.1
    // gives "0.1".
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    // "1e+20" as a sheet writes it: "1E+20".
    std::string out(text);
    if (auto e = out.find('e'); e != std::string::npos)
        out[e] = 'E';
    return out;
}

std::string SerialDateText(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)
        return GeneralNumberText(serial);
    // Rounding to the whole second comes first, so a fraction just short of a day, such as
    // 0.99999999, carries into day 1 at midnight.
    long long total = std::llround(serial * 86400.0);
    long long days = total / 86400;
    long long seconds = total % 86400;
    if (!date1904 && days == 0)
        return DateTimeOf(0, 0, 0, seconds, false); // a time alone
    // Day 1 is 1900-01-01 (1904-01-02 in the 1904 system); the 1900 system
    // counts a 29 February 1900 that never was (day 60).
    long long epoch; // days from 1970-01-01 to day 0
    // Day 59 gives 1899-12-31 plus 59, which is 1900-02-28; day 61 uses 1899-12-30 and gives
    // 1900-03-01, so serial 61.5 shows "1900-03-01 12:00:00".
    if (date1904)
        epoch = -24107; // 1904-01-01
    else if (days < 60)
        epoch = -25568; // 1899-12-31
    else
        epoch = -25569; // 1899-12-30
    if (!date1904 && days == 60)
        return DateTimeOf(1900, 2, 29, seconds, true);
    int y;
    unsigned m, d;
    CivilFromDays(epoch + days, y, m, d);
    return DateTimeOf(y, m, d, seconds, true);
}

std::string IsoDateText(std::string_view iso)
{
    int y = 0;
    unsigned m = 0, d = 0, hh = 0, mm = 0;
    double ss = 0;
    std::string text(iso);
    int got = std::sscanf(text.c_str(), "%d-%u-%uT%u:%u:%lf", &y, &m, &d, &hh, &mm, &ss);
    // With no full date, "10:30" is read as a time alone and gives "10:30:00"; text that matches
    // neither form is returned unchanged.
    if (got < 3) {
        got = std::sscanf(text.c_str(), "%u:%u:%lf", &hh, &mm, &ss);
        if (got < 2)
            return text;
        return DateTimeOf(0, 0, 0, (long long)hh * 3600 + mm * 60 + (long long)std::llround(ss), false);
    }
    // A date-time with a field out of range is returned as written; seconds pass while below 61.
    if (m < 1 || m > 12 || d < 1 || d > 31 || hh > 23 || mm > 59 || ss < 0 || ss >= 61)
        return text;
    return DateTimeOf(y, m, d, got >= 5 ? (long long)hh * 3600 + mm * 60 + (long long)std::llround(ss) : 0, true);
}

bool IsDateFormat(int id, std::string_view code)
{
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (id < 164)
        return false; // the other built-in formats are numbers or text
    // Only the first section is scanned, skipping quoted text, escaped characters and brackets;
    // the first d, m, y, h or s in either case decides. "0.00;d" is false, "[Red]#,##0" is false
    // and "[h]:mm" is true.
    bool quoted = false;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        switch (c) {
        case '"': quoted = true; break;
        case '\\':
        case '_':
        case '*': ++i; break; // the next character is shown, not read
        case '[': {
            size_t end = code.find(']', i);
            if (end == std::string_view::npos)
                return false;
            std::string_view inside = code.substr(i + 1, end - i - 1);
            // [h], [mm], [ss]: elapsed time; colours and conditions are not.
            if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' || inside[0] == 'M' ||
                                    inside[0] == 's' || inside[0] == 'S'))
                return true;
            i = end;
            break;
        }
        case ';': return false; // the first section decides
        default:
            switch (c | 0x20) {
            case 'd':
            case 'm':
            case 'y':
            case 'h':
            case 's': return true;
            default: break;
            }
        }
    }
    return false;
}

std::string Latin1ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        // Lead bytes 0x80 to 0xC1 get length 0 and fail: continuation bytes cannot start a
        // character, and C0 or C1 could only begin an overlong two-byte form.
        size_t len = *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : *p >= 0xC2 ? 2 : 0;
        if (len == 0 || *p > 0xF4 || size_t(end - p) < len)
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        // Overlong three- and four-byte forms, surrogates, beyond U+10FFFF.
        if ((*p == 0xE0 && p[1] < 0xA0) || (*p == 0xED && p[1] >= 0xA0) || (*p == 0xF0 && p[1] < 0x90) ||
            (*p == 0xF4 && p[1] >= 0x90))
            return false;
        p += len;
    }
    return true;
}

size_t CharacterCount(std::string_view text)
{
    size_t n = 0;
    // Continuation bytes (10xxxxxx) are not counted, so a two-byte "é" counts as one; invalid text
    // is counted by the same rule.
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace kvl

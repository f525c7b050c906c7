/*
 * Turns version texts into fixed-width digit strings and compares them as numbers. VersionDigits
 * splits the text at dots into up to four parts and pads each one with Part. IsNewerVersion
 * compares the two results with CompareNumbers, so length decides before the digits do.
 */
#include "update/VersionNumber.h"

#include <algorithm>

namespace kvl {

namespace {

std::string Part(const std::string& text, size_t width)
{
    bool numeric = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::string digits = numeric ? text : "0";
    // Leading zeros would change the width, not the value.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Compares two digit strings as numbers of any length.
int CompareNumbers(std::string a, std::string b)
{
    a.erase(0, std::min(a.find_first_not_of('0'), a.size()));
    b.erase(0, std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

std::string VersionDigits(const std::string& version)
{
    std::string parts[4];
    size_t start = 0;
    for (int i = 0; i < 4 && start <= version.size(); ++i) {
        size_t dot = version.find('.', start);
        parts[i] = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return Part(parts[0], 2) + Part(parts[1], 3) + Part(parts[2], 3) + Part(parts[3], 4);
}

bool IsNewerVersion(const std::string& installed, const std::string& offered)
{
    return CompareNumbers(VersionDigits(offered), VersionDigits(installed)) > 0;
}

} // namespace kvl

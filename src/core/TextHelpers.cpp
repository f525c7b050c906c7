/*
 * Formats byte sizes, splits and quotes text, and prints printf-style into strings; SizeText
 * builds on FormatText.
 */
#include "core/TextHelpers.h"

#include <cstdarg>
#include <cstdio>

namespace kvl {

std::string SizeText(int64_t x)
{
    const int64_t kb = 1024, mb = 1048576, gb = 1073741824;
    // The thresholds are strict, so exactly 1024 prints as 1024 B and 1536 prints as 1.5 KB.
    if (x > gb)
        return FormatText("%.1f GB", double(x) / double(gb));
    if (x > mb)
        return FormatText("%.1f MB", double(x) / double(mb));
    if (x > kb)
        return FormatText("%.1f KB", double(x) / double(kb));
    return FormatText("%lld B", static_cast<long long>(x));
}

void SplitText(const std::string& text, char separator, std::vector<std::string>& list)
{
    list.clear();
    if (text.empty())
        return;
    size_t start = 0;
    // A trailing separator yields no empty last piece: "a,b," gives a and b, while ",a" gives an
    // empty piece and then a.
    for (size_t pos; (pos = text.find(separator, start)) != std::string::npos; start = pos + 1)
        list.push_back(text.substr(start, pos - start));
    if (start < text.size())
        list.push_back(text.substr(start));
}

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A first pass on a copy of the arguments only measures; the second pass writes into the
    // string, which is already sized to that length.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

std::string QuotedText(std::string_view text, char quote)
{
    std::string out(1, quote);
    out.reserve(text.size() + 2);
    for (char c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

} // namespace kvl

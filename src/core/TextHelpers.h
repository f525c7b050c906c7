#pragma once
// Small text helpers shared across the program.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// Byte counts as "0 B", "0.0 KB", "0.0 MB" or "0.0 GB" (one decimal, rounded).
std::string SizeText(int64_t bytes);

// Splits text at each separator: pieces before each separator (empty ones
// included), then the rest when it is not empty. An empty text gives none.
void SplitText(const std::string& text, char separator, std::vector<std::string>& list);

// text between two quote characters, each quote inside doubled (the
// quoting of CSV fields and of SQL identifiers).
std::string QuotedText(std::string_view text, char quote);

// printf-style formatting into a std::string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace kvl

#pragma once
// Unicode-aware lower-casing and case-blind comparison of UTF-8 texts.
// Bytes that are not valid UTF-8 are kept as they are.
#include <string>
#include <string_view>

namespace kvl {

std::string LowerText(std::string_view text);
bool SameTextIgnoreCase(std::string_view a, std::string_view b);
// Removes leading and trailing blanks and control characters (Delphi Trim).
std::string TrimText(std::string_view text);
// The same without a copy: the part of text that TrimText keeps.
std::string_view TrimmedView(std::string_view text);

} // namespace kvl

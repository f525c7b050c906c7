#pragma once
// How alike two addresses (or names) are, piece by piece between the "/".
#include <string>
#include <string_view>

namespace kvl {

// 0 to 100. Both texts are trimmed, lower-cased and stripped of every
// "http://" and "https://"; a different first piece gives 0, equal inner
// pieces add a unit each, the last pair adds its CharSimilarity share (for a
// query, half a unit for the same text before the "?" and half the share of
// what follows). Texts empty after stripping give 0. Cost: one
// CharSimilarity of the last pieces plus linear work.
int UrlSimilarity(std::string_view x, std::string_view y);

// A text as UrlSimilarity compares it: trimmed, lower case, without the
// "http://" and "https://" it holds.
std::string StrippedAddress(std::string_view text);

} // namespace kvl

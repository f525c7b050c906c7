#pragma once
// A record's list: a count key and numbered keys (Path1 ... PathN). Only
// the keys present are visited, so a count of two billion costs nothing.
#include "platform/IniFile.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvl {

// (n, value) of each key prefix + n in section, 1 <= n <= count, n written
// without leading zeros, the first of equal keys; ordered by n.
std::vector<std::pair<int, std::string>> NumberedValues(const IniDocument& doc, const std::string& section,
                                                        std::string_view prefix, int count);

} // namespace kvl

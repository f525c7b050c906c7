/*
 * Collects the values of numbered keys such as Path1 … PathN from one INI section by visiting only
 * the keys that are present, so the cost does not depend on the stated count.
 */
#include "history/NumberedKeys.h"

#include "platform/TextCase.h"

#include <algorithm>
#include <unordered_set>

namespace kvl {

std::vector<std::pair<int, std::string>> NumberedValues(const IniDocument& doc, const std::string& section,
                                                        std::string_view prefix, int count)
{
    std::vector<std::pair<int, std::string>> out;
    if (count <= 0)
        return out;
    const std::string lowerPrefix = LowerText(prefix);
    std::unordered_set<int> seen;
    for (auto& [key, value] : doc.ReadSectionValues(section)) {
        // The prefix is compared case-insensitively, and at least one character must follow it.
        if (key.size() <= prefix.size() || LowerText(key.substr(0, prefix.size())) != lowerPrefix)
            continue;
        const std::string_view digits = std::string_view(key).substr(prefix.size());
        // At most ten digits keeps stoll from overflowing. A leading zero rejects both "Path01"
        // and "Path0", so n is always at least 1.
        if (digits.size() > 10 || digits.front() == '0' ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const long long n = std::stoll(std::string(digits));
        // Keys above count are dropped, and of "Path3" and "PATH3" only the first one read is
        // kept.
        if (n > count || !seen.insert(int(n)).second)
            continue;
        out.emplace_back(int(n), std::move(value));
    }
    // Stable, so the result is ordered by n whatever order the section lists its keys in.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

} // namespace kvl

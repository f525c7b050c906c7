// Ordering of the file groups before the result rows are built. Key 0 orders the
// groups by name, keys 1 to 4 the members inside each group by folder, size,
// last write time or creation time. A stable merge sort, O(n log n): equal
// keys keep their current order in either direction.
#include "scan/FileGroups.h"
#include "scan/FileResults.h"

#include <algorithm>
#include <string_view>

namespace kvl {
namespace {

// Blanks and control characters around a text do not count.
std::string_view Trimmed(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

// The order of every folder by its trimmed path (equal paths share a rank),
// so members compare by number: O(F log F) once instead of a text
// comparison at each step of every group's sort.
std::vector<uint32_t> FolderRanks(const FolderTable& folders)
{
    std::vector<uint32_t> byPath(folders.Size());
    for (uint32_t i = 0; i < byPath.size(); ++i)
        byPath[i] = i;
    auto path = [&](uint32_t id) { return Trimmed(folders.Path(id)); };
    std::sort(byPath.begin(), byPath.end(), [&](uint32_t a, uint32_t b) { return path(a) < path(b); });
    std::vector<uint32_t> rank(folders.Size());
    uint32_t next = 0;
    for (size_t i = 0; i < byPath.size(); ++i) {
        if (i > 0 && path(byPath[i - 1]) != path(byPath[i]))
            ++next;
        rank[byPath[i]] = next;
    }
    return rank;
}

// Sorts by the key that keyOf extracts; keys compare with operator< (texts
// by byte code, numbers numerically).
template <class Range, class KeyOf>
void StableSortBy(Range& items, bool descending, KeyOf keyOf)
{
    if (items.size() < 2)
        return; // a group's lone file (never shown): no buffer to get and give back
    if (descending)
        std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return keyOf(b) < keyOf(a); });
    else
        std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return keyOf(a) < keyOf(b); });
}

template <class Groups>
void SortGroups(Groups& groups, const FolderTable& folders, int key, bool descending)
{
    switch (key) {
    case 0: StableSortBy(groups, descending, [](const auto& g) { return Trimmed(g.name); }); return;
    case 1: {
        const std::vector<uint32_t> rank = FolderRanks(folders);
        for (auto& g : groups)
            StableSortBy(g.members, descending, [&](const auto& m) { return rank[m.folder]; });
        return;
    }
    case 2:
        for (auto& g : groups)
            StableSortBy(g.members, descending, [](const auto& m) { return m.size; });
        return;
    case 3:
        for (auto& g : groups)
            StableSortBy(g.members, descending, [](const auto& m) { return m.modified; });
        return;
    case 4:
        for (auto& g : groups)
            StableSortBy(g.members, descending, [](const auto& m) { return m.created; });
        return;
    default: return;
    }
}

} // namespace

void SortResultGroups(CandidateList& candidates, int scanCase, int key, bool descending)
{
    VisitFileGroups(candidates, scanCase,
                    [&](auto& groups) { SortGroups(groups, candidates.folders, key, descending); });
}

} // namespace kvl

#pragma once
// The first names of similar-name groups, kept so that a file is tested
// only against the groups whose names could reach the threshold with its
// own: those of a length in reach, sharing enough bytes by the bins of
// NameSimilarity.h (both bounds never below the measure). Names sit in
// buckets by length, each name's bins side by side, so a bucket is passed
// over at a few instructions a name and the buckets out of reach not at all.
//
// Candidates come in group order, as a walk over every group would meet
// them: the buckets are searched up to a horizon of group numbers that
// doubles each round, and what one round finds is visited in order before
// the next round starts, so a file that an early group takes costs little.
#include "scan/NameSimilarity.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kvl {

class SimilarNameIndex {
public:
    // threshold: 1 to 99 (100 asks for equal names, which a table finds).
    explicit SimilarNameIndex(int threshold) : threshold_(threshold) { }

    // Adds group number `group` (greater than every number added before)
    // with its prepared name.
    void Add(uint32_t group, std::string_view prepared);

    // Calls visit(group) for each group whose name could be similar enough
    // to `prepared` (with bins = ByteBinsOf(prepared)), in ascending group
    // order, until visit returns true. passedOver() is called after every
    // 4096 groups passed over without a visit; false from it ends the search.
    template <class Visit, class PassedOver>
    void ForEachCandidate(std::string_view prepared, const ByteBins& bins, Visit visit, PassedOver passedOver) const;

private:
    struct Bucket {
        std::vector<uint32_t> groups; // ascending
        std::vector<BinCounts> bins;  // of each group's name
    };
    // The lengths whose names could reach the threshold with a name of n bytes.
    void LengthsInReach(size_t n, size_t& lo, size_t& hi) const
    {
        lo = hi = n;
        while (lo > 1 && CharSimilarityBound(lo - 1, n) >= threshold_)
            --lo;
        while (CharSimilarityBound(hi + 1, n) >= threshold_)
            ++hi;
    }

    static constexpr size_t kExactLength = 255; // bins hold exact counts up to here
    static constexpr uint32_t kFirstHorizon = 64;

    const int threshold_;
    std::vector<Bucket> byLength_; // names of 1 to 255 bytes
    // Longer names (bins would overflow): their lengths alone bound them.
    std::vector<uint32_t> longGroups_, longLengths_;
};

template <class Visit, class PassedOver>
void SimilarNameIndex::ForEachCandidate(std::string_view prepared, const ByteBins& bins, Visit visit,
                                        PassedOver passedOver) const
{
    const size_t n = prepared.size();
    if (n == 0)
        return; // an empty name is like no other
    size_t lo, hi;
    LengthsInReach(n, lo, hi);
    struct Cursor {
        const Bucket* bucket;
        size_t need; // shared bytes the bins must allow
        size_t at;
    };
    Cursor cursors[kExactLength + 1];
    size_t count = 0;
    for (size_t length = lo; length <= hi && length < byLength_.size(); ++length)
        if (!byLength_[length].groups.empty())
            cursors[count++] = {&byLength_[length], NeededSharedBytes(std::max(length, n), threshold_), 0};
    size_t longAt = 0;
    uint32_t skipped = 0;
    std::vector<uint32_t> found; // one round's candidates
    for (uint64_t horizon = kFirstHorizon;; horizon *= 2) {
        bool more = false;
        found.clear();
        for (size_t c = 0; c < count; ++c) {
            Cursor& cur = cursors[c];
            const std::vector<uint32_t>& groups = cur.bucket->groups;
            const BinCounts* b = cur.bucket->bins.data();
            size_t at = cur.at;
            for (; at < groups.size() && groups[at] < horizon; ++at) {
                if (!bins.exact || SharedBytesBound(b[at], bins) >= cur.need)
                    found.push_back(groups[at]);
                else if (++skipped % 4096 == 0 && !passedOver())
                    return;
            }
            cur.at = at;
            more = more || at < groups.size();
        }
        for (; longAt < longGroups_.size() && longGroups_[longAt] < horizon; ++longAt)
            if (CharSimilarityBound(longLengths_[longAt], n) >= threshold_)
                found.push_back(longGroups_[longAt]);
        more = more || longAt < longGroups_.size();
        std::sort(found.begin(), found.end());
        for (uint32_t group : found)
            if (visit(group))
                return;
        if (!more)
            return;
    }
}

} // namespace kvl

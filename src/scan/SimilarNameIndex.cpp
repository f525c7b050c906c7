#include "scan/SimilarNameIndex.h"

namespace kvl {

void SimilarNameIndex::Add(uint32_t group, std::string_view prepared)
{
    const size_t n = prepared.size();
    if (n == 0)
        return; // never similar to anything: no file needs to find it
    if (n > kExactLength) {
        longGroups_.push_back(group);
        longLengths_.push_back(uint32_t(n));
        return;
    }
    if (byLength_.size() <= n)
        byLength_.resize(n + 1);
    Bucket& bucket = byLength_[n];
    bucket.groups.push_back(group);
    bucket.bins.push_back(ByteBinsOf(prepared));
}

} // namespace kvl

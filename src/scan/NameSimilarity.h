#pragma once
// How alike two names are, as a whole-number percentage. CharSimilarity is
// shared with the bookmark cleaner's address measure.
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvl {

// Character-matching likeness of two texts, 0 to 100, byte by byte (case
// matters). Two empty texts give 0. Linear in the shorter text apart from
// the go-back walks, which can make it quadratic on long texts.
int CharSimilarity(std::string_view x, std::string_view y);

// A file name as NameSimilarity compares it: trimmed, lower case, and without
// its extension unless keepExtension.
std::string PrepareSimilarName(std::string_view name, bool keepExtension);

// The likeness of two prepared names, or -1 when below threshold (1 to 100).
// Threshold 100 asks for equal names and skips CharSimilarity.
int PreparedNameSimilarity(const std::string& a, const std::string& b, int threshold);

// The likeness of two file names, or -1 when below threshold.
int NameSimilarity(std::string_view first, std::string_view next, bool keepExtension, int threshold);

// The highest CharSimilarity two texts of these lengths can reach (the
// shorter text can match at most its own length).
inline int CharSimilarityBound(size_t a, size_t b)
{
    size_t longer = a > b ? a : b, shorter = a > b ? b : a;
    return longer == 0 ? 0 : int(shorter * 100 / longer);
}

// The same bound from the texts' bytes, each text given sorted: a match
// pairs two equal bytes, one of each text, so no more bytes can match than
// the two texts share.
int CharSimilarityBoundSorted(std::string_view sortedA, std::string_view sortedB);

// A coarser bound of the same kind in a few instructions: the bytes of a text
// counted in 48 bins (each letter and digit one of its own, other bytes
// folded into twelve). Two texts cannot share more bytes than the smaller
// count of each bin adds up to.
struct BinCounts {
    static constexpr int kBins = 48;
    alignas(16) unsigned char bins[kBins] = {};
};
struct ByteBins : BinCounts {
    bool exact = true; // false for texts over 255 bytes (a bin could overflow)
};
ByteBins ByteBinsOf(std::string_view text);

// The bytes two texts of these exact counts can share at most.
inline size_t SharedBytesBound(const BinCounts& a, const BinCounts& b)
{
#if defined(__SSE2__)
    static_assert(BinCounts::kBins == 48);
    auto sums = [&](int k) {
        return _mm_sad_epu8(_mm_min_epu8(_mm_load_si128(reinterpret_cast<const __m128i*>(a.bins + 16 * k)),
                                         _mm_load_si128(reinterpret_cast<const __m128i*>(b.bins + 16 * k))),
                            _mm_setzero_si128());
    };
    const __m128i s = _mm_add_epi64(_mm_add_epi64(sums(0), sums(1)), sums(2));
    return size_t(_mm_cvtsi128_si32(s)) + size_t(_mm_extract_epi16(s, 4));
#else
    size_t shared = 0;
    for (int k = 0; k < BinCounts::kBins; ++k)
        shared += a.bins[k] < b.bins[k] ? a.bins[k] : b.bins[k];
    return shared;
#endif
}

// The fewest bytes two texts, the longer of them `longer` bytes long, must
// share for the measure to reach threshold: shared * 100 / longer >= threshold.
inline size_t NeededSharedBytes(size_t longer, int threshold) { return (size_t(threshold) * longer + 99) / 100; }

inline int CharSimilarityBoundBins(const ByteBins& a, size_t lengthA, const ByteBins& b, size_t lengthB)
{
    const size_t longer = lengthA > lengthB ? lengthA : lengthB;
    if (!a.exact || !b.exact)
        return CharSimilarityBound(lengthA, lengthB);
    if (longer == 0)
        return 0;
    return int(SharedBytesBound(a, b) * 100 / longer);
}

} // namespace kvl

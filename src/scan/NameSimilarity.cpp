/*
 * Measures how alike two texts are as a percentage of the longer text's length. CharSimilarity
 * pairs characters of the shorter text with unmatched equal characters of the longer one that lie
 * within a distance window. The bound functions give cheap upper limits on that count. The name
 * functions trim, lower-case and optionally strip the extension before testing a threshold.
 */
#include "scan/NameSimilarity.h"

#include "platform/TextCase.h"

#include <cstdlib>
#include <vector>

namespace kvl {

int CharSimilarity(std::string_view x, std::string_view y)
{
    std::string_view a = x, b = y;
    if (b.size() > a.size())
        std::swap(a, b);
    const long L = long(a.size()), S = long(b.size());
    if (L == 0)
        return 0; // two empty texts: nothing alike, and no zero divisor
    // The window widens with the length gap. Example: L=9 and S=6 give w = 3 + 3 = 6.
    const long w = L / 3 + (L - S);
    static thread_local std::vector<bool> matched; // positions 1..L; kept to save an allocation per call
    matched.assign(size_t(L) + 1, false);
    long count = 0, highestMatched = 0;
    long i = 1, j = 1;
    // After running off the end of A, restart at the highest matched
    // position of 2 or more (or 1) and take the next character of B.
    auto goBack = [&] {
        i = highestMatched >= 2 ? highestMatched : 1;
        ++j;
    };
    while (j <= S) {
        if (matched[size_t(i)]) {
            if (++i > L)
                goBack();
        } else if (b[size_t(j - 1)] == a[size_t(i - 1)] && std::labs(i - j) <= w) {
            matched[size_t(i)] = true;
            ++count;
            if (i > highestMatched)
                highestMatched = i;
            ++i;
            ++j;
            if (i > L)
                i = 1;
        } else if (++i > L) {
            goBack();
        }
    }
    // Example: "abcd" and "abxd" give L=4 and w=1. a and b match; x matches nothing, so the walk
    // goes back to position 2 and d then matches position 4. That makes count 3, and 3*100/4 = 75.
    return int(count * 100 / L);
}

int CharSimilarityBoundSorted(std::string_view a, std::string_view b)
{
    const size_t longer = a.size() > b.size() ? a.size() : b.size();
    if (longer == 0)
        return 0;
    size_t shared = 0;
    // A merge walk over the two sorted texts, which counts each byte value as often as both texts
    // hold it.
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i] == b[j]) {
            ++shared;
            ++i;
            ++j;
        } else if (a[i] < b[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    return int(shared * 100 / longer);
}

ByteBins ByteBinsOf(std::string_view text)
{
    ByteBins b;
    // With more than 255 bytes an unsigned char bin could wrap, so callers fall back to the length
    // bound.
    if (text.size() > 255) {
        b.exact = false;
        return b;
    }
    for (unsigned char c : text)
        ++b.bins[c >= 'a' && c <= 'z' ? c - 'a' : c >= '0' && c <= '9' ? 26 + (c - '0') : 36 + c % 12];
    return b;
}

std::string PrepareSimilarName(std::string_view name, bool keepExtension)
{
    std::string text = LowerText(TrimText(name));
    if (!keepExtension) {
        // Only the last dot counts, so "a.tar.gz" keeps "a.tar". A name such as ".x" becomes
        // empty.
        size_t dot = text.rfind('.');
        if (dot != std::string::npos)
            text.erase(dot);
    }
    return text;
}

int PreparedNameSimilarity(const std::string& a, const std::string& b, int threshold)
{
    if (threshold >= 100)
        return a == b ? 100 : -1;
    int s = CharSimilarity(a, b);
    return s >= threshold ? s : -1;
}

int NameSimilarity(std::string_view first, std::string_view next, bool keepExtension, int threshold)
{
    return PreparedNameSimilarity(PrepareSimilarName(first, keepExtension), PrepareSimilarName(next, keepExtension),
                                  threshold);
}

} // namespace kvl

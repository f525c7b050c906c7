// Any bytes as a .url favourite, and the address measure on what it gives.
#include "tools/bookmarks/UrlFavorites.h"
#include "tools/bookmarks/UrlSimilarity.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string url = UrlOfShortcut(text);
    const size_t half = text.size() / 2;
    const int s = UrlSimilarity(text.substr(0, half), text.substr(half));
    const int self = UrlSimilarity(url, url);
    if (s < 0 || s > 100 || self < 0 || self > 100)
        std::abort();
    return 0;
}

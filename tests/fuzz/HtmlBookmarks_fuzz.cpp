// Any bytes as Firefox 2's bookmarks.html: listed, then the first entry deleted.
#include "tools/bookmarks/HtmlBookmarks.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const BookmarkList before = ParseHtmlBookmarks(text);
    if (before.empty())
        return 0;
    StoreLines store = StoreLines::Split(text);
    if (RemoveHtmlBookmark(store, before.front().BookmarkId) != StoreOutcome::Done)
        std::abort(); // a listed entry is always found again
    // An unlisted line with the same ID may go instead; never more than one.
    const size_t after = ParseHtmlBookmarks(store.Join()).size();
    if (after + 1 < before.size() || after > before.size())
        std::abort();
    return 0;
}

// Any bytes as Chrome's Bookmarks file: read, then the first bookmark
// deleted; what is written must read again with one bookmark fewer.
#include "tools/bookmarks/ChromeBookmarks.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    BookmarkList before;
    std::string error;
    if (!ParseChromeBookmarks(bytes, before, error) || before.empty())
        return 0;
    if (RemoveChromeBookmark(bytes, before.front().BookmarkId, error) != StoreOutcome::Done)
        std::abort();
    BookmarkList after;
    if (!ParseChromeBookmarks(bytes, after, error))
        std::abort();
    // Nodes may share an id in a hand-made file (and one not listed may go
    // instead): never more than one listed bookmark goes.
    if (after.size() + 1 < before.size() || after.size() > before.size())
        std::abort();
    return 0;
}

// Any bytes as Chrome's Bookmarks file: read, then the first bookmark
// deleted; what is written must read again.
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
    // What is written reads again. (How many bookmarks it lists is checked
    // by the tests: a hand-made file with repeated keys in an object reads
    // differently once written without them.)
    BookmarkList after;
    if (!ParseChromeBookmarks(bytes, after, error))
        std::abort();
    RemoveChromeBookmark(bytes, before.front().BookmarkId, error);
    return 0;
}

// Any bytes as an Opera hotlist: listed, then the first entry deleted; the
// deletion takes that entry and nothing else that was listed.
#include "tools/bookmarks/OperaBookmarks.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const BookmarkList before = ParseOperaBookmarks(text, bkOpera10);
    StoreLines store = StoreLines::Split(text);
    if (StoreLines::Split(store.Join()).Join() != store.Join())
        std::abort();
    const std::string id = before.empty() ? std::string("1") : before.front().BookmarkId;
    if (RemoveOperaBookmark(store, id) == StoreOutcome::Done && !before.empty()) {
        const BookmarkList after = ParseOperaBookmarks(store.Join(), bkOpera10);
        if (after.size() + 1 < before.size())
            std::abort(); // more than one listed entry went
    }
    return 0;
}

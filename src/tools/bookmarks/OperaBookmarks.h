#pragma once
// Opera's hotlist files (opera6.adr, bookmarks.adr): "#URL" entries of
// tab-indented KEY=value lines, each ended by an empty line.
#include "tools/bookmarks/BookmarkInfo.h"
#include "tools/bookmarks/StoreText.h"

#include <string>
#include <string_view>

namespace kvl {

// The "#URL" entries with an ID, a NAME and a URL, in file order. O(lines).
BookmarkList ParseOperaBookmarks(std::string_view text, int16_t kind);

// Removes the "#URL" entry whose ID is id, through the empty line that ends
// it (or the file's end), then folds each run of empty lines into one.
// NotFound leaves the lines as they were.
StoreOutcome RemoveOperaBookmark(StoreLines& store, const std::string& id);

} // namespace kvl

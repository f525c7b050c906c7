#pragma once
// Firefox 2's bookmarks.html: one "<DT><A HREF=... ADD_DATE=... ID=...>name</A>"
// line per bookmark, optionally followed by a "<DD>" description line.
#include "tools/bookmarks/BookmarkInfo.h"
#include "tools/bookmarks/StoreText.h"

#include <string>
#include <string_view>

namespace kvl {

// The bookmark of one line; false when the line is no bookmark entry. The
// name and the address have their character references (&amp; ...) decoded.
bool ParseHtmlBookmarkLine(std::string_view line, TBookmarkInfo& entry);

// The entries with an ID, a name and an address, in file order. O(bytes).
BookmarkList ParseHtmlBookmarks(std::string_view text);

// Removes the first entry line whose ID is id and its "<DD>" line, if any.
StoreOutcome RemoveHtmlBookmark(StoreLines& store, const std::string& id);

} // namespace kvl

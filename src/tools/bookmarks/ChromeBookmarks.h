#pragma once
// Chrome's and Chromium's Bookmarks file: a JSON document whose "roots"
// hold folders of nodes ({"type": "url" | "folder", "id", "name", "url",
// "children"}), read and edited as JSON.
#include "tools/bookmarks/BookmarkInfo.h"

#include <string>

namespace kvl {

// Every "url" node under the roots with an id, a name and an address, in
// document order; false with a reason when the bytes are no such document.
bool ParseChromeBookmarks(const std::string& bytes, BookmarkList& list, std::string& error);

// Removes the url node whose id is id, keeping every other node and field,
// and drops the file's checksum (which no longer fits). The text keeps its
// byte order mark and line ends. NotFound leaves bytes as they were;
// Failed (with error) when they are no such document.
StoreOutcome RemoveChromeBookmark(std::string& bytes, const std::string& id, std::string& error);

} // namespace kvl

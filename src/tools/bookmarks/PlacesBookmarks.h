#pragma once
// Firefox 3 and later: the bookmarks of places.sqlite, read and deleted
// through SQLite with bound parameters only.
#include "tools/bookmarks/BookmarkInfo.h"

#include <string>

namespace kvl {

// The bookmarks directly in the Bookmarks Menu (folder 2) whose address
// holds "http". A database without moz_bookmarks or moz_places gives none;
// false with the reason when it cannot be opened or read (a running Firefox
// holds it locked).
bool ReadPlacesBookmarks(const std::string& path, BookmarkList& list, std::string& error);

// Deletes bookmark id in one transaction. Its place (the address with its
// history, icon, input history and annotations) goes only when no other
// bookmark uses it; a place that stays keeps its foreign_count right. The
// folder's later children move up one position. Statements on tables the
// profile's schema lacks are skipped. NotFound when there is no such
// bookmark; Failed (nothing changed) when the database is locked or a
// statement fails.
StoreOutcome DeletePlacesBookmark(const std::string& path, const std::string& id, std::string& error);

} // namespace kvl

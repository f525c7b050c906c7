#pragma once
// Internet Explorer's Favorites (in a Wine prefix): one ".url" file per
// bookmark, an INI file whose [InternetShortcut] URL key is the address.
#include "tools/bookmarks/BookmarkInfo.h"

#include <string>
#include <string_view>

namespace kvl {

// The address a ".url" file's text holds (empty when none).
std::string UrlOfShortcut(std::string_view text);

// Every ".url" file below favorites (ending with "/") with an address, folder
// by folder. Links and special files are never entered or read.
BookmarkList ReadFavorites(const std::string& favorites);

// Deletes the ".url" file id in folder, which must lie inside favorites and
// be reached without a link. NotFound when it is not there.
StoreOutcome DeleteFavorite(const std::string& favorites, const std::string& folder, const std::string& id,
                            std::string& error);

} // namespace kvl

#pragma once
// One bookmark as every browser store gives it, and the browser kinds.
#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

// The browser kinds, numbered as the result rows, the scan log and
// DelBookmark.ini store them.
enum BrowserKind : int16_t {
    bkIE = 1,       // .url files in a Wine prefix's Favorites folder
    bkOpera9 = 2,   // ~/.opera/opera6.adr
    bkOpera10 = 3,  // ~/.opera/bookmarks.adr
    bkFirefox2 = 4, // bookmarks.html in the Firefox profile
    bkFirefox3 = 5, // places.sqlite in the Firefox profile
    bkChrome = 6,   // the Bookmarks file of Chrome or Chromium
};
constexpr int kBrowserKinds = 6;

struct TBookmarkInfo {
    int16_t Browser = 0;
    double Similarity = 0;  // percent; set by the matching
    std::string BookmarkId; // what a deletion finds it by (file name, entry ID, row id, node id)
    std::string Name;
    std::string Url;
    std::string Folder; // IE: the folder holding the .url file, ending with "/"
};

using BookmarkList = std::vector<TBookmarkInfo>;

// "IE", "Opera9", "Opera10", "Firefox2", "Firefox3", "Chrome"; "-" for any other code.
const char* BrowserLabel(int browser);

// What the scan says when a browser's store cannot be read (a running
// browser holds it), and a deletion when a running browser holds it locked.
extern const char* const kBookmarkReadErrorText;  // "Scanning errors, please make sure ..."
extern const char* const kBookmarkReadErrorTitle; // "Sorry"

// What deleting one bookmark from its store came to.
enum class StoreOutcome {
    NotFound = -1, // nothing to delete: it is gone already
    Failed = 0,
    Done = 1,
};

} // namespace kvl

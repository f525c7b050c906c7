/*
 * Maps a browser code to its short label and defines the texts shown when a bookmark store cannot
 * be read.
 */
#include "tools/bookmarks/BookmarkInfo.h"

namespace kvl {

const char* const kBookmarkReadErrorText = "Scanning errors, please make sure the appropriate browser has been closed!";
const char* const kBookmarkReadErrorTitle = "Sorry";

const char* BrowserLabel(int browser)
{
    static const char* const kLabels[] = {"IE", "Opera9", "Opera10", "Firefox2", "Firefox3", "Chrome"};
    // Codes start at 1, so 5 gives "Firefox3" and 0 or 7 give "-".
    return browser >= 1 && browser <= kBrowserKinds ? kLabels[browser - 1] : "-";
}

} // namespace kvl

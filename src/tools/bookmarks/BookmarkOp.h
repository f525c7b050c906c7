#pragma once
// TBookmarkOp: reads the bookmarks of the six browser stores into one list
// and deletes single bookmarks from them. Made for one scan or one
// deletion; the stores are looked up on every call.
#include "tools/bookmarks/BookmarkInfo.h"

#include <string>

namespace kvl {

class TBookmarkOp {
public:
    // Clears list and reads kind (1 to 6), or every kind in turn for 0,
    // skipping kinds whose store is missing. False with the reason at the
    // first store that cannot be read; list then holds what was read before.
    bool ReadBookmarks(int kind, BookmarkList& list, std::string& error);
    // The records of the last read.
    const BookmarkList& Bookmarks() const { return bookmarks_; }

    // Deletes one bookmark from its store. False when the store is missing
    // or the deletion failed (reason says why); true when it was deleted or
    // was no longer there.
    bool DeleteBookmark(int kind, const std::string& id, const std::string& folder, std::string* reason = nullptr);
    // What the last deletion came to.
    StoreOutcome LastOutcome() const { return outcome_; }

private:
    bool ReadKind(int kind, BookmarkList& list, std::string& error);
    StoreOutcome DeleteFrom(int kind, const std::string& store, const std::string& id, const std::string& folder,
                            std::string& error);

    BookmarkList bookmarks_;
    StoreOutcome outcome_ = StoreOutcome::Failed;
};

} // namespace kvl

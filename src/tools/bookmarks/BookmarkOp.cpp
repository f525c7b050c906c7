/*
 * Reads and deletes bookmarks in each browser kind's store by dispatching on the kind to a
 * format-specific reader or remover. BookmarkFilePath finds the store on every call. An empty path
 * means the kind is skipped when reading and the call fails when deleting. Reading accumulates
 * into bookmarks_, which Bookmarks() returns. Deleting keeps its StoreOutcome in outcome_ for
 * LastOutcome().
 */
#include "tools/bookmarks/BookmarkOp.h"

#include "tools/bookmarks/BookmarkStores.h"
#include "tools/bookmarks/ChromeBookmarks.h"
#include "tools/bookmarks/HtmlBookmarks.h"
#include "tools/bookmarks/OperaBookmarks.h"
#include "tools/bookmarks/PlacesBookmarks.h"
#include "tools/bookmarks/StoreText.h"
#include "tools/bookmarks/UrlFavorites.h"

namespace kvl {

bool TBookmarkOp::ReadBookmarks(int kind, BookmarkList& list, std::string& error)
{
    list.clear();
    bookmarks_.clear();
    bool ok = true;
    // Kind 0 walks 1 to kBrowserKinds, any other kind only itself; ok in the condition stops at
    // the first failing store.
    for (int k = kind == 0 ? 1 : kind; ok && k <= (kind == 0 ? kBrowserKinds : kind); ++k)
        ok = ReadKind(k, bookmarks_, error);
    // The copy happens on failure too, so list holds the kinds read before it.
    list = bookmarks_;
    return ok;
}

bool TBookmarkOp::ReadKind(int kind, BookmarkList& list, std::string& error)
{
    const std::string store = BookmarkFilePath(kind);
    // A missing store is not an error while reading.
    if (store.empty())
        return true;
    // The favorites reader reports no error, so kind 1 always succeeds here.
    if (kind == bkIE) {
        BookmarkList read = ReadFavorites(store);
        list.insert(list.end(), read.begin(), read.end());
        return true;
    }
    if (kind == bkFirefox3)
        return ReadPlacesBookmarks(store, list, error);
    std::string bytes;
    if (!ReadStoreFile(store, bytes, error))
        return false;
    BookmarkList read;
    if (kind == bkChrome) {
        if (!ParseChromeBookmarks(bytes, read, error)) {
            error = store + ": " + error;
            return false;
        }
    } else if (kind == bkFirefox2) {
        read = ParseHtmlBookmarks(bytes);
    } else {
        // Every remaining kind is parsed as Opera, with the kind passed along.
        read = ParseOperaBookmarks(bytes, int16_t(kind));
    }
    list.insert(list.end(), read.begin(), read.end());
    return true;
}

bool TBookmarkOp::DeleteBookmark(int kind, const std::string& id, const std::string& folder, std::string* reason)
{
    std::string error;
    const std::string store = BookmarkFilePath(kind);
    if (store.empty()) {
        outcome_ = StoreOutcome::Failed;
        error = "the browser's bookmark store is not there";
    } else {
        outcome_ = DeleteFrom(kind, store, id, folder, error);
    }
    if (reason)
        *reason = outcome_ == StoreOutcome::Failed ? error : std::string();
    // NotFound counts as success, since the bookmark is gone either way.
    return outcome_ != StoreOutcome::Failed;
}

StoreOutcome TBookmarkOp::DeleteFrom(int kind, const std::string& store, const std::string& id,
                                     const std::string& folder, std::string& error)
{
    if (kind == bkIE)
        return DeleteFavorite(store, folder, id, error);
    // A running Firefox keeps its own picture of the profile's bookmarks: it is not edited under it.
    if ((kind == bkFirefox2 || kind == bkFirefox3) && FirefoxRunsOn(FirefoxProfileFolder())) {
        error = kBookmarkReadErrorText;
        return StoreOutcome::Failed;
    }
    if (kind == bkFirefox3)
        return DeletePlacesBookmark(store, id, error);
    std::string bytes;
    if (!ReadStoreFile(store, bytes, error))
        return StoreOutcome::Failed;
    StoreOutcome outcome;
    if (kind == bkChrome) {
        outcome = RemoveChromeBookmark(bytes, id, error);
    } else {
        StoreLines lines = StoreLines::Split(bytes);
        outcome = kind == bkFirefox2 ? RemoveHtmlBookmark(lines, id) : RemoveOperaBookmark(lines, id);
        // The lines are joined back only after a removal.
        if (outcome == StoreOutcome::Done)
            bytes = lines.Join();
    }
    // Only Done rewrites the file; NotFound leaves it untouched and is returned as it is.
    if (outcome == StoreOutcome::Done && !RewriteStoreFile(store, bytes, error))
        return StoreOutcome::Failed;
    return outcome;
}

} // namespace kvl

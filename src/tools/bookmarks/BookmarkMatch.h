#pragma once
// The bookmark scan: every ticked browser's bookmarks, each matched against
// the groups found so far, by name (ScanCase 12) or by address (13).
#include "core/RunControl.h"
#include "tools/bookmarks/BookmarkInfo.h"

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvl {

// A group: the first bookmark's name and address, and its members (the first with Similarity 100).
struct TSearchBookmark {
    std::string Name;
    std::string Url;
    int32_t Count = 0;
    BookmarkList Items;
};
using BookmarkGroups = std::vector<TSearchBookmark>;

// The Bookmark page's settings.
struct BookmarkScanSettings {
    std::array<bool, kBrowserKinds> browsers{}; // "Bookmark Type", item k-1 for kind k
    int16_t scanCase = 12;                      // 12 "Scan for name", 13 "Scan for URL"
    bool similarityTicked = true;               // "Similarity"
    int similarity = 100;                       // its number box, 1 to 100
    bool otherRequired = false;                 // "Same URL" (mode 12) or "Same name" (mode 13)
    int Threshold() const { return similarityTicked ? similarity : 100; }
    bool AnyBrowser() const;
};

// Matches bookmarks against the groups made so far, in their order of
// creation: the first group whose head fits takes the bookmark. Heads are
// indexed by their lower-cased key (threshold 100) or by the key's first
// piece (below 100, since a different first piece scores 0), so a bookmark
// meets only the heads that could take it: O(1) per bookmark at threshold
// 100, else O(heads sharing its host) UrlSimilarity calls.
class BookmarkMatcher {
public:
    BookmarkMatcher(int16_t scanCase, bool otherRequired, int threshold);

    // Forgets every group.
    void Clear();
    // Adds candidate to the first group that fits; false when it fit none
    // (then it starts a group of its own, with Similarity 100).
    bool MatchBookmark(const TBookmarkInfo& candidate);

    const BookmarkGroups& Groups() const { return groups_; }
    // For sorting once the matching is over (the index then no longer fits).
    BookmarkGroups& SortableGroups() { return groups_; }
    int16_t ScanCase() const { return scanCase_; }
    // Groups of two or more, and the bookmarks in them.
    int64_t DuplicateGroups() const { return duplicateGroups_; }
    int64_t BookmarksInGroups() const { return bookmarksInGroups_; }

private:
    struct Head {
        std::string key, other; // lower case
    };
    void Join(size_t group, const TBookmarkInfo& candidate, double similarity);

    int16_t scanCase_;
    bool otherRequired_;
    int threshold_;
    BookmarkGroups groups_;
    std::vector<Head> heads_;
    std::unordered_map<std::string, std::vector<size_t>> index_;
    int64_t duplicateGroups_ = 0;
    int64_t bookmarksInGroups_ = 0;
};

// How a browser whose store cannot be read is told of (kind, reason).
using BookmarkReadErrorHandler = std::function<void(int kind, const std::string& reason)>;

// The whole scan: waits while paused once, then reads each ticked browser in
// list order and matches its bookmarks while no Stop is asked for (a Stop
// ends the matching; later browsers are still read). A store that cannot be
// read gives no bookmarks and one call of onReadError.
void ScanBookmarks(const BookmarkScanSettings& settings, RunControl& control, BookmarkMatcher& matcher,
                   const BookmarkReadErrorHandler& onReadError);

} // namespace kvl

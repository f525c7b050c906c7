/*
 * Groups scanned bookmarks into sets of likely duplicates and runs the scan that feeds them.
 * ScanBookmarks reads each ticked browser through TBookmarkOp, grows the RunControl gauge by each
 * list's size and hands every bookmark to BookmarkMatcher::MatchBookmark. The matcher keeps three
 * parallel structures: groups_ holds the results, heads_ holds each group's first key and other
 * text at the same position, and index_ maps an IndexKey to the positions filed under it. Join
 * keeps the duplicate counters current, so they are right while the scan is still running.
 */
#include "tools/bookmarks/BookmarkMatch.h"

#include "platform/TextCase.h"
#include "tools/bookmarks/BookmarkOp.h"
#include "tools/bookmarks/UrlSimilarity.h"

#include <algorithm>

namespace kvl {
namespace {

// What the index files a head under: the whole key at threshold 100, else
// the first piece of the key as UrlSimilarity sees it.
std::string IndexKey(const std::string& lowerKey, int threshold)
{
    if (threshold >= 100)
        return lowerKey;
    const std::string s = StrippedAddress(lowerKey);
    // With no '/', find gives npos and substr returns the whole stripped key; "a.b/c" files under
    // "a.b".
    return s.substr(0, s.find('/'));
}

} // namespace

bool BookmarkScanSettings::AnyBrowser() const
{
    // False when no kind is ticked, in which case a scan reads nothing.
    return std::any_of(browsers.begin(), browsers.end(), [](bool ticked) { return ticked; });
}

// The clamp keeps 100 as the exact-match setting: 0 becomes 1 and 150 becomes 100.
BookmarkMatcher::BookmarkMatcher(int16_t scanCase, bool otherRequired, int threshold)
    : scanCase_(scanCase), otherRequired_(otherRequired), threshold_(std::clamp(threshold, 1, 100))
{
}

void BookmarkMatcher::Clear()
{
    groups_.clear();
    // index_ holds positions into heads_ and groups_, so all three must be cleared together or
    // stale positions would point past the vectors.
    heads_.clear();
    index_.clear();
    duplicateGroups_ = bookmarksInGroups_ = 0;
}

bool BookmarkMatcher::MatchBookmark(const TBookmarkInfo& candidate)
{
    // Any case other than 13 matches by name; case 13 swaps key and other so the address is
    // compared.
    const bool byName = scanCase_ != 13;
    Head c{LowerText(byName ? candidate.Name : candidate.Url), LowerText(byName ? candidate.Url : candidate.Name)};
    std::vector<size_t>& heads = index_[IndexKey(c.key, threshold_)];
    for (size_t group : heads) {
        const Head& h = heads_[group];
        // The other text must be equal after lower-casing. For example, in case 13 this means the
        // same name.
        if (otherRequired_ && c.other != h.other)
            continue;
        int s = 100;
        if (threshold_ >= 100) {
            if (c.key != h.key)
                continue;
        } else {
            s = UrlSimilarity(c.key, h.key);
            if (s < threshold_)
                continue;
        }
        // The first fitting head in creation order wins, even when a later head would score
        // higher.
        Join(group, candidate, double(s));
        return false;
    }
    // The new position is groups_.size() before emplace_back, which is also heads_'s next index,
    // so the three structures stay aligned.
    heads.push_back(groups_.size());
    heads_.push_back(std::move(c));
    TSearchBookmark& g = groups_.emplace_back();
    g.Name = candidate.Name;
    g.Url = candidate.Url;
    g.Count = 1;
    g.Items.push_back(candidate);
    g.Items.back().Similarity = 100;
    return true;
}

void BookmarkMatcher::Join(size_t group, const TBookmarkInfo& candidate, double similarity)
{
    TSearchBookmark& g = groups_[group];
    g.Items.push_back(candidate);
    g.Items.back().Similarity = similarity;
    ++g.Count;
    // The second member turns a single into a duplicate group, counting the group and both
    // members; a group of four adds 1 group and 4 bookmarks.
    if (g.Items.size() == 2) {
        ++duplicateGroups_;
        bookmarksInGroups_ += 2;
    } else {
        ++bookmarksInGroups_;
    }
}

void ScanBookmarks(const BookmarkScanSettings& settings, RunControl& control, BookmarkMatcher& matcher,
                   const BookmarkReadErrorHandler& onReadError)
{
    // The pause is waited out only once, before any store is read.
    control.WaitWhilePaused();
    TBookmarkOp op;
    for (int kind = 1; kind <= kBrowserKinds; ++kind) {
        if (!settings.browsers[size_t(kind - 1)])
            continue;
        BookmarkList list;
        std::string error;
        if (!op.ReadBookmarks(kind, list, error)) {
            // A failed read may leave part of a list; clearing it keeps that browser out of the
            // groups.
            list.clear();
            if (onReadError)
                onReadError(kind, error);
        }
        // The total is not known up front, so the maximum grows by each browser's count.
        control.SetGaugeMaximum(control.GaugeMaximum() + int64_t(list.size()));
        for (const TBookmarkInfo& bookmark : list) {
            if (control.StopRequested())
                break;
            // Handling messages can ask for a Stop, so it is checked again. A break leaves only
            // this browser's loop.
            control.ProcessPendingMessages();
            if (control.StopRequested())
                break;
            control.StepGauge();
            control.SetScanMessage(bookmark.Name);
            matcher.MatchBookmark(bookmark);
        }
    }
}

} // namespace kvl

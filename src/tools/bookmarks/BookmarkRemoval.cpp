#include "tools/bookmarks/BookmarkRemoval.h"

#include "core/Dialogs.h"
#include "core/SessionState.h"
#include "results/DeletedBookmarkRecord.h"
#include "tools/bookmarks/BookmarkOp.h"
#include "tools/bookmarks/BookmarkResults.h"

namespace kvl {

std::string BookmarkRowRemover::DisplayText(size_t index) const
{
    if (index >= state_.ResultRows.size())
        return {};
    const TSearchBookmarkResult r = results_.Record(state_.ResultRows[index]);
    return r.Name + " (" + r.Url + ")";
}

std::string BookmarkRowRemover::Remove(size_t index)
{
    reason_.clear();
    if (index >= state_.ResultRows.size() || state_.ResultRows[index].RowKind != rkMember) {
        reason_ = "no such row";
        return "Failed";
    }
    const TSearchBookmarkResult r = results_.Record(state_.ResultRows[index]);
    // The record comes first, so that a bookmark is never gone unrecorded.
    if (backup_ && !RecordDeletedBookmark(r.Browser, r.Name, r.Url)) {
        reason_ = "DelBookmark.ini could not be written";
        return "Failed";
    }
    TBookmarkOp op;
    if (op.DeleteBookmark(r.Browser, r.BookmarkId, r.Folder, &reason_))
        return "Succeeded";
    // A browser that holds its store: said once per removal, as the scan says it.
    if (reason_ == kBookmarkReadErrorText && !toldLocked_) {
        toldLocked_ = true;
        Dialogs().MessageBox(kBookmarkReadErrorText, kBookmarkReadErrorTitle, MsgKind::Warning);
    }
    return "Failed";
}

} // namespace kvl

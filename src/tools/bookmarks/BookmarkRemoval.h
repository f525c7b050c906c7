#pragma once
// Deletion of ticked bookmark rows from their browsers' stores, each first
// recorded in DelBookmark.ini when the backup is wanted.
#include "core/ResultSource.h"

namespace kvl {

class BookmarkResults;

class BookmarkRowRemover : public IRowRemover {
public:
    BookmarkRowRemover(const SessionState& state, const BookmarkResults& results, bool backup)
        : state_(state), results_(results), backup_(backup)
    {
    }
    std::string KindWord() const override { return "bookmarks"; }
    // "name (address)".
    std::string DisplayText(size_t index) const override;
    std::string Remove(size_t index) override;
    std::string Reason() const override { return reason_; }

private:
    const SessionState& state_;
    const BookmarkResults& results_;
    bool backup_;
    std::string reason_;
    bool toldLocked_ = false;
};

} // namespace kvl

#pragma once
// Incremental grouping of the files a scan collects. Each file joins the
// first group, in list order, that it matches, or starts a group of its own.
// The groups are indexed (by name, by size and content, by title, by name
// length), so offering a file costs about O(1) plus the groups that could
// really match it, instead of a walk over every group; the result is the
// same as that walk's.
#include "core/RunControl.h"
#include "core/SessionState.h"
#include "scan/ChecksumCache.h"
#include "scan/ScanCriteria.h"
#include "scan/ScanEntry.h"

#include <memory>
#include <string>
#include <string_view>

namespace kvl {

class CandidateMatcher {
public:
    // Groups go to the state's file results (FileCandidates) by state.ScanCase (1 same name, 2 same
    // content, 3 same song title, 4 similar name or picture), with the
    // "also have" options of page.
    CandidateMatcher(SessionState& state, const CriteriaPage& page, RunControl& run);
    ~CandidateMatcher();
    CandidateMatcher(const CandidateMatcher&) = delete;
    CandidateMatcher& operator=(const CandidateMatcher&) = delete;

    // True when the file joined a group, or was dropped because it matched a
    // group but failed an "also have" test (or is a file already collected
    // by another path, in content scans).
    bool MatchCandidate(const std::string& folder, const ScanEntry& entry);
    // Starts a new group from the file, at the end of the list.
    void AddCandidate(const std::string& folder, const ScanEntry& entry);
    // MatchCandidate, then AddCandidate when the file was not absorbed.
    void Offer(const std::string& folder, const ScanEntry& entry)
    {
        if (!MatchCandidate(folder, entry))
            AddCandidate(folder, entry);
    }

    // The walk's way in: a same-content scan gathers files in batches and
    // reads a batch's files on worker threads before offering them, in the
    // same order; Drain offers what is left (until Stop). Other scans offer
    // at once.
    void Queue(const std::string& folder, const ScanEntry& entry);
    void Drain();
    // A file about to be queued (a few files ahead): its place in the
    // indexes starts loading. Only a hint; changes no result.
    void Prefetch(std::string_view name) const;
    // The walk's pause: reading on the workers holds still too.
    void WaitWhilePaused();

    const ChecksumCache& Checksums() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kvl

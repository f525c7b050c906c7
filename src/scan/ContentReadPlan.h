#pragma once
// Plans, batch by batch, the reads a same-content scan's matching will ask
// for, so that worker threads can make them first: the first bytes of every
// file that meets another file of its size, then the whole content of every
// file that meets another file of its size and first bytes. That covers all
// the matching reads (group heads are earlier files of the size) and each
// file is planned once per stage; reading a few files more than the matching
// needs (a file dropped by an "also have" test) changes nothing.
#include "scan/ChecksumStore.h"
#include "scan/ContentReadPool.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kvl {

// Files of one stretch of the walk, in list order, with open copies of
// their folders so that they are described and opened without a path walk.
// Once handed to the workers it stays unchanged until they are done.
struct ContentBatch {
    struct File {
        uint32_t folder;
        bool gone = false; // no longer the regular file listed
        ScanEntry entry;
        // The first bytes when read while describing (Stopped: not read).
        ReadOutcome prefixOutcome = ReadOutcome::Stopped;
        int prefixError = 0;
        ContentKey prefixKey;
        int32_t stored = -1; // its entry in the checksum store, when it still holds
    };
    explicit ContentBatch(uint32_t serial) : serial(serial) { }
    ~ContentBatch() { CloseFolders(); }
    ContentBatch(const ContentBatch&) = delete;
    ContentBatch& operator=(const ContentBatch&) = delete;

    // Adds a listed file; its folder's descriptor is copied once per folder.
    void Add(const std::string& folder, int folderFd, const ScanEntry& entry);
    // The facts of file i when it was listed without them (on a worker),
    // with its first bytes too when readFirstBytes is set; stop() is asked
    // before each block.
    void Describe(size_t i, const std::function<bool()>& stop);
    void CloseFolders();

    const uint32_t serial;
    // Keys kept by earlier scans, looked up as files are described; none when null.
    ChecksumStore* store = nullptr;
    // Describe by opening: one path look-up for the facts and the first
    // bytes, where a statx now and an open later would take two.
    bool readFirstBytes = false;
    std::vector<std::string> folders;
    std::vector<int> folderFds; // -1: opened by path
    std::vector<File> files;
    std::vector<ReadJob> prefixReads, fullReads;
    std::vector<ReadPhase> phases;
};

class ContentReadPlanner {
public:
    // The first-bytes reads of a described batch's files (and of earlier
    // files they pair with), into batch.prefixReads.
    void PlanPrefixes(ContentBatch& batch);
    // The whole-content reads that the first bytes read call for, into
    // batch.fullReads.
    void PlanFulls(ContentBatch& batch);
    // Whether the next batch should read first bytes while describing: when
    // most files of the last one met an earlier file of their size and the
    // checksum store knew few of them.
    bool ReadFirstBytesEarly() const { return readEarly_; }

private:
    struct Waiting {
        uint32_t serial = 0;
        bool planned = false;
        ReadJob job;
    };
    struct SizedKey {
        int64_t size;
        ContentKey key;
        bool operator==(const SizedKey&) const = default;
    };
    struct SizedKeyHash {
        size_t operator()(const SizedKey& k) const;
    };
    // The first file of a size (or size and first bytes) waits here until a
    // second one comes; both are then planned, and every later one at once.
    static void Pair(Waiting& first, bool isFirst, const ContentBatch& batch, uint32_t folder, ReadJob job,
                     std::vector<ReadJob>& out);

    bool readEarly_ = true;
    absl::flat_hash_set<FileId, FileIdHash> seen_;
    // The tables hold a number in waiting_: small slots, cheap to grow.
    Waiting& WaitingAt(uint32_t& slot, bool isFirst);
    std::deque<Waiting> waiting_;
    absl::flat_hash_map<int64_t, uint32_t> bySize_;
    absl::flat_hash_map<SizedKey, uint32_t, SizedKeyHash> byPrefix_;
};

} // namespace kvl

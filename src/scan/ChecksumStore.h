#pragma once
// Content keys kept between scans in a SQLite file, so that a file read by an
// earlier scan and unchanged since is not read again.
//
// A file is known by device and inode, and its entry holds only while the
// file's size and its modification and change times, to the nanosecond, are
// those it had when it was read: every write, truncation, rename, change of
// owner or mode moves the change time, and no program can set it back. A
// file changed less than SettleTime() before the scan began is not kept,
// since a time stamp of coarse grain could still take a second change
// without moving. Volumes whose time stamps the client may cache (network
// and FUSE file systems) are left out.
//
// Cost: Open loads the entries of the scanned volumes into a flat table,
// O(entries), once; Find is O(1) and may run on many threads at once while
// nothing else touches the store; Save writes what is new, drops what went
// out of date and prunes, in one transaction.
//
// Pruning: once a scan has walked to its end, the entries of files in a
// folder below one of its starting folders that the scan did not meet are
// gone (removed, renamed, or no longer taken by the filter), and so are the
// entries of files met with another stamp.
//
// A file that is not this program's store (another schema or version,
// damaged pages, a row whose seal does not match) is never trusted: it is
// moved aside and a new store begun. A store another scan holds locked is
// left alone, and this scan runs without one.
#include "common/DateTime.h"
#include "scan/ChecksumCache.h"
#include "scan/ScanEntry.h"

#include <absl/container/flat_hash_map.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kvl {

// What identifies the state of a file's bytes, besides device and inode.
struct FileStamp {
    int64_t size = 0;
    DateTime modified = 0;
    DateTime changed = 0;
};

class ChecksumStore {
public:
    enum class Outcome {
        Opened,     // an existing store, its entries loaded
        Created,    // none was there
        Rebuilt,    // the file was not to be trusted: moved aside, a new one begun
        Locked,     // held by another scan: none this time
        Unavailable // cannot be made (no folder, no rights)
    };

    // The store of the running program: "checksums-UID.sqlite" in
    // Paths().CacheFolder; empty when the program keeps no cache folder.
    static std::string DefaultPath();
    // Devices of the starting folders whose files may be cached (local file
    // systems only).
    static std::vector<uint64_t> CacheableDevices(const std::vector<std::string>& roots);

    // Opens or creates the store at path and loads the entries of files on
    // `devices`; keys read from now on are kept when their file had settled
    // by scanStart. Null when locked or not to be had.
    static std::unique_ptr<ChecksumStore> Open(const std::string& path, const std::vector<uint64_t>& devices,
                                               DateTime scanStart, Outcome* outcome = nullptr);
    ~ChecksumStore();
    ChecksumStore(const ChecksumStore&) = delete;
    ChecksumStore& operator=(const ChecksumStore&) = delete;

    // How long a file must have gone unchanged before a scan for its keys to
    // be kept (2 s: the coarsest time stamps, FAT's, have 2 s grain).
    static DateTime SettleTime();
    static void SetSettleTime(DateTime settle); // tests

    size_t Size() const { return entries_.size(); }

    // What the store of the last scan did, for tests and benchmarks.
    struct Report {
        Outcome outcome = Outcome::Unavailable;
        size_t loaded = 0;    // entries of the scanned volumes
        int64_t recalled = 0; // files whose keys held (not read again)
        size_t written = 0;   // entries added or renewed
        size_t dropped = 0;   // entries out of date or pruned
    };
    static Report LastReport();

    // The entry of a described file whose stamp is still the one stored, or
    // -1. Marks the entry met, or out of date. Safe from any thread while
    // Remember and Save are not running.
    int32_t Find(const ScanEntry& entry);
    // Starts loading the table slot of a file about to be described (its
    // inode from the folder's listing): the look-up after the statx then
    // finds it in the processor's cache.
    void Prefetch(uint64_t device, uint64_t inode) const { index_.prefetch(FileId{device, inode}); }
    bool HasWhole(int32_t index) const { return entries_[size_t(index)].hasWhole; }
    const ContentKey& Prefix(int32_t index) const { return entries_[size_t(index)].prefix; }
    const ContentKey& Whole(int32_t index) const { return entries_[size_t(index)].whole; }

    // A key read by this scan: of the first bytes, or of the whole content
    // (whole). stored: the file's entry from Find, or -1. folder: where the
    // file is, ending with "/". Keys of files that had not settled, or of
    // volumes not loaded, are not kept.
    void Remember(const FileId& id, const FileStamp& stamp, int32_t stored, std::string_view folder, bool whole,
                  const ContentKey& key);

    // Writes the keys remembered, drops entries met out of date and, when the
    // scan walked to its end (complete), prunes below the starting folders
    // (roots end with "/"). False when the store was busy or failed: nothing
    // is written then.
    bool Save(const std::vector<std::string>& roots, bool complete);

private:
    struct Entry {
        FileId id;
        FileStamp stamp;
        int64_t folder = 0;
        bool hasWhole = false;
        uint8_t mark = 0; // a Mark, written through std::atomic_ref by the workers
        ContentKey prefix;
        ContentKey whole;
    };
    struct Pending {
        FileStamp stamp;
        int32_t stored = -1;
        uint32_t folder = 0; // in pendingFolders_
        bool hasPrefix = false;
        bool hasWhole = false;
        ContentKey prefix;
        ContentKey whole;
    };
    enum Mark : uint8_t { kUnmet, kMet, kOutOfDate };
    static uint8_t MarkOf(Entry& e) { return std::atomic_ref<uint8_t>(e.mark).load(std::memory_order_relaxed); }
    static void SetMark(Entry& e, Mark m) { std::atomic_ref<uint8_t>(e.mark).store(m, std::memory_order_relaxed); }
    enum class Trial { Ok, Locked, Damaged, Unavailable };

    ChecksumStore() = default;
    Trial TryOpen(const std::string& path, const std::vector<uint64_t>& devices);
    Trial Load(const std::vector<uint64_t>& devices);
    bool Loaded(uint64_t device) const;
    void Close();

    sqlite3* db_ = nullptr;
    bool created_ = false;
    DateTime scanStart_ = 0;
    std::vector<uint64_t> devices_;
    std::vector<Entry> entries_;
    absl::flat_hash_map<FileId, uint32_t, FileIdHash> index_;
    std::atomic<int64_t> recalled_{0};
    absl::flat_hash_map<FileId, Pending, FileIdHash> pending_;
    std::vector<std::string> pendingFolders_;
};

} // namespace kvl

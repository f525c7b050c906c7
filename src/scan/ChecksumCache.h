#pragma once
// Content checksums of the files of one scan, each file read at most once.
// A file is known by device and inode, so hard links share one entry. The
// key of a file's bytes is its CRC-32 together with a 128-bit digest from the
// same read: equal keys mean equal bytes, where a CRC-32 alone can collide.
#include "common/Digest.h"
#include "core/RunControl.h"
#include "scan/ScanEntry.h"
#include "scan/UnreadPlaces.h"

#include <absl/container/flat_hash_map.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kvl {

struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    size_t operator()(const FileId& id) const
    {
        uint64_t x = id.inode ^ (id.device * 0x9E3779B97F4A7C15ull); // splitmix64 finaliser
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return size_t(x ^ (x >> 31));
    }
};

struct ContentKey {
    uint32_t crc = 0;
    Digest128 digest;
    bool operator==(const ContentKey&) const = default;
};

struct ContentKeyHash {
    size_t operator()(const ContentKey& k) const { return size_t(k.digest.low ^ (k.digest.high * 31) ^ k.crc); }
};

enum class ReadOutcome { Done, Unreadable, Stopped };

// One file read in stages with one open: its first bytes, then on to the
// end, hashed as it goes. The file must still be the regular file the entry
// describes (same device, inode and size). The entry's open folder is used
// when it has one (no path walk), else the path.
class ContentReader {
public:
    ContentReader() = default;
    ~ContentReader();
    ContentReader(const ContentReader&) = delete;
    ContentReader& operator=(const ContentReader&) = delete;

    // Unreadable when it cannot be opened or is not the file listed.
    ReadOutcome Open(const std::string& path, const ScanEntry& entry)
    {
        return Open(entry.folderFd, entry.name.empty() ? nullptr : entry.name.c_str(), path, entry.size, entry.device,
                    entry.inode);
    }
    // The same for a file named `name` in an open folder, or by its path
    // when folderFd is -1 or name is null.
    ReadOutcome Open(int folderFd, const char* name, const std::string& path, int64_t size, uint64_t device,
                     uint64_t inode);
    // Opens a file for reading, never through a final symbolic link nor
    // waiting on a FIFO; -1 on failure. The caller checks what it opened.
    static int OpenFile(int folderFd, const char* name, const std::string& path);
    // Takes over fd, a regular file of `size` bytes opened and checked by
    // the caller, to be read from its start; the reader closes it.
    void Adopt(int fd, int64_t size);
    // Reads on until `limit` bytes from the start are read (all of the file
    // when limit < 0) and gives the key of every byte read so far. stop() is
    // asked before each block; true ends the read with Stopped, after which
    // the reader is of no further use.
    template <class Stop>
    ReadOutcome ReadTo(int64_t limit, Stop&& stop, ContentKey& key)
    {
        ReadOutcome outcome = ReadOutcome::Unreadable;
        for (;;) {
            if (stop()) {
                Close();
                return ReadOutcome::Stopped;
            }
            if (!Step(limit, key, outcome))
                return outcome;
        }
    }

    // Closes the file; the reader can open another.
    void Close();
    // Files, in this process so far, whose first block was not in the
    // system's cache: reading had to wait for the disk.
    static uint64_t DiskWaits() { return diskWaits_.load(std::memory_order_relaxed); }
    // Why the last Open or read gave Unreadable: an errno; 0 when the file
    // was gone or no longer the file listed.
    int Error() const { return error_; }

private:
    // Reads one block; false once the outcome is known.
    bool Step(int64_t limit, ContentKey& key, ReadOutcome& outcome);
    static std::atomic<uint64_t> diskWaits_;
    int fd_ = -1;
    int error_ = 0;
    int64_t size_ = 0;
    int64_t done_ = 0;
    std::unique_ptr<ContentHasher> hasher_;
};

// Reads the first `limit` bytes of a file (all of it when limit < 0) into a
// key. The file must still be the regular file the entry describes (same
// device, inode and size); otherwise, or on a read error, Unreadable. run,
// when given, is pumped before each block and a stop request ends the read
// with Stopped (the partial key is of no use).
ReadOutcome ReadContentKey(const std::string& path, const ScanEntry& entry, int64_t limit, RunControl* run,
                           ContentKey& key);

// Keys of the first bytes and of the whole content, per file. Reading is
// O(size) once per file; a look-up after that is O(1). A read cut short by a
// stop request is not kept.

class ChecksumCache {
public:
    static constexpr int64_t kPrefixBytes = 4096;

    ChecksumCache();
    ~ChecksumCache();
    ChecksumCache(const ChecksumCache&) = delete;
    ChecksumCache& operator=(const ChecksumCache&) = delete;

    // A key read elsewhere (on a worker thread), kept as if read here. A
    // Stopped outcome is not kept. The first bytes of a file no longer than
    // the prefix are its whole content. error: the reader's Error().
    void Store(const FileId& id, bool full, int64_t size, ReadOutcome outcome, const ContentKey& key, int error = 0);

    ReadOutcome Prefix(const std::string& path, const ScanEntry& entry, RunControl* run, ContentKey& key)
    {
        return Prefix(path, {}, entry, run, key);
    }
    ReadOutcome Full(const std::string& path, const ScanEntry& entry, RunControl* run, ContentKey& key)
    {
        return Full(path, {}, entry, run, key);
    }
    // The same for the file `name` in `folder`: the path is only made when
    // the file has to be read by it.
    ReadOutcome Prefix(const std::string& folder, std::string_view name, const ScanEntry& entry, RunControl* run,
                       ContentKey& key);
    ReadOutcome Full(const std::string& folder, std::string_view name, const ScanEntry& entry, RunControl* run,
                     ContentKey& key);

    // Loads the table slot of a file about to be stored or looked up.
    void Prefetch(const FileId& id) const { records_[ShardOf(id)].prefetch(id); }

    void Clear();
    // Whole-content reads done so far (files no longer than the prefix are
    // read whole by Prefix and counted here too).
    int64_t FullReads() const { return fullReads_; }
    // The files that Prefix or Full found unreadable for an error (not for
    // being gone or changed), each once.
    const UnreadPlaces& Unread() const { return unread_; }

private:
    enum State : uint8_t { Unknown, Known, Failed };
    struct Record {
        State prefixState = Unknown;
        State fullState = Unknown;
        int16_t error = 0; // of a failed read, until Unread() tells of it
        ContentKey prefix;
        ContentKey full;
    };
    // In shards, so that growing one moves a sixteenth of the records: a
    // table of a million files grown at once holds the window up.
    static constexpr int kShardBits = 4;
    using Records = absl::flat_hash_map<FileId, Record, FileIdHash>;
    std::array<Records, size_t(1) << kShardBits> records_;
    static size_t ShardOf(const FileId& id) { return FileIdHash()(id) >> (64 - kShardBits); }
    Record& RecordOf(const FileId& id) { return records_[ShardOf(id)][id]; }
    // The outcome a record's state gives; an unread file is told of once.
    ReadOutcome Told(Record& r, State state, const std::string& folder, std::string_view name);
    int64_t fullReads_ = 0;
    UnreadPlaces unread_;
    // The file whose first bytes were read last, still open, so that its
    // whole-content key goes on from there.
    FileId openId_;
    std::unique_ptr<ContentReader> open_;
};

// CRC-32 of a whole file; 0 when it cannot be read.
uint32_t FileCrc32(const std::string& path, RunControl* run = nullptr);
// True when two paths hold the same bytes: both readable, equal size, CRC-32
// and 128-bit digest. The same file reached by two paths is not a copy of
// itself, so that gives false.
bool SameFileContent(const std::string& pathA, const std::string& pathB, RunControl* run = nullptr);

} // namespace kvl

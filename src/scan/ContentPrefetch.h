#pragma once
// Reading ahead for a same-content scan. The walk announces each file in list
// order some way before the matching takes it; worker threads then read the
// files the matching will ask for: the first bytes of every file whose size
// is met twice, and the whole content of every file whose size and first
// bytes are met twice. The matching still asks in list order and decides
// alone, so the groups are the same as without reading ahead; it only finds
// many keys ready, or waits for one being read.
//
// Workers touch nothing but the files and this object: no window, no session
// state, no run control. Announcing and taking are O(1) on average.
#include "app/RunControl.h"
#include "scan/ChecksumCache.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kvl {

class ContentPrefetch {
public:
    explicit ContentPrefetch(unsigned workers);
    // Stops the workers; a read cut short is thrown away.
    ~ContentPrefetch();
    ContentPrefetch(const ContentPrefetch&) = delete;
    ContentPrefetch& operator=(const ContentPrefetch&) = delete;

    // The count asked for by the environment variable KELVANE_READ_THREADS;
    // 0 (no reading ahead) without it.
    static unsigned DefaultWorkers();

    // A file the matching will be offered later, in list order.
    void Announce(const std::string& path, const ScanEntry& entry);

    // The key of the file's first bytes (full false) or whole content when a
    // worker has read it, waiting (and pumping run) for one being read: true
    // with its outcome, or with Stopped when Stop is pressed meanwhile. False
    // when the caller must read it itself; it is then not read here.
    bool Take(const FileId& id, bool full, RunControl* run, ReadOutcome& outcome, ContentKey& key);

    // Reads done by the workers so far (for tests and benchmarks).
    int64_t ReadsDone() const { return readsDone_.load(); }

private:
    enum class Stage : uint8_t { Idle, Queued, Reading, Done, Taken };
    struct Part {
        Stage stage = Stage::Idle;
        ReadOutcome outcome = ReadOutcome::Unreadable;
        ContentKey key;
    };
    struct File {
        std::string path;
        ScanEntry entry; // size, device and inode only
        Part prefix, full;
    };
    struct Job {
        FileId id;
        bool full;
    };
    struct SizedKey {
        int64_t size;
        ContentKey key;
        bool operator==(const SizedKey&) const = default;
    };
    struct SizedKeyHash {
        size_t operator()(const SizedKey& k) const
        {
            return size_t(k.key.digest.low ^ (k.key.digest.high * 31) ^ k.key.crc ^ uint64_t(k.size) * 0x9E3779B97F4A7C15ull);
        }
    };

    void Schedule(const FileId& id, bool full); // under the lock
    void Work();
    // Reads one part, and goes on to the whole content when the first bytes
    // turn out to be shared with another file of the size.
    void Read(std::unique_lock<std::mutex>& lock, const Job& job);

    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable partDone_;
    std::deque<Job> queue_;
    std::unordered_map<FileId, File, FileIdHash> files_;
    std::unordered_map<int64_t, FileId> firstOfSize_;
    std::unordered_map<SizedKey, FileId, SizedKeyHash> firstOfPrefix_;
    std::atomic<bool> cancel_{false};
    std::atomic<int64_t> readsDone_{0};
    std::vector<std::thread> workers_;
};

} // namespace kvl

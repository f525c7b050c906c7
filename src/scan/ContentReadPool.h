#pragma once
// Worker threads for a same-content scan: they describe and read the files
// of one batch while the scanning thread walks on. The matching hands over a
// whole batch at a time and decides alone what the keys mean, so the groups
// are those of reading in turn; a batch costs a few wake-ups instead of a
// lock per file.
//
// Workers touch nothing but the files and the batch: no window, no session
// state, no run control.
#include "core/RunControl.h"
#include "scan/ChecksumCache.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvl {

struct ReadJob {
    std::string path;           // used when folderFd is -1
    const char* name = nullptr; // in folderFd, while its batch lasts
    int folderFd = -1;
    uint32_t folder = 0; // in its batch's folder list
    int64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    bool full = false; // the whole content, else the first kPrefixBytes
    ReadOutcome outcome = ReadOutcome::Stopped;
    int error = 0; // of an Unreadable outcome: ContentReader::Error()
    ContentKey key;
    // For the checksum store: the file's times as described, and its entry
    // there (-1: none that still holds).
    DateTime modified = 0;
    DateTime changed = 0;
    int32_t stored = -1;
};

// Reads one job on the calling thread; stop() is asked before each block.
void ReadJobKey(ReadJob& job, const std::function<bool()>& stop);

// One step of a batch: each(i) for every i below count() on all workers,
// then after() on one of them. count() is asked once the step before is
// done (the first one once every batch before is done); after() is skipped
// once Stop is pending.
struct ReadPhase {
    std::function<size_t()> count;
    std::function<void(size_t)> each;
    std::function<void()> after;
};

class ContentReadPool {
public:
    explicit ContentReadPool(unsigned workers);
    ~ContentReadPool();
    ContentReadPool(const ContentReadPool&) = delete;
    ContentReadPool& operator=(const ContentReadPool&) = delete;

    // Reads a disk takes at once to answer soonest (a solid-state or
    // virtual disk goes on gaining up to about this many).
    static constexpr unsigned kDiskQueueDepth = 16;
    // One worker per processor, at least kDiskQueueDepth;
    // KELVANE_READ_THREADS=N sets the count, 0 reads in turn on the
    // scanning thread. While every file read is found cached, only one
    // worker per processor takes files (all of a count chosen so): the
    // others would only take processor time from the matching.
    static unsigned DefaultWorkers();

    // Hands over a batch; the workers take batches in the order given, one
    // after the other. The phases must stay put until Wait returns for it.
    void Start(std::vector<ReadPhase>& phases);
    // Until the oldest batch not waited for yet is done; run (when given)
    // is pumped every few milliseconds, the workers hold still while it is
    // paused, and Stop ends every batch handed over: false then. True at
    // once when nothing is left to wait for.
    bool Wait(RunControl* run);
    // Holds the workers still before their next file or block (while the
    // walk is paused).
    void SetPaused(bool paused) { paused_ = paused; }
    // True once Stop has ended the batch; for each() and long reads.
    bool Stopping();
    // True once a read of this pool's time had to wait for the disk.
    bool Cold() const { return ContentReader::DiskWaits() != diskWaitsAtStart_; }

private:
    void Work(unsigned index);
    // Whether worker `index` takes files: once a read had to wait for the
    // disk all do, before that one per processor.
    bool Takes(unsigned index) const { return index < warmWorkers_ || ContentReader::DiskWaits() != diskWaitsAtStart_; }
    void Activate(); // the batch at the queue's front, with mutex_ held

    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable stepDone_;
    std::deque<std::vector<ReadPhase>*> queue_; // the front one is being worked on
    std::vector<ReadPhase>* phases_ = nullptr;
    uint64_t started_ = 0, finished_ = 0, waited_ = 0;
    uint64_t generation_ = 0;
    size_t phase_ = 0;          // the phase the workers are in
    unsigned left_ = 0;         // workers not through the phase yet
    unsigned busy_ = 0;         // workers not through the batch yet
    unsigned participants_ = 0; // workers that take part in the batch being worked on
    size_t phaseCount_ = 0;
    bool quit_ = false;
    std::atomic<size_t> next_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> paused_{false};
    unsigned warmWorkers_ = 1;
    uint64_t diskWaitsAtStart_ = 0;
    std::vector<std::thread> workers_;
};

} // namespace kvl

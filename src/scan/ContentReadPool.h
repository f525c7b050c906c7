#pragma once
// Worker threads that read files into content keys for a same-content scan.
// The matching hands over a whole batch of reads at a time and decides alone
// what the keys mean, so the groups are those of reading in turn; a batch
// costs one wake-up instead of a lock per file. The scanning thread goes on
// walking while a batch is read.
//
// Workers touch nothing but the files and the batch: no window, no session
// state, no run control.
#include "app/RunControl.h"
#include "scan/ChecksumCache.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvl {

struct ReadJob {
    std::string path;  // used when entry.folderFd is -1
    ScanEntry entry;   // name, folderFd, size, device and inode
    bool full = false; // the whole content, else the first kPrefixBytes
    ReadOutcome outcome = ReadOutcome::Stopped;
    ContentKey key;
};

// Reads in two stages: the first stage's jobs, then the jobs that plan()
// makes of their results (called on one worker once the first stage is
// done, never while Stop is pending).
struct ReadStages {
    std::vector<ReadJob> first;
    std::vector<ReadJob> second;
    std::function<void(const std::vector<ReadJob>& first, std::vector<ReadJob>& second)> plan;
};

class ContentReadPool {
public:
    explicit ContentReadPool(unsigned workers);
    ~ContentReadPool();
    ContentReadPool(const ContentReadPool&) = delete;
    ContentReadPool& operator=(const ContentReadPool&) = delete;

    // One worker per processor; KELVANE_READ_THREADS=N sets the count, 0
    // reads in turn on the scanning thread.
    static unsigned DefaultWorkers();

    // Starts reading; the stages must stay put until Wait returns. One
    // batch at a time.
    void Start(ReadStages& stages);
    // Until the batch is read; run (when given) is pumped every few
    // milliseconds, the workers hold still while it is paused, and Stop
    // ends the reading: false then, and the jobs not finished keep the
    // outcome Stopped. True at once when nothing was started.
    bool Wait(RunControl* run);
    // Holds the workers still between two blocks (while the walk is paused).
    void SetPaused(bool paused) { paused_ = paused; }

private:
    void Work();
    void RunJobs(std::vector<ReadJob>& jobs, std::atomic<size_t>& next);
    bool Stop();

    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable stageDone_;
    ReadStages* stages_ = nullptr;
    uint64_t generation_ = 0;
    unsigned firstLeft_ = 0;    // workers still in the first stage
    unsigned busy_ = 0;         // workers not done with the batch
    bool secondReady_ = false;
    bool quit_ = false;
    std::atomic<size_t> nextFirst_{0};
    std::atomic<size_t> nextSecond_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> paused_{false};
    std::vector<std::thread> workers_;
};

} // namespace kvl

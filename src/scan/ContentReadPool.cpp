#include "scan/ContentReadPool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace kvl {

void ReadJobKey(ReadJob& job, const std::function<bool()>& stop)
{
    static thread_local ContentReader reader; // one digest state per thread
    ReadOutcome outcome = reader.Open(job.folderFd, job.name, job.path, job.size, job.device, job.inode);
    if (outcome == ReadOutcome::Done)
        outcome = reader.ReadTo(job.full ? -1 : ChecksumCache::kPrefixBytes, stop, job.key);
    reader.Close();
    job.outcome = outcome;
    job.error = outcome == ReadOutcome::Unreadable ? reader.Error() : 0;
}

namespace {

bool ThreadsChosen()
{
    const char* env = std::getenv("KELVANE_READ_THREADS");
    return env && *env;
}

} // namespace

ContentReadPool::ContentReadPool(unsigned workers)
    : warmWorkers_(ThreadsChosen() ? std::max(workers, 1u)
                                   : std::clamp(std::thread::hardware_concurrency(), 1u, std::max(workers, 1u))),
      diskWaitsAtStart_(ContentReader::DiskWaits())
{
    for (unsigned i = 0; i < std::max(workers, 1u); ++i)
        workers_.emplace_back([this, i] { Work(i); });
}

ContentReadPool::~ContentReadPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        cancel_ = true;
    }
    start_.notify_all();
    stepDone_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

unsigned ContentReadPool::DefaultWorkers()
{
    if (ThreadsChosen())
        return unsigned(std::clamp(std::atoi(std::getenv("KELVANE_READ_THREADS")), 0, 64));
    // A worker mostly waits for the disk when the files are not cached: a
    // disk answers many reads at once far sooner than one after another,
    // so there are more workers than processors. With the files cached the
    // extra ones cost a few wake-ups a batch.
    return std::clamp(std::thread::hardware_concurrency(), kDiskQueueDepth, 32u);
}

bool ContentReadPool::Stopping()
{
    while (paused_.load(std::memory_order_relaxed) && !cancel_.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return cancel_.load(std::memory_order_relaxed);
}

void ContentReadPool::Work(unsigned index)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        start_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_)
            return;
        seen = generation_;
        // Not asked for this batch: every file so far was found cached.
        if (index >= participants_)
            continue;
        std::vector<ReadPhase>& phases = *phases_;
        for (size_t p = 0; p < phases.size(); ++p) {
            // Every worker is in phase p here; phaseCount_ was set for it.
            const size_t count = phaseCount_;
            lock.unlock();
            for (size_t i; Takes(index) && (i = next_.fetch_add(1, std::memory_order_relaxed)) < count;) {
                if (Stopping())
                    break;
                phases[p].each(i);
            }
            lock.lock();
            if (--left_ == 0) {
                // The last one through runs the step between phases.
                lock.unlock();
                if (!cancel_ && phases[p].after)
                    phases[p].after();
                const size_t nextCount = p + 1 < phases.size() && !cancel_ ? phases[p + 1].count() : 0;
                lock.lock();
                phaseCount_ = nextCount;
                next_ = 0;
                left_ = participants_;
                ++phase_;
                stepDone_.notify_all();
            } else {
                const size_t mine = phase_;
                stepDone_.wait(lock, [&] { return phase_ != mine || quit_; });
                if (quit_)
                    return;
            }
        }
        if (--busy_ == 0) {
            // The last one through goes on to the next batch handed over.
            ++finished_;
            queue_.pop_front();
            phases_ = nullptr;
            if (!queue_.empty())
                Activate();
            stepDone_.notify_all();
        }
    }
}

void ContentReadPool::Activate()
{
    std::vector<ReadPhase>& phases = *queue_.front();
    phases_ = &phases;
    // The workers beyond one per processor sit a batch out while nothing
    // waited for the disk, so they do not wake at each of its phases.
    participants_ = Cold() ? unsigned(workers_.size()) : std::min(warmWorkers_, unsigned(workers_.size()));
    left_ = busy_ = participants_;
    next_ = 0;
    phaseCount_ = phases.empty() ? 0 : phases[0].count();
    ++generation_;
    start_.notify_all();
}

void ContentReadPool::Start(std::vector<ReadPhase>& phases)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty())
        cancel_ = false;
    queue_.push_back(&phases);
    ++started_;
    if (queue_.size() == 1)
        Activate();
}

bool ContentReadPool::Wait(RunControl* run)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (waited_ == started_)
        return true;
    bool stopped = false;
    while (finished_ <= waited_) {
        stepDone_.wait_for(lock, std::chrono::milliseconds(10));
        if (!run || finished_ > waited_)
            continue;
        lock.unlock();
        run->ProcessPendingMessages();
        if (run->State().PauseState == psPaused) {
            paused_ = true;
            run->WaitWhilePaused();
            paused_ = false;
        }
        if (run->StopRequested()) {
            stopped = true;
            cancel_ = true;
        }
        lock.lock();
    }
    ++waited_;
    return !stopped && !cancel_;
}

} // namespace kvl

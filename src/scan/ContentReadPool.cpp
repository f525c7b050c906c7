#include "scan/ContentReadPool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace kvl {

ContentReadPool::ContentReadPool(unsigned workers)
{
    for (unsigned i = 0; i < std::max(workers, 1u); ++i)
        workers_.emplace_back([this] { Work(); });
}

ContentReadPool::~ContentReadPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        cancel_ = true;
    }
    start_.notify_all();
    stageDone_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

unsigned ContentReadPool::DefaultWorkers()
{
    if (const char* env = std::getenv("KELVANE_READ_THREADS"); env && *env)
        return unsigned(std::clamp(std::atoi(env), 0, 16));
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

bool ContentReadPool::Stop()
{
    while (paused_.load(std::memory_order_relaxed) && !cancel_.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return cancel_.load(std::memory_order_relaxed);
}

void ContentReadPool::RunJobs(std::vector<ReadJob>& jobs, std::atomic<size_t>& next)
{
    auto stop = [this] { return Stop(); };
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < jobs.size();) {
        if (stop())
            return;
        ReadJob& job = jobs[i];
        ContentReader reader;
        ReadOutcome outcome = reader.Open(job.path, job.entry);
        if (outcome == ReadOutcome::Done)
            outcome = reader.ReadTo(job.full ? -1 : ChecksumCache::kPrefixBytes, stop, job.key);
        job.outcome = outcome;
    }
}

void ContentReadPool::Work()
{
    uint64_t seen = 0;
    for (;;) {
        ReadStages* stages;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_)
                return;
            seen = generation_;
            stages = stages_;
        }
        RunJobs(stages->first, nextFirst_);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (--firstLeft_ == 0) {
                // Every first-stage job is finished: the last worker plans.
                lock.unlock();
                if (!cancel_ && stages->plan)
                    stages->plan(stages->first, stages->second);
                lock.lock();
                secondReady_ = true;
                stageDone_.notify_all();
            } else {
                stageDone_.wait(lock, [&] { return secondReady_ || quit_; });
            }
        }
        RunJobs(stages->second, nextSecond_);
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0)
            stageDone_.notify_all();
    }
}

void ContentReadPool::Start(ReadStages& stages)
{
    for (ReadJob& job : stages.first)
        job.outcome = ReadOutcome::Stopped;
    stages.second.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    stages_ = &stages;
    nextFirst_ = 0;
    nextSecond_ = 0;
    cancel_ = false;
    secondReady_ = false;
    firstLeft_ = busy_ = unsigned(workers_.size());
    ++generation_;
    start_.notify_all();
}

bool ContentReadPool::Wait(RunControl* run)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!stages_)
        return true;
    bool stopped = false;
    while (busy_ > 0) {
        stageDone_.wait_for(lock, std::chrono::milliseconds(10));
        if (!run || busy_ == 0)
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
    stages_ = nullptr;
    return !stopped;
}

} // namespace kvl

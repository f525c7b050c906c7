/*
 * Runs queued jobs on one thread started by the first Queue. mutex_ guards jobs_, busy_ and quit_;
 * wake_ signals a new job or quitting, and idle_ signals a finished job, which Wait watches.
 */
#include "common/JobThread.h"

namespace kvl {

JobThread::~JobThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // quit_ is set under the lock so Run cannot miss it between its test and its wait.
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void JobThread::Queue(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Starting the thread under the lock means two callers cannot both start it.
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
    jobs_.push_back(std::move(job));
    wake_.notify_all();
}

void JobThread::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

void JobThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
        // After quitting, Run still takes every queued job before returning.
        if (jobs_.empty())
            return; // quitting with nothing left
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The lock is released while the job runs, so Queue and Wait are not held up.
        lock.unlock();
        job();
        job = nullptr; // what it holds goes here too, off the caller's thread
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

} // namespace kvl

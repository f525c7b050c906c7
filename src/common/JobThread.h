#pragma once
// One thread that runs queued jobs in turn, for work the window need not
// wait for (writing a scan log, giving back a finished scan's memory).
// Jobs own what they touch, or their owners wait for them (Wait) before
// changing it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kvl {

class JobThread {
public:
    JobThread() = default;
    // Runs what is queued, then ends the thread.
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Runs job after the ones queued before it; the thread starts with the first.
    void Queue(std::function<void()> job);
    // Until every job queued so far has run.
    void Wait();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace kvl

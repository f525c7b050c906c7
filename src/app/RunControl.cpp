/*
 * Runs work on a separate thread while this thread keeps pumping messages, and provides the base
 * half-second wait while paused.
 */
#include "app/RunControl.h"

#include <chrono>
#include <future>
#include <thread>

namespace kvl {

void RunControl::RunAside(const std::function<void()>& work)
{
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        ProcessPendingMessages();
    // get rethrows any exception the work threw.
    done.get();
}

void RunControl::SleepWhilePaused() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

} // namespace kvl

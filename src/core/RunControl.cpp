/*
 * Runs a long step on a worker thread while the calling thread keeps pumping pending messages, and
 * gives the fixed sleep used between pause polls.
 */
#include "core/RunControl.h"

#include <chrono>
#include <future>
#include <system_error>
#include <thread>

namespace kvl {

void RunControl::RunAside(const std::function<void()>& work)
{
    std::future<void> done;
    try {
        done = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        work(); // no thread to be had: the window waits instead
        return;
    }
    // Polls every 2 ms so that Stop and Pause keep being handled; get then rethrows any exception
    // that work threw.
    while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        ProcessPendingMessages();
    done.get();
}

void RunControl::SleepWhilePaused() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

} // namespace kvl

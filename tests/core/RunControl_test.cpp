// A long step run aside: the caller keeps pumping until it ends, sees what
// it did, and gets its failure back.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace kvl {
namespace {

TEST(RunAside, PumpsUntilTheWorkEndsAndHandsBackItsFailure)
{
    SessionState state;
    test::ScriptedRunControl run(state);
    std::atomic<bool> release{false};
    std::thread::id workThread;
    run.onPump = [&](long pumps) {
        if (pumps == 3)
            release = true; // the work waits for the pumps: it cannot end before them
    };
    run.RunAside([&] {
        workThread = std::this_thread::get_id();
        while (!release)
            std::this_thread::yield();
        state.ResultRows.resize(5);
    });
    EXPECT_GE(run.pumps, 3);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(state.ResultRows.size(), 5u);

    EXPECT_THROW(run.RunAside([] { throw std::runtime_error("bad"); }), std::runtime_error);
}

} // namespace
} // namespace kvl

// A same-content walk with reading ahead on worker threads: the same groups
// as without, and Stop still ends it with only whole, checked groups.
#include "ScanFixture.h"
#include "scan/ContentPrefetch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kvl {
namespace {

using test::Groups;
using test::ScanRun;

// Sets the reading-ahead threads for the scans of one test.
struct ReadThreads {
    explicit ReadThreads(const char* n) { ::setenv("KELVANE_READ_THREADS", n, 1); }
    ~ReadThreads() { ::unsetenv("KELVANE_READ_THREADS"); }
};

void MakeTree(ScanRun& s)
{
    for (int i = 0; i < 60; ++i) {
        const std::string folder = "d" + std::to_string(i % 7) + "/";
        // Copies, same sizes with other bytes early or late, and sizes met once.
        std::string bytes(size_t(5000 + (i % 5) * 3000), char('a' + i % 3));
        if (i % 4 == 1)
            bytes[10] = '#';
        if (i % 4 == 2)
            bytes[bytes.size() - 1] = '#';
        if (i % 11 == 0)
            bytes += std::to_string(i);
        s.Write(folder + "f" + std::to_string(i) + ".bin", bytes);
    }
    s.Node();
    s.Page().ChooseMode(ScanMode::SameByte);
}

TEST(ReadAhead, SameGroupsAsReadingInTurn)
{
    ScanRun s;
    MakeTree(s);
    s.Scan();
    const Groups inTurn = s.Found(true);
    ASSERT_GE(s.Found().size(), 3u);
    for (const char* threads : {"1", "3"}) {
        ReadThreads ahead(threads);
        s.Scan();
        EXPECT_EQ(s.Found(true), inTurn) << threads;
    }
}

TEST(ReadAhead, StopEndsTheRunWithCheckedGroupsOnly)
{
    for (long stopAt : {1L, 5L, 40L, 120L}) {
        ScanRun s;
        MakeTree(s);
        ReadThreads ahead("2");
        s.run.onPump = [&](long n) {
            if (n == stopAt)
                s.state.RunState = rsStopRequested;
        };
        s.Scan();
        for (const auto& group : s.Found())
            for (const std::string& member : group)
                EXPECT_EQ(test::ReadFile(s.dir.Path() + member), test::ReadFile(s.dir.Path() + group[0]))
                    << stopAt << " " << member;
    }
}

} // namespace
} // namespace kvl

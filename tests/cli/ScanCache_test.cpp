// kelvane-scan's checksum store: kept in the cache folder, recalled by the
// next content scan, left out with --no-cache, and shared safely by two
// scans at once.
#include "TestSupport.h"
#include "cli/ScannerCommand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace kvl {
namespace {

using test::RunCommand;
using test::ShellQuote;

TEST(ScanCache, KeptRecalledLeftOutAndSharedByTwoScansAtOnce)
{
    test::TempDir dir;
    for (int i = 0; i < 60; ++i)
        dir.Write("t/d" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".bin",
                  std::string(5000 + i % 10, char('a' + i % 20)));
    // Keys are kept only of files that have settled before the scan.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const std::string home = dir.Path() + "home/";
    const std::string scan = "KELVANE_HOME=" + ShellQuote(home) + " " + test::Scanner() +
                             " --mode content --format fdupes " + ShellQuote(dir.Path() + "t");
    const std::string store = home + "cache/checksums-" + std::to_string(::geteuid()) + ".sqlite";

    const test::Output uncached = RunCommand(scan + " --no-cache");
    ASSERT_EQ(uncached.status, 0);
    EXPECT_EQ(test::OutputGroups(uncached.out).size(), 20u);
    EXPECT_FALSE(std::filesystem::exists(home + "cache"));

    const test::Output first = RunCommand(scan);
    EXPECT_EQ(first.out, uncached.out);
    ASSERT_TRUE(std::filesystem::exists(store));
    EXPECT_EQ(std::filesystem::status(store).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Two at once, with the store from the first: each finds the same groups.
    const std::string a = dir.Path() + "a.txt", b = dir.Path() + "b.txt";
    ASSERT_EQ(RunCommand("(" + scan + " > " + ShellQuote(a) + " & " + scan + " > " + ShellQuote(b) + "; wait)").status,
              0);
    EXPECT_EQ(test::ReadFile(a), uncached.out);
    EXPECT_EQ(test::ReadFile(b), uncached.out);
    EXPECT_EQ(RunCommand(scan).out, uncached.out);
    EXPECT_FALSE(std::filesystem::exists(store + ".bad"));
}

} // namespace
} // namespace kvl

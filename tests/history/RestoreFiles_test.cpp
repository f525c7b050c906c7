// Putting moved files back: each status, the moved copy's times, and a copy
// cut short that leaves the file at the former path as it was.
#include "TestSupport.h"
#include "history/RestoreFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kvl {
namespace {

using test::ReadFile;
using test::TempDir;

bool Exists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}

size_t Entries(const std::string& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

TEST(HistoryRestore, EachStatus)
{
    TempDir home, removed;
    const std::string moved = removed.Write("a.txt", "moved copy");
    test::SetModified(moved, 1741064767);
    ::chmod(moved.c_str(), 0640);
    const std::string former = home.Path() + "docs/a.txt";
    home.Mkdir("docs");

    EXPECT_EQ(RestoreMovedFile({former, removed.Path() + "gone.txt"}, true), "Lost");
    EXPECT_EQ(RestoreMovedFile({former, moved}, true), "Succeeded");
    EXPECT_EQ(ReadFile(former), "moved copy");
    struct stat st { };
    ASSERT_EQ(::stat(former.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1741064767);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(Exists(moved)); // the moved copy stays

    // A file at the former path: left alone with "Don't replace", else replaced.
    home.Write("docs/a.txt", "newer");
    EXPECT_EQ(RestoreMovedFile({former, moved}, true), "Ignore");
    EXPECT_EQ(ReadFile(former), "newer");
    EXPECT_EQ(RestoreMovedFile({former, moved}, false), "Succeeded");
    EXPECT_EQ(ReadFile(former), "moved copy");

    // A former folder that is gone is not made again.
    std::string reason;
    EXPECT_EQ(RestoreMovedFile({home.Path() + "gone/a.txt", moved}, false, &reason), "Failed");
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(Exists(home.Path() + "gone"));
    // A link in the removal folder is no moved copy.
    ASSERT_EQ(::symlink(moved.c_str(), (removed.Path() + "link.txt").c_str()), 0);
    EXPECT_EQ(RestoreMovedFile({former, removed.Path() + "link.txt"}, false), "Lost");
    EXPECT_EQ(Entries(home.Path() + "docs"), 1u);
}

TEST(HistoryRestore, ACopyCutShortLeavesTheOldFileWhole)
{
    TempDir home, removed;
    const std::string moved = removed.Write("big.bin", std::string(1 << 20, 'x'));
    const std::string former = home.Write("big.bin", "the user's file");
    // The system refuses to write past 64 KiB: the copy ends half done.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = old;
    low.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    std::string reason;
    const std::string status = RestoreMovedFile({former, moved}, false, &reason);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(status, "Failed");
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadFile(former), "the user's file");
    EXPECT_EQ(Entries(home.Path()), 1u); // no temporary left behind
}

} // namespace
} // namespace kvl

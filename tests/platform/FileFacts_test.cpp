/*
 * Tests the file facts helpers: how a creation time is chosen from a statx record, and the sizes,
 * times and kinds reported for a real file, a missing file and a symbolic link.
 */
#include "platform/FileFacts.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

TEST(FileFacts, CreatedTimeFallsBackToLastWriteWhenNoBirthIsRecorded)
{
    struct statx sx { };
    sx.stx_mtime.tv_sec = 1700000000;
    sx.stx_btime.tv_sec = 1600000000;
    const struct {
        const char* name;
        unsigned mask;
        long long birthSeconds;
        DateTime expected;
    } cases[] = {
        {"recorded", STATX_BTIME, 1600000000, DateTimeFromParts(1600000000, 0)},
        {"not asked for", 0, 1600000000, DateTimeFromParts(1700000000, 0)},
        {"zero birth", STATX_BTIME, 0, DateTimeFromParts(1700000000, 0)},
    };
    for (const auto& c : cases) {
        sx.stx_mask = c.mask;
        sx.stx_btime.tv_sec = c.birthSeconds;
        EXPECT_EQ(CreatedTimeOf(sx), c.expected) << c.name;
    }
}

TEST(FileFacts, SizesTimesAndKinds)
{
    test::TempDir dir;
    std::string file = dir.Write("a.txt", std::string(5000, 'x'));
    test::SetModified(file, 1500000000);
    EXPECT_EQ(FileSizeOf(file), 5000);
    EXPECT_EQ(FileSizeOf(dir.Path() + "missing.txt"), 0);
    EXPECT_EQ(FileTimeOf(file, ftModified), DateTimeFromParts(1500000000, 0));
    // A time kind of 9 gives today's midnight instead of a file time.
    EXPECT_EQ(FileTimeOf(file, 9), TodayMidnight());
    DateTime before = DateTimeNow();
    // A missing file reports a time no earlier than the moment taken just before the call.
    EXPECT_GE(FileTimeOf(dir.Path() + "missing.txt", ftModified), before);
    ASSERT_EQ(::symlink(file.c_str(), (dir.Path() + "link.txt").c_str()), 0);
    // The link points to a regular file, yet IsRegularFile is false for it, so that check looks at
    // the link itself; PathExists still sees it.
    EXPECT_FALSE(IsRegularFile(dir.Path() + "link.txt"));
    EXPECT_TRUE(PathExists(dir.Path() + "link.txt"));
    EXPECT_TRUE(IsFolder(dir.Path()));
    EXPECT_FALSE(IsFolder(file));
}

} // namespace
} // namespace kvl

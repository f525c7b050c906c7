/*
 * Checks SizeText's unit steps, SplitText's pieces, and LoadSettings with a missing file, parsed
 * flags and the file that WriteDefaultSettings writes. ProgramInfo is shared by the whole process,
 * so the last load puts the defaults back for later tests.
 */
#include "core/Settings.h"
#include "core/TextHelpers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

// A unit is used only above 1024 of the one below it: exactly 1024 stays in the smaller unit, and
// one byte more shows as 1.0 of the next.
TEST(SizeText, Thresholds)
{
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1024, "1024 B"},
        {1025, "1.0 KB"},
        {1048576, "1024.0 KB"},
        {1048577, "1.0 MB"},
        {1073741824, "1024.0 MB"},
        {1073741825, "1.0 GB"},
        {3221225472LL, "3.0 GB"}, // past 32 bits' signed range
        {5LL * 1073741824 + 536870912, "5.5 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(SplitText, Pieces)
{
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {}}, {"a/b/", {"a", "b"}}, {"/a", {"", "a"}}, {"a//b", {"a", "", "b"}}, {"abc", {"abc"}}, {"/", {""}},
    };
    for (const auto& c : cases) {
        // The list starts non-empty to show that SplitText clears it before filling it.
        std::vector<std::string> list{"left over"};
        SplitText(c.text, '/', list);
        EXPECT_EQ(list, c.pieces) << c.text;
    }
}

TEST(LoadSettings, DefaultsAndFlags)
{
    test::TempDir dir;
    LoadSettings(dir.Path() + "custom.ini"); // missing file: defaults
    EXPECT_TRUE(ProgramInfo().AutoUpdate);
    EXPECT_TRUE(ProgramInfo().AutoLog);
    EXPECT_TRUE(ProgramInfo().ScanNetworkDrive);
    EXPECT_EQ(ProgramInfo().RemoveFolder, "");
    EXPECT_EQ(ProgramInfo().HomeUrl, kHomeUrl);

    // Lines end in CRLF, and each value tests a parse rule: 2, yes, 0 and a folder path.
    std::string path = dir.Write("custom.ini", "[Settings]\r\nAuto Log=2\r\nAuto Update=yes\r\nScan Network Drive=0\r\n"
                                               "Remove folder=/data/removed/\r\n");
    LoadSettings(path);
    EXPECT_FALSE(ProgramInfo().AutoLog);   // only exactly 1 turns it on
    EXPECT_TRUE(ProgramInfo().AutoUpdate); // not a number: the default
    EXPECT_FALSE(ProgramInfo().ScanNetworkDrive);
    EXPECT_EQ(ProgramInfo().RemoveFolder, "/data/removed/");

    // The written defaults carry no Scan Network Drive key, yet loading them still turns it on.
    ASSERT_TRUE(WriteDefaultSettings(path));
    EXPECT_EQ(test::ReadFile(path),
              "[Settings]\r\nAuto Log=1\r\nAuto Update=1\r\nWindows Startup=0\r\n[File Type]\r\n");
    LoadSettings(path);
    EXPECT_TRUE(ProgramInfo().AutoLog);
    EXPECT_TRUE(ProgramInfo().ScanNetworkDrive);
    LoadSettings(dir.Path() + "missing.ini"); // leave the process defaults behind
}

} // namespace
} // namespace kvl

/*
 * Checks the scan log, an INI-style text with CRLF line ends. It has a [BASIC] section of counts
 * and a [DETAILS] section with keys for each group and member, in result-row order. ScanLogText
 * renders the text from the built rows. BuildResultRows with its log flag set hands the log to a
 * background writer, so tests call WaitForScanLogs before they look at the logs folder. The tests
 * cover the key set each scan case writes, the runs that write no log, and that a queued log keeps
 * the text of the state as it was when queued.
 */
#include "core/ScanCodes.h"
#include "results/ScanLog.h"
#include "scan/FileResults.h"

#include "TestSupport.h"
#include "platform/IniFile.h"
#include "results/EnvironmentScopes.h"
#include "results/ResultList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace kvl;
using namespace kvl::test;

namespace {

DateTime At(int64_t seconds) { return DateTimeFromParts(seconds, 0); }
// T gives the exact text the log writes for a time, so expected strings are built with the same
// DateTimeText.
std::string T(int64_t seconds) { return DateTimeText(At(seconds)); }

// Two same-name groups as the scan leaves them (members newest first after the build).
SessionState SameNameResult()
{
    SessionState s;
    s.ScanObject = soBasic;
    s.ScanCase = 1;
    // Each member's size is ten times the length of the name (a.txt gives 50, b b.doc gives 70),
    // and its created time is 100 seconds before its modified time.
    auto add = [&](const std::string& name, std::vector<std::pair<std::string, int64_t>> members) {
        TSearchStat g;
        g.name = name;
        for (auto& [folder, time] : members)
            g.members.push_back(
                {int64_t(name.size()) * 10, At(time), At(time - 100), FileCandidates(s).folders.Intern(folder)});
        FileCandidates(s).sameName.push_back(std::move(g));
    };
    add("a.txt", {{"/d/one/", 2000}, {"/d/two/", 3000}});
    // A single-file group, which the build drops, so it appears neither in the log nor in the
    // counts.
    add("lone.txt", {{"/d/one/", 1000}});
    add("b b.doc", {{"/d/x/", 500}, {"/d/y/", 700}, {"/d/z/", 600}});
    return s;
}

// Returns the file names in the folder, or an empty list while the folder does not exist.
std::vector<std::string> Logs(const std::string& folder)
{
    std::vector<std::string> out;
    if (std::filesystem::exists(folder))
        for (const auto& e : std::filesystem::directory_iterator(folder))
            out.push_back(e.path().filename().string());
    return out;
}

} // namespace

TEST(ScanLog, SameNameLogHoldsEveryKeyInRowOrder)
{
    SessionState s = SameNameResult();
    // Two groups survive out of three, and Unit Count is their 2 + 3 members.
    ResultSummary summary = BuildResultRows(s, false);
    ASSERT_EQ(summary.groups, 2);
    // Members run newest first, so a.txt comes at 3000 then 2000 and b b.doc at 700, 600, 500.
    // This follows the rows, not the found order.
    const std::string expected =
        "[BASIC]\r\nScan Object=1\r\nScan Case=1\r\nGroup Count=2\r\nUnit Count=5\r\n[DETAILS]\r\n"
        "Group0Name=a.txt\r\nGroup0Num=2\r\nGroup0GroupID=1\r\n"
        "Group0_File0_FileName=a.txt\r\nGroup0_File0_FileSize=50\r\nGroup0_File0_CreateTime=" +
        T(2900) + "\r\nGroup0_File0_ModifyTime=" + T(3000) +
        "\r\nGroup0_File0_FilePath=/d/two/\r\n"
        "Group0_File1_FileName=a.txt\r\nGroup0_File1_FileSize=50\r\nGroup0_File1_CreateTime=" +
        T(1900) + "\r\nGroup0_File1_ModifyTime=" + T(2000) +
        "\r\nGroup0_File1_FilePath=/d/one/\r\n"
        "Group1Name=b b.doc\r\nGroup1Num=3\r\nGroup1GroupID=2\r\n"
        "Group1_File0_FileName=b b.doc\r\nGroup1_File0_FileSize=70\r\nGroup1_File0_CreateTime=" +
        T(600) + "\r\nGroup1_File0_ModifyTime=" + T(700) +
        "\r\nGroup1_File0_FilePath=/d/y/\r\n"
        "Group1_File1_FileName=b b.doc\r\nGroup1_File1_FileSize=70\r\nGroup1_File1_CreateTime=" +
        T(500) + "\r\nGroup1_File1_ModifyTime=" + T(600) +
        "\r\nGroup1_File1_FilePath=/d/z/\r\n"
        "Group1_File2_FileName=b b.doc\r\nGroup1_File2_FileSize=70\r\nGroup1_File2_CreateTime=" +
        T(400) + "\r\nGroup1_File2_ModifyTime=" + T(500) + "\r\nGroup1_File2_FilePath=/d/x/\r\n";
    EXPECT_EQ(ScanLogText(s, summary.members, summary.groups), expected);
}

TEST(ScanLog, ContentAndSimilarLogsUseTheirKeysAndCaseCodes)
{
    // Same content: Path is the full path, the group's name its first file's.
    SessionState c;
    // soMusic is written as Scan Object 3, and case 2 is written as Scan Case 3, so the log's case
    // code differs from the state's case number.
    c.ScanObject = soMusic;
    c.ScanCase = 2;
    TSearchStatBye bye;
    bye.name = "x=1.mp3";
    bye.folder = FileCandidates(c).folders.Intern("/m/");
    bye.members.push_back({"x=1.mp3", bye.folder, 5LL << 30, At(10), At(5)});
    bye.members.push_back({"line\nbreak.mp3", FileCandidates(c).folders.Intern("/n/"), 5LL << 30, At(20), At(5)});
    FileCandidates(c).sameContent.push_back(bye);
    c.FileSortKey = 1; // by folder, ascending below
    c.SortDescending = false;
    ResultSummary cs = BuildResultRows(c, false);
    IniDocument content = IniDocument::Parse(ScanLogText(c, cs.members, cs.groups));
    EXPECT_EQ(content.ReadString("BASIC", "Scan Object", ""), "3");
    EXPECT_EQ(content.ReadString("BASIC", "Scan Case", ""), "3");
    EXPECT_EQ(content.ReadString("DETAILS", "Group0Name", ""), "/m/x=1.mp3");
    EXPECT_EQ(content.ReadString("DETAILS", "Group0_File0_FileName", ""), "x=1.mp3");
    // 5 << 30 is written in full as 5368709120, with no size unit.
    EXPECT_EQ(content.ReadString("DETAILS", "Group0_File0_FileSize", ""), "5368709120");
    EXPECT_EQ(content.ReadString("DETAILS", "Group0_File0_FilePath", ""), "/m/x=1.mp3");
    // A line break in a name cannot start a key of its own.
    EXPECT_EQ(content.ReadString("DETAILS", "Group0_File1_FilePath", ""), "/n/line break.mp3");
    // Three group keys plus five keys for each of the two files gives 13.
    EXPECT_EQ(content.ReadSection("DETAILS").size(), 3u + 2 * 5);

    // Similar: similarity, size, modified and full path only; 100.0 is "100".
    SessionState p;
    p.ScanObject = soPicture;
    p.ScanCase = 4;
    TSearchSimilar sim;
    sim.name = "a.jpg";
    sim.folder = FileCandidates(p).folders.Intern("/p/");
    sim.members.push_back({"a.jpg", sim.folder, 100.0, 11, At(30), At(1)});
    sim.members.push_back({"b.jpg", sim.folder, 87.25, 12, At(20), At(1)});
    // A third has no short decimal form, and the log prints it with 15 significant digits.
    sim.members.push_back({"c.jpg", sim.folder, 1.0 / 3.0, 13, At(10), At(1)});
    FileCandidates(p).similar.push_back(sim);
    ResultSummary ps = BuildResultRows(p, false);
    const std::string text = ScanLogText(p, ps.members, ps.groups);
    EXPECT_NE(text.find("Scan Object=4\r\nScan Case=4\r\nGroup Count=1\r\nUnit Count=3\r\n"), std::string::npos);
    EXPECT_NE(text.find("Group0Name=/p/a.jpg\r\nGroup0Num=3\r\nGroup0GroupID=1\r\n"
                        "Group0_File0_Similarity=100\r\nGroup0_File0_FileSize=11\r\nGroup0_File0_ModifyTime=" +
                        T(30) +
                        "\r\nGroup0_File0_FilePath=/p/a.jpg\r\n"
                        "Group0_File1_Similarity=87.25\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Group0_File2_Similarity=0.333333333333333\r\n"), std::string::npos);
    EXPECT_EQ(text.find("CreateTime"), std::string::npos);
}

TEST(ScanLog, BuildWritesOneLogPerRebuildOnlyWhenDue)
{
    TempDir home;
    // Paths point at a temporary home, so the logs folder is home/logs/ and does not exist at the
    // start.
    PathsScope paths(home.Path(), home.Path());
    const std::string logs = home.Path() + "logs/";

    SessionState s = SameNameResult();
    BuildResultRows(s, false);
    EXPECT_TRUE(Logs(logs).empty()); // Auto Log off

    SessionState lone;
    lone.ScanObject = soBasic;
    lone.ScanCase = 1;
    TSearchStat g;
    g.name = "only.txt";
    g.members.push_back({1, At(1), At(1), FileCandidates(lone).folders.Intern("/x/")});
    FileCandidates(lone).sameName.push_back(g);
    // The log flag is on, but the lone file forms no group of two, so nothing is written.
    BuildResultRows(lone, true);
    EXPECT_TRUE(Logs(logs).empty()); // no group of two

    SessionState junk = SameNameResult();
    junk.ScanObject = soJunk;
    UseFileResults(junk); // the same records, a junk run
    BuildResultRows(junk, true);
    // Waits for the writer thread, so an empty folder means no log was written rather than a log
    // still on its way.
    WaitForScanLogs();
    EXPECT_TRUE(Logs(logs).empty());

    BuildResultRows(s, true); // creates the logs folder
    WaitForScanLogs();        // written on the log thread
    std::vector<std::string> written = Logs(logs);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(std::regex_match(written[0], std::regex("20[0-9]{12}\\.log"))) << written[0];
    IniDocument log = IniDocument::Load(logs + written[0]);
    EXPECT_EQ(log.ReadInteger("BASIC", "Unit Count", 0), 5);
    EXPECT_EQ(log.ReadString("DETAILS", "Group1_File2_FilePath", ""), "/d/x/");
    // No temporary file is left beside it.
    EXPECT_EQ(Logs(logs).size(), 1u);

    // Re-sorting is the same scan: three column clicks, still one log.
    for (int column : {0, 1, 0})
        SetSortColumn(s, column);
    WaitForScanLogs();
    // Same single file name after three sorts, and its content below is unchanged.
    EXPECT_EQ(Logs(logs), written);
    EXPECT_EQ(IniDocument::Load(logs + written[0]).ReadString("DETAILS", "Group1_File2_FilePath", ""), "/d/x/");

    // A logs folder that cannot be made: nothing written, nothing thrown.
    TempDir other;
    // A plain file named blocked stands where the logs folder would have to be created.
    other.Write("blocked", "a file where the folder should be");
    PathsScope blocked(other.Path(), other.Path() + "blocked/");
    // WriteScanLog reports the failure with an empty path.
    EXPECT_EQ(WriteScanLog(s, 5, 2), "");
}

TEST(ScanLog, QueuedLogIsTheTextOfItsSnapshot)
{
    TempDir home;
    PathsScope paths(home.Path(), home.Path());
    SessionState s = SameNameResult();
    // The rows are filled before the text is taken, so ScanLogText and the queued job read the
    // same groups.
    FillResultRows(s);
    const std::string expected = ScanLogText(s, 5, 2);
    // QueueScanLog returns the path before the file is written. Clearing rows and candidates
    // afterwards shows that the job does not read the live state.
    const std::string path = QueueScanLog(s, 5, 2);
    ASSERT_FALSE(path.empty());
    s.ResultRows.clear(); // the job works from its snapshot alone
    FileCandidates(s).Clear();
    WaitForScanLogs();
    EXPECT_EQ(ReadFile(path), expected);
}

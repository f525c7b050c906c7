// kelvane-scan's history commands on what a scan with --log and a removal
// to a folder wrote: reopen prints the scan's own list, history lists them,
// restore puts the moved files back.
#include "cli/ScannerCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kvl {
namespace {

using test::Output;
using test::ShellQuote;
using test::TempDir;

// Fixture with one home used as HOME, trash and program home, and a dir holding the scanned tree.
struct HistoryCommands : ::testing::Test {
    TempDir home, dir;
    std::string Env() const
    {
        return "HOME=" + ShellQuote(home.Path()) + " XDG_DATA_HOME=" + ShellQuote(home.Path() + ".local/share") +
               " KELVANE_HOME=" + ShellQuote(home.Path()) + " ";
    }
    Output Run(const std::string& arguments, bool keepErrors = false) const
    {
        return test::RunCommand(Env() + test::Scanner() + " " + arguments, keepErrors);
    }
    // Collects only the .log files in home/logs. It returns an empty list if the folder does not
    // exist yet.
    std::vector<std::string> Logs() const
    {
        std::vector<std::string> logs;
        if (std::filesystem::exists(home.Path() + "logs"))
            for (const auto& e : std::filesystem::directory_iterator(home.Path() + "logs"))
                if (e.path().extension() == ".log")
                    logs.push_back(e.path().string());
        return logs;
    }
    // Two groups: x.txt, x.txt and y.txt with "same", and z.dat and q.dat with "twin". Only the
    // x.txt copies get set times, a.x newer than b.x.
    void Files()
    {
        dir.Write("tree/a/x.txt", "same");
        dir.Write("tree/b/x.txt", "same");
        dir.Write("tree/c/y.txt", "same");
        dir.Write("tree/a/z.dat", "twin");
        dir.Write("tree/b/q.dat", "twin");
        test::SetModified(dir.Path() + "tree/a/x.txt", 1700000000);
        test::SetModified(dir.Path() + "tree/b/x.txt", 1600000000);
    }
};

// The text without its last line (the summary, which a reopened list words
// as the History window does).
std::string ButSummary(const std::string& text)
{
    // Searching back from size-2 skips the final newline. For "a\nb\n", end is 1 and "a\n" is
    // returned; a single-line text gives empty.
    const size_t end = text.rfind('\n', text.size() - 2);
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

TEST_F(HistoryCommands, ReopenPrintsTheScansOwnList)
{
    Files();
    for (const char* mode : {"name", "content"}) {
        SCOPED_TRACE(mode);
        // Each mode starts with no logs, so exactly one log belongs to this scan.
        std::filesystem::remove_all(home.Path() + "logs");
        const std::string scan = std::string("--mode ") + mode + " " + ShellQuote(dir.Path() + "tree");
        const Output text = Run(scan + " --log");
        ASSERT_EQ(text.status, 0);
        const auto logs = Logs();
        ASSERT_EQ(logs.size(), 1u);
        const Output back = Run("reopen " + ShellQuote(logs[0]));
        ASSERT_EQ(back.status, 0);
        // The reopened list equals the scan's printout in every line but the summary.
        EXPECT_EQ(ButSummary(back.out), ButSummary(text.out));
        EXPECT_NE(back.out.find("duplicate groups found where"), std::string::npos);
        // In JSON and fdupes form, reopen must match a fresh scan of the same tree.
        for (const char* format : {"json", "fdupes"})
            EXPECT_EQ(Run("reopen --format " + std::string(format) + " " + ShellQuote(logs[0])).out,
                      Run(scan + " --format " + format).out)
                << format;
    }
    // The list the History window shows of it.
    const Output list = Run("history scans");
    ASSERT_EQ(list.status, 0);
    EXPECT_EQ(list.out.substr(0, list.out.find('\n')), "No\tDate\tScan Object\tScan Mode\tGroup\tCount\tSize");
    // One listed scan shows 2 groups and 5 files, matching the two groups Files builds.
    EXPECT_NE(list.out.find("\tBasic\tScan for same byte\t2\t5\t"), std::string::npos);
    EXPECT_EQ(Run("history scans --object music").out, "No\tDate\tScan Object\tScan Mode\tGroup\tCount\tSize\n");

    // A missing log exits 1, while an unknown history subject or a month of 13 exits 2.
    EXPECT_EQ(Run("reopen " + ShellQuote(home.Path() + "none.log"), true).status, 1);
    EXPECT_EQ(Run("history nothing", true).status, 2);
    EXPECT_EQ(Run("history scans --from 2025-13-01", true).status, 2);
}

TEST_F(HistoryCommands, RestorePutsAMovedRemovalBack)
{
    Files();
    const std::string removed = dir.Mkdir("removed");
    // A content-mode removal to a folder keeps one file of each group, so three files move: two
    // "same" copies and one "twin" copy.
    const Output removal =
        Run("--mode content --remove folder:" + ShellQuote(removed) + " " + ShellQuote(dir.Path() + "tree"));
    ASSERT_EQ(removal.status, 0) << removal.out;
    const Output index = Run("history removals");
    ASSERT_EQ(index.status, 0);
    const size_t tab = index.out.rfind('\t');
    ASSERT_NE(tab, std::string::npos) << index.out;
    // The index's last line ends with the folder after a tab. The length drops both the tab and
    // the final newline.
    const std::string folder = index.out.substr(tab + 1, index.out.size() - tab - 2);
    EXPECT_EQ(folder.compare(0, removed.size(), removed), 0);
    const std::string record = folder + "FileRemove.ini";

    const Output files = Run("history removals --record " + ShellQuote(record));
    EXPECT_EQ(std::count(files.out.begin(), files.out.end(), '\n'), 4); // captions and three moved files

    // --only a path absent from the record is refused with status 2.
    EXPECT_EQ(Run("restore " + ShellQuote(record) + " --only /not/there", true).status, 2);
    const std::string one = dir.Path() + "tree/b/q.dat";
    // The twins have no set times, so the test records which of them moved instead of assuming it.
    const bool qMoved = !std::filesystem::exists(one);
    const Output back = Run("restore " + ShellQuote(record));
    EXPECT_EQ(back.status, 0) << back.out;
    // One line per restored file, three in all.
    EXPECT_EQ(std::count(back.out.begin(), back.out.end(), '\n'), 3);
    EXPECT_EQ(back.out.find("Failed"), std::string::npos);
    for (const char* path : {"tree/a/x.txt", "tree/b/x.txt", "tree/c/y.txt", "tree/a/z.dat", "tree/b/q.dat"})
        EXPECT_TRUE(std::filesystem::exists(dir.Path() + path)) << path;
    // Again, with the files in place: left alone.
    const Output again = Run("restore --no-replace " + ShellQuote(record) + " --only " +
                             ShellQuote(qMoved ? one : dir.Path() + "tree/a/z.dat"));
    // With the file back in place, --no-replace prints Ignore for it. --only picks whichever twin
    // was actually moved.
    EXPECT_EQ(again.out.substr(again.out.find('\t')), "\tIgnore\n");
}

} // namespace
} // namespace kvl

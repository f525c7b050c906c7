// kelvane-scan --remove, --export and --log, run as a script runs them.
#include "TestSupport.h"
#include "cli/ScannerCommand.h"
#include "common/DateTime.h"
#include "platform/IniFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace kvl {
namespace {

namespace fs = std::filesystem;

using test::Output;
using test::ShellQuote;

// Fixture with three identical nine-byte copies at descending times, plus other.txt with different
// bytes that never joins a group.
class CliRemovalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One group: the newest copy is kept, the two older ones are ticked.
        keep = dir.Write("tree/keep/a.txt", "same text");
        // old1 and old2 are older than keep, so they are the two ticked files, and they appear in
        // that order in every finish page.
        old1 = dir.Write("tree/old/a.txt", "same text");
        old2 = dir.Write("tree/older/b b.txt", "same text");
        other = dir.Write("tree/other.txt", "different");
        // keep is newest at 3000000000 seconds; old1 and old2 follow at 2000000000 and 1000000000.
        test::SetModified(keep, 3000000000);
        test::SetModified(old1, 2000000000);
        test::SetModified(old2, 1000000000);
    }
    // kelvane-scan on the tree with HOME and the program's folders in home.
    std::string Line(const std::string& options, const std::string& mode = "--mode content")
    {
        // `as` is placed in front of the scanner so a test can run it as another user.
        // XDG_DATA_HOME puts the trash inside home. An empty mode passes no --mode at all.
        return "HOME=" + ShellQuote(home.Path()) + " XDG_DATA_HOME=" + ShellQuote(home.Path() + ".local/share") +
               " KELVANE_HOME=" + ShellQuote(home.Path()) + " " + as + test::Scanner() + " " + mode + " " + options +
               " " + ShellQuote(dir.Path() + "tree");
    }
    Output Run(const std::string& options, const std::string& mode = "--mode content", bool keepErrors = false)
    {
        return test::RunCommand(Line(options, mode), keepErrors);
    }
    // Rewrites both ticked copies and resets their times, so the next removal finds the same group
    // with the same ticks. keep and other are never touched.
    void Restore()
    {
        dir.Write("tree/old/a.txt", "same text");
        dir.Write("tree/older/b b.txt", "same text");
        test::SetModified(old1, 2000000000);
        test::SetModified(old2, 1000000000);
    }
    // Builds the expected output: old1's row, old2's row, then three summary lines. The fail verb
    // is the verb's first six letters, so "deleted" gives "delete" and "removed" gives "remove".
    std::string FinishText(const char* status, const char* verb, const char* selectedFor)
    {
        const std::string v = verb;
        return old1 + "\t" + status + "\n" + old2 + "\t" + status + "\n" +
               "3 files have been found. 2 files were selected for " + selectedFor + ".\n" + "2 files have been " + v +
               " successfully.\n" + "Fail to " + v.substr(0, 6) + " 0 files.\n";
    }

    test::TempDir home;
    test::TempDir dir;
    std::string keep, old1, old2, other;
    // Empty unless a test sets it, so by default the scanner runs as the test's own user.
    std::string as; // what runs kelvane-scan as another user
};

TEST_F(CliRemovalTest, RemovesWhatSelectAllTicksWithEachWayAndPrintsTheFinishPage)
{
    Output trash = Run("--remove trash");
    EXPECT_EQ(trash.status, 0);
    EXPECT_EQ(trash.out, FinishText("Succeeded", "deleted", "deletion"));
    // The trash follows XDG_DATA_HOME: the file goes to files/, and a .trashinfo file in info/
    // records its original Path.
    const std::string bin = home.Path() + ".local/share/Trash/";
    // files/a.txt is old1, the copy from old/. keep is also named a.txt but must still exist.
    EXPECT_EQ(test::ReadFile(bin + "files/a.txt"), "same text");
    EXPECT_NE(test::ReadFile(bin + "info/a.txt.trashinfo").find("Path=" + dir.Path() + "tree/old/a.txt\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(keep) && fs::exists(other));

    // Put the copies back for the next way.
    auto restore = [&] { Restore(); };
    // Runs before each later way, because every way removes old1 and old2.
    restore();
    Output deleted = Run("--remove delete");
    EXPECT_EQ(deleted.out, FinishText("Succeeded", "deleted", "deletion"));
    EXPECT_FALSE(fs::exists(old1) || fs::exists(old2));

    restore();
    // A trailing slash is added if missing, so the dated folder path below is well formed.
    std::string dest = dir.Mkdir("dest");
    if (dest.back() != '/')
        dest += '/';
    Output moved = Run("--remove " + ShellQuote("folder:" + dest));
    EXPECT_EQ(moved.status, 0);
    // The folder way prints lower-case "succeeded" and the word "removion", and is checked
    // verbatim.
    EXPECT_EQ(moved.out, FinishText("succeeded", "removed", "removion"));
    // Moved files go into a subfolder named by today's date as yyyymmdd plus "_1". It holds a
    // FileRemove.ini with the file count and From_/To_ pairs numbered from 1.
    const std::string dated = dest + FormatDateTime("yyyymmdd", DateTimeNow()) + "_1/";
    EXPECT_EQ(test::ReadFile(dated + "b b.txt"), "same text");
    IniDocument record = IniDocument::Load(dated + "FileRemove.ini");
    EXPECT_EQ(record.ReadInteger("BASIC", "File Count", 0), 2);
    EXPECT_EQ(record.ReadString("File Information", "From_1", ""), old1);
    EXPECT_EQ(record.ReadString("File Information", "To_1", ""), dated + "a.txt");
    // The program's own log under KELVANE_HOME lists that dated folder in Path1, preceded by
    // ",1,".
    EXPECT_NE(IniDocument::Load(home.Path() + "logs/FileRemoveLogs.ini")
                  .ReadString("Path Information", "Path1", "")
                  .find(",1," + dated),
              std::string::npos);

    restore();
    Output erased = Run("--remove erase --format json");
    // JSON is printed as one line with its keys in alphabetical order. The "lines" array repeats
    // the three summary lines of the text form.
    EXPECT_EQ(erased.out, "{\"failed\":0,\"finish\":[{\"file\":\"" + old1 +
                              "\",\"status\":\"Succeeded\"},{\"file\":\"" + old2 +
                              "\",\"status\":\"Succeeded\"}],\"found\":3,\"lines\":[\"3 files have been found. 2 "
                              "files were selected for deletion.\",\"2 files have been deleted successfully.\",\"Fail "
                              "to delete 0 files.\"],\"selected\":2,\"succeeded\":2}\n");
    EXPECT_FALSE(fs::exists(old1) || fs::exists(old2));
    // keep survives every way with its content intact.
    EXPECT_EQ(test::ReadFile(keep), "same text");
}

TEST_F(CliRemovalTest, WithoutRemoveNothingGoesAndBadRemoveWaysAndExportNamesAreRefused)
{
    // --export alone lists and exports but removes nothing; the final checks confirm every copy
    // still exists.
    Output listed = Run("--export " + ShellQuote(dir.Path() + "list.csv"));
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("1 duplicate groups found where 3 Files"), std::string::npos);
    // A folder named report.html makes the export to "report" fail, because ".html" is appended to
    // that name.
    dir.Mkdir("report.html");
    // Each pair holds the options and, when the second item is not empty, the word the message
    // must contain. In that case no --mode is passed.
    const std::string refusals[][2] = {
        {"--remove bin", ""},
        {"--remove folder:", ""},
        {"--remove folder:/no/such/place", ""},
        {"--remove delete --format fdupes", ""},
        {"--remove delete", "--mode"}, // the mode decides what a copy is: never by default
        {"--export ''", ""},           // the name must name a file...
        {"--export " + ShellQuote(dir.Path()), ""},
        {"--export " + ShellQuote(dir.Path() + "tree"), ""},
        {"--export " + ShellQuote(dir.Path() + "report"), ""},           // ... ".html" added too
        {"--export " + ShellQuote(dir.Path() + "nowhere/list.csv"), ""}, // in a folder that exists
    };
    for (const auto& [bad, mode] : refusals) {
        // 2>&1 sends the message to out. It must start with "kelvane-scan: " and name the option's
        // first word: "--export" for the empty name, or "--mode" for the mode-less removal.
        Output refused = Run(bad + " 2>&1", mode.empty() ? "--mode content" : "");
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_EQ(refused.out.rfind("kelvane-scan: ", 0), 0u) << refused.out;
        EXPECT_NE(refused.out.find(mode.empty() ? bad.substr(0, bad.find(' ')) : mode), std::string::npos)
            << refused.out;
    }
    EXPECT_TRUE(fs::exists(old1) && fs::exists(old2) && fs::exists(keep));
    EXPECT_FALSE(fs::exists(home.Path() + ".local/share/Trash/files/a.txt"));
    // The refused empty export name leaves no ".html" file in dir.
    EXPECT_FALSE(fs::exists(dir.Path() + ".html"));
}

TEST_F(CliRemovalTest, AFileThatCannotBeRemovedCarriesTheSystemsReason)
{
    // Returns a command prefix that runs the scanner as an unprivileged user, so directory modes
    // bind, or nothing when that is impossible. The prefix becomes `as`, which Line puts before
    // the scanner.
    const std::optional<std::string> bound = test::BoundByFileModes({dir.Path(), home.Path()});
    if (!bound)
        GTEST_SKIP() << "root, and setpriv cannot run kelvane-scan as nobody here";
    as = *bound;
    ::chmod((dir.Path() + "tree/older").c_str(), 0555); // b b.txt cannot be unlinked
    // The expected reason is the system's own text for EACCES, copied verbatim after "Failed" and
    // a tab.
    const std::string denied = std::generic_category().message(EACCES);

    Output text = Run("--remove delete", "--mode content", true);
    // Status 3 marks a partial failure. old1 is still deleted, since each file's outcome is
    // independent.
    EXPECT_EQ(text.status, 3);
    EXPECT_EQ(text.out, old1 + "\tSucceeded\n" + old2 + "\tFailed\t" + denied + "\n" +
                            "3 files have been found. 2 files were selected for deletion.\n"
                            "1 files have been deleted successfully.\nFail to delete 1 files.\n");
    EXPECT_EQ(text.err, ""); // content mode: no warning

    Restore();
    Output json = Run("--remove delete --format json");
    EXPECT_EQ(json.status, 3);
    // Success rows have no "reason" key; only the failed row carries one.
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object()["finish"].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0].toObject().contains("reason"));
    EXPECT_EQ(rows[1].toObject()["file"].toString().toStdString(), old2);
    EXPECT_EQ(rows[1].toObject()["reason"].toString().toStdString(), denied);
    // The failed file is still on disk after the run.
    EXPECT_TRUE(fs::exists(old2));
}

TEST_F(CliRemovalTest, CtrlCAsTheRemovalBeginsRemovesNothingAndExitsWith130)
{
    // A name scan warns as its removal begins; with standard error a full
    // pipe, the run waits there until the test has pressed Ctrl-C.
    test::Started run(Line("--remove delete", "--mode name"), true);
    // The name-mode warning is written before anything is removed, so blocking on standard error
    // holds the run at that point.
    ASSERT_TRUE(run.WaitingToWriteErrors("kelvane-scan"));
    // SIGINT arrives while the run is blocked. The expected status 130 is 128 plus SIGINT's
    // number, 2.
    ASSERT_EQ(::kill(run.Pid(), SIGINT), 0);
    Output stopped = run.Finish();
    EXPECT_EQ(stopped.status, 130);
    EXPECT_EQ(stopped.err, "kelvane-scan: warning: --mode name does not compare contents; the files removed may "
                           "differ from the ones kept\n");
    // The finish page is still printed, with all counts zero, and every file remains.
    EXPECT_EQ(stopped.out, "0 files have been found. 0 files were selected for deletion.\n"
                           "0 files have been deleted successfully.\nFail to delete 0 files.\n");
    EXPECT_TRUE(fs::exists(old1) && fs::exists(keep));
}

TEST_F(CliRemovalTest, ExportAndLogWriteWhatTheWindowWrites)
{
    // The upper-case .CSV extension is still recognised as CSV.
    Output text = Run("--log --export " + ShellQuote(dir.Path() + "report.CSV"));
    ASSERT_EQ(text.status, 0);
    // The group's title is the first line's caption: "[1] TITLE\t3  files".
    const std::string title = text.out.substr(4, text.out.find('\t') - 4);
    const std::string csv = test::ReadFile(dir.Path() + "report.CSV");
    auto line = [](const std::string& path, const char* time) {
        // Expected file row: path, size "9 B" for the nine bytes of "same text", modified time as
        // DateTimeText, then an empty Created field.
        return path + ",9 B," + DateTimeText(DateTimeFromParts(std::stoll(time), 0)) + ",";
    };
    // Takes the first two CRLF-terminated lines: the header and the group row with its title, "3
    // files" and group number 1.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n", csv.find("\r\n") + 2) + 2),
              "Name and Path,File Size,Modified,Created,Group\r\n" + title + ",3  files,,,1\r\n");
    EXPECT_NE(csv.find("\r\n" + line(keep, "3000000000")), std::string::npos);
    EXPECT_NE(csv.find("\r\n" + line(old2, "1000000000")), std::string::npos);
    // Five newlines: the header, the group row and the three file rows; other.txt is not in any
    // group.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5);

    // No known extension: HTML, with ".html" added.
    Run("--export " + ShellQuote(dir.Path() + "report"));
    // The HTML file's first 63 characters must be the doctype line.
    const std::string html = test::ReadFile(dir.Path() + "report.html");
    EXPECT_EQ(html.substr(0, 63), "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    // The file ends with the counts "1 + 2": one original and two duplicates.
    EXPECT_NE(html.find("<p><b>* Number of original files and duplicates:</b> 1 + 2<br>\r\n</body>\r\n</html>\r\n"),
              std::string::npos);

    // The log: one file named by the second it was written, every key of the group.
    std::vector<fs::path> logs;
    // Only one file may exist in logs, and it is the one --log wrote. Its name is 18 characters
    // long.
    for (const auto& e : fs::directory_iterator(home.Path() + "logs"))
        logs.push_back(e.path());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].filename().string().size(), 18u);
    IniDocument log = IniDocument::Load(logs[0].string());
    EXPECT_EQ(log.SectionNames(), (std::vector<std::string>{"BASIC", "DETAILS"}));
    // Keys are compared in order. Unit Count 3 matches the three files of the group.
    EXPECT_EQ(log.ReadSectionValues("BASIC"), (std::vector<std::pair<std::string, std::string>>{{"Scan Object", "1"},
                                                                                                {"Scan Case", "3"},
                                                                                                {"Group Count", "1"},
                                                                                                {"Unit Count", "3"}}));
    auto details = log.ReadSectionValues("DETAILS");
    // 3 group keys plus 5 keys for each of the 3 files gives 18. File n's keys start at index 3 +
    // 5n, so File2's FilePath, the fifth key, is at 3 + 10 + 4 = 17.
    ASSERT_EQ(details.size(), 3u + 3 * 5);
    EXPECT_EQ(details[0], (std::pair<std::string, std::string>{"Group0Name", title}));
    EXPECT_EQ(details[3],
              (std::pair<std::string, std::string>{"Group0_File0_FileName", fs::path(title).filename().string()}));
    EXPECT_EQ(details[4], (std::pair<std::string, std::string>{"Group0_File0_FileSize", "9"}));
    EXPECT_EQ(details[6].first, "Group0_File0_ModifyTime");
    EXPECT_EQ(details[6].second, DateTimeText(DateTimeFromParts(3000000000, 0)));
    // File0 is keep, the newest copy, and its name matches the title's file name.
    EXPECT_EQ(details[7], (std::pair<std::string, std::string>{"Group0_File0_FilePath", keep}));
    EXPECT_EQ(details[17], (std::pair<std::string, std::string>{"Group0_File2_FilePath", old2}));
    // Without --log, no further log.
    Run("");
    // A run without --log leaves the logs folder holding exactly the one file.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Path() + "logs"), fs::directory_iterator()), 1);
}

} // namespace
} // namespace kvl

namespace kvl {
namespace {

// Two removals at once over the same pairs, each keeping the file the other
// removes: one at a time, and a copy goes only while its kept file stands,
// so every pair keeps a file.
TEST(CliRemovalTwoRuns, TwoRunsAtOnceNeverRemoveBothFilesOfAPair)
{
    test::TempDir dir;
    // Every file in A and B has the same time, so the two runs differ only in the order their
    // folders are given.
    const int pairs = 10000; // enough that the two runs overlap
    for (int i = 0; i < pairs; ++i) {
        const std::string name = std::to_string(i) + ".txt", bytes = "pair " + std::to_string(i);
        test::SetModified(dir.Write("A/" + name, bytes), 1000000000);
        test::SetModified(dir.Write("B/" + name, bytes), 1000000000);
    }
    const std::string env = "KELVANE_HOME=" + ShellQuote(dir.Path()) + " ";
    auto line = [&](const char* first, const char* second) {
        return env + test::Scanner() + " --mode content --remove delete " + ShellQuote(dir.Path() + first) + " " +
               ShellQuote(dir.Path() + second) + " >/dev/null 2>&1";
    };
    // The two runs go in background subshells with their output discarded; the pairs are then
    // checked on disk.
    const std::string both = "(" + line("A", "B") + ") & (" + line("B", "A") + ") & wait";
    ASSERT_EQ(std::system(both.c_str()), 0);
    int kept = 0;
    for (int i = 0; i < pairs; ++i) {
        const std::string name = std::to_string(i) + ".txt";
        const bool a = fs::exists(dir.Path() + "A/" + name), b = fs::exists(dir.Path() + "B/" + name);
        EXPECT_TRUE(a || b) << "both files of pair " << i << " are gone";
        kept += a + b;
    }
    // Each pair contributes 1 or 2, so over 10000 pairs the total can only reach 10000 if no pair
    // lost both files.
    EXPECT_GE(kept, pairs);
}

} // namespace
} // namespace kvl

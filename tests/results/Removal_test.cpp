/*
 * Tests RemoveTickedRows and RemoveSelected over real files. ScanResult builds a SessionState the
 * way a scan would, from each file's current identity, and ticks every copy except the first. The
 * tests then remove with each DeletionOption and check the disk, the per-row FinishReport statuses
 * and reasons, its summary lines, the removal record and the gauge. ScriptedRunControl drives the
 * run, and its onPump hook lets a test request a stop partway through the loop. DialogsScope
 * supplies scripted confirmation answers and folder choices to RemoveSelected.
 */
#include "results/Removal.h"
#include "scan/FileResults.h"

#include "TestSupport.h"
#include "core/Settings.h"
#include "platform/AppPaths.h"
#include "platform/FileFacts.h"
#include "results/EnvironmentScopes.h"
#include "results/ResultList.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace kvl;
using namespace kvl::test;

namespace {

// A result over real files as a scan leaves it (each file's identity as it
// is now): one group per list of paths, every copy but the first ticked (as
// "Select All Duplicates" does). Same content by default; same name keeps
// files of one name whose contents differ.
SessionState ScanResult(const std::vector<std::vector<std::string>>& groups, int16_t scanCase)
{
    // A scanCase of 1 builds same-name groups (TSearchStat), and any other value builds
    // same-content groups (TSearchStatBye). Both kinds take their name from the group's first
    // path, and the content group also takes its folder.
    SessionState s;
    s.ScanObject = soBasic;
    s.ScanCase = scanCase;
    CandidateList& list = FileCandidates(s);
    for (const auto& paths : groups) {
        TSearchStatBye g;
        TSearchStat named;
        for (const std::string& path : paths) {
            auto slash = path.rfind('/');
            // The folder keeps its trailing slash (slash + 1), so joining folder and name gives
            // back the full path.
            FolderId folder = list.folders.Intern(path.substr(0, slash + 1));
            // File facts are read at this moment, so a file deleted or changed later no longer
            // matches its row during removal.
            const FileFacts f = QueryFileFacts(AT_FDCWD, path.c_str());
            const uint32_t device = list.devices.Number(f.device);
            if (g.members.empty()) {
                g.name = named.name = path.substr(slash + 1);
                g.folder = folder;
            }
            g.members.push_back({path.substr(slash + 1), folder, f.size, f.modified, f.created, device, f.inode});
            named.members.push_back({f.size, f.modified, f.created, folder, device, f.inode});
        }
        if (scanCase == 1)
            list.sameName.push_back(std::move(named));
        else
            list.sameContent.push_back(std::move(g));
    }
    // Rows come out as one header per group followed by its members, so in a single group row 1 is
    // the first member. SelectAllRows(true) ticks every member except that one.
    FillResultRows(s);
    SelectAllRows(s, true);
    return s;
}

SessionState ContentResult(const std::vector<std::vector<std::string>>& groups) { return ScanResult(groups, 2); }

std::vector<std::string> Statuses(const FinishReport& r)
{
    std::vector<std::string> out;
    for (const FinishRow& row : r.rows)
        out.push_back(row.status);
    return out;
}

} // namespace

TEST(Removal, MovesIntoTheRemovalFolderNumberingEqualNamesAndRecordsEachMove)
{
    TempDir dir;
    std::string keep = dir.Write("k/a.txt", "keep");
    std::string b = dir.Write("b/a.txt", "b"), c = dir.Write("c/a.txt", "c"), d = dir.Write("d/a.txt", "d");
    std::string folder = dir.Mkdir("removed");
    SessionState s = ScanResult({{keep, b, c, d}}, 1);
    ScriptedRunControl control(s);

    FinishReport report;
    // The three targets all share the name a.txt, so in row order they land as a.txt, a_1.txt and
    // a_2.txt.
    EXPECT_EQ(RemoveTickedRows(s, control, DeletionOption::RemoveToFolder, folder, report), 3);
    EXPECT_EQ(Statuses(report), (std::vector<std::string>{"succeeded", "succeeded", "succeeded"}));
    EXPECT_EQ(report.rows[0].caption, b);
    EXPECT_EQ(ReadFile(folder + "a.txt"), "b");
    EXPECT_EQ(ReadFile(folder + "a_1.txt"), "c");
    EXPECT_EQ(ReadFile(folder + "a_2.txt"), "d");
    EXPECT_TRUE(PathExists(keep));
    EXPECT_FALSE(PathExists(b));

    IniFile record(folder + "FileRemove.ini");
    EXPECT_EQ(record.ReadInteger("BASIC", "File Count", 0), 3);
    EXPECT_EQ(record.ReadString("File Information", "From_2", ""), c);
    EXPECT_EQ(record.ReadString("File Information", "To_2", ""), folder + "a_1.txt");
    // "4 found" counts every member of the group, and "3 selected" counts the ticked ones.
    EXPECT_EQ(report.foundLine, "4 files have been found. 3 files were selected for removion.");
    EXPECT_EQ(report.successLine, "3 files have been removed successfully.");
    EXPECT_EQ(report.failureLine, "Fail to remove 0 files.");
    EXPECT_FALSE(report.FailureLineRed());
    // The maximum of 5 matches the row count (one header plus four members), and the final
    // position of 3 matches the three files removed.
    EXPECT_EQ(control.GaugeMaximum(), 5);
    EXPECT_EQ(control.GaugePosition(), 3);
}

TEST(Removal, DeleteDirectlyFailsAVanishedFileWithItsReasonAndNeverTouchesUntickedRows)
{
    TempDir dir;
    std::string a1 = dir.Write("1/a", "x"), a2 = dir.Write("2/a", "x");
    std::string b1 = dir.Write("1/b", "y"), b2 = dir.Write("2/b", "y"), b3 = dir.Write("3/b", "y");
    SessionState s = ContentResult({{a1, a2}, {b1, b2, b3}});
    ToggleRowAt(s, 5);    // untick b2 again
    ::unlink(b3.c_str()); // gone before the removal
    ScriptedRunControl control(s);

    FinishReport report;
    // Rows a2 and b3 stay ticked. a2 is deleted, while b3 fails because its file vanished after
    // ScanResult read its identity.
    EXPECT_EQ(RemoveTickedRows(s, control, DeletionOption::DeleteDirectly, "", report), 2);
    EXPECT_EQ(Statuses(report), (std::vector<std::string>{"Succeeded", "Failed"}));
    EXPECT_EQ(report.rows[1].reason, "gone since the scan");
    EXPECT_FALSE(PathExists(a2));
    EXPECT_TRUE(PathExists(a1));
    EXPECT_TRUE(PathExists(b1));
    EXPECT_TRUE(PathExists(b2));
    // The summary wording follows the option, so DeleteDirectly speaks of deletion.
    EXPECT_EQ(report.foundLine, "5 files have been found. 2 files were selected for deletion.");
    EXPECT_EQ(report.successLine, "1 files have been deleted successfully.");
    EXPECT_EQ(report.failureLine, "Fail to delete 1 files.");
}

TEST(Removal, PulverizerProtectsTheProgramFileInAnyLetterCaseAndCountsItFailed)
{
    TempDir dir;
    // Points the program's paths into the temporary folder, so bin/Kelvane becomes the file
    // treated as the program itself.
    PathsScope paths(dir.Path() + "bin/", dir.Path());
    std::string program = dir.Write("bin/Kelvane", "program");
    std::string sameInOtherCase = dir.Write("bin/KELVANE", "program");
    std::string copy = dir.Write("x/copy", "program");
    SessionState s = ContentResult({{program, sameInOtherCase, copy}});
    // Tick the program itself too.
    s.ResultRows[1].Ticked = true;
    ++s.SelectedCount;
    ScriptedRunControl control(s);

    FinishReport report;
    // All three ticked rows are processed. Both Protected rows count toward the failure line, even
    // though the Protected status is not drawn red.
    EXPECT_EQ(RemoveTickedRows(s, control, DeletionOption::Pulverizer, "", report), 3);
    EXPECT_EQ(Statuses(report), (std::vector<std::string>{"Protected", "Protected", "Succeeded"}));
    EXPECT_EQ(ReadFile(program), "program");
    EXPECT_EQ(ReadFile(sameInOtherCase), "program");
    EXPECT_FALSE(PathExists(copy));
    EXPECT_EQ(report.failureLine, "Fail to delete 2 files.");
    EXPECT_TRUE(report.FailureLineRed());
    EXPECT_TRUE(FinishReport::StatusRed("Failed"));
    EXPECT_FALSE(FinishReport::StatusRed("Protected"));
}

TEST(Removal, RecycleBinPutsTheFileInTheTrash)
{
    TempDir dir;
    std::string home = dir.Mkdir("home");
    TrashHomeScope scope(home);
    std::string a = dir.Write("1/a", "x"), b = dir.Write("2/a", "x");
    SessionState s = ContentResult({{a, b}});
    ScriptedRunControl control(s);
    FinishReport report;
    EXPECT_EQ(RemoveTickedRows(s, control, DeletionOption::RecycleBin, "", report), 1);
    EXPECT_EQ(Statuses(report), std::vector<std::string>{"Succeeded"});
    EXPECT_FALSE(PathExists(b));
    EXPECT_TRUE(PathExists(TrashHomeScope::TrashOf(home) + "files/a"));
    // The trash uses the freedesktop layout: the file goes under files/, and info/a.trashinfo
    // holds a Path= line naming the original location.
    EXPECT_NE(ReadFile(TrashHomeScope::TrashOf(home) + "info/a.trashinfo").find("Path=" + b + "\n"), std::string::npos);
}

TEST(Removal, RemoveSelectedAsksPicksTheDatedFolderAndRemembersTheFirstChoice)
{
    TempDir dir;
    PathsScope paths(dir.Path() + "bin/", dir.Path());
    DialogsScope dialogs;
    // Clears the remembered folder, so the first folder chosen in this test becomes the saved
    // default.
    ProgramInfo().RemoveFolder.clear();
    std::string chosen = dir.Mkdir("bin2");
    std::vector<std::string> pages;

    // Nothing ticked: a warning and nothing else.
    SessionState none = ContentResult({{dir.Write("n/1", "z"), dir.Write("n/2", "z")}});
    SelectAllRows(none, false);
    FinishReport report;
    ScriptedRunControl noneControl(none);
    EXPECT_FALSE(RemoveSelected(none, noneControl, DeletionOption::RemoveToFolder, report));
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.boxes[0].text, "Please select the items you want to remove first!");
    EXPECT_EQ(dialogs.dialogs.boxes[0].caption, "Kelvane - Delete Confirmation");

    // "No" removes nothing.
    std::string a = dir.Write("1/a", "x"), b = dir.Write("2/a", "x");
    SessionState s = ContentResult({{a, b}});
    ScriptedRunControl control(s);
    dialogs.dialogs.answers = {MsgResult::No};
    EXPECT_FALSE(RemoveSelected(s, control, DeletionOption::RemoveToFolder, report));
    EXPECT_EQ(dialogs.dialogs.boxes.back().text,
              "The files will will be removed to the appointed folder.\r\rAre you sure to proceed?");
    EXPECT_TRUE(PathExists(b));

    // Yes and a folder: the dated folder _1, then _2 for the second removal.
    const std::string day = FormatDateTime("yyyymmdd", DateTimeNow());
    dialogs.dialogs.answers = {MsgResult::Yes};
    dialogs.dialogs.paths = {chosen};
    // A stop state left over from an earlier run must not cut this removal short.
    s.RunState = rsStopDuringRemoval; // left over from an earlier removal
    EXPECT_TRUE(RemoveSelected(s, control, DeletionOption::RemoveToFolder, report, nullptr,
                               [&](int page) { pages.push_back(std::to_string(page)); }));
    EXPECT_EQ(pages, (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(ReadFile(chosen + day + "_1/a"), "x");
    // The chosen folder is saved in the settings file under Settings/Remove folder.
    EXPECT_EQ(IniFile(SettingsFile()).ReadString("Settings", "Remove folder", ""), chosen);
    EXPECT_FALSE(s.Busy);

    std::string c = dir.Write("3/c", "y"), d = dir.Write("4/c", "y");
    SessionState t = ContentResult({{c, d}});
    ScriptedRunControl control2(t);
    dialogs.dialogs.answers = {MsgResult::Yes};
    dialogs.dialogs.paths = {dir.Mkdir("elsewhere")};
    EXPECT_TRUE(RemoveSelected(t, control2, DeletionOption::RemoveToFolder, report));
    // The first choice stays the default.
    EXPECT_EQ(IniFile(SettingsFile()).ReadString("Settings", "Remove folder", ""), chosen);
    dialogs.dialogs.answers = {MsgResult::Yes};
    dialogs.dialogs.paths = {chosen};
    std::string e = dir.Write("5/e", "w"), f = dir.Write("6/e", "w");
    SessionState u = ContentResult({{e, f}});
    ScriptedRunControl control3(u);
    EXPECT_TRUE(RemoveSelected(u, control3, DeletionOption::RemoveToFolder, report));
    EXPECT_EQ(ReadFile(chosen + day + "_2/e"), "w");
    // Each of the three confirmed removals added one index entry: bin2's _1, then the folder in
    // elsewhere, then bin2's _2.
    EXPECT_EQ(IniFile(dir.Path() + "logs/FileRemoveLogs.ini").ReadInteger("BASIC", "Path Count", 0), 3);
}

TEST(Removal, StopEndsTheLoopBeforeTheNextRow)
{
    TempDir dir;
    DialogsScope dialogs;
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i)
        files.push_back(dir.Write(std::to_string(i) + "/f", "x"));
    struct Case {
        long stopAtPump;
        int processed;
        std::string lastPage;
    };
    // Pumps come before every row: header, unticked first member, then the ticked ones.
    for (const Case& c : {Case{2, 0, "2"}, Case{3, 1, "4"}}) {
        // Recreates any file the previous case removed, so both cases start from the same four
        // files.
        for (const std::string& f : files)
            if (!PathExists(f))
                dir.Write(f.substr(dir.Path().size()), "x");
        SessionState s = ContentResult({files});
        ScriptedRunControl control(s);
        control.onPump = [&](long pump) {
            if (pump == c.stopAtPump)
                s.RunState = rsStopDuringRemoval;
        };
        std::string lastPage;
        FinishReport report;
        dialogs.dialogs.answers = {MsgResult::Yes};
        bool done = RemoveSelected(s, control, DeletionOption::DeleteDirectly, report, nullptr,
                                   [&](int page) { lastPage = std::to_string(page); });
        // In these two cases, RemoveSelected returns true exactly when at least one row was
        // processed.
        EXPECT_EQ(done, c.processed > 0);
        EXPECT_EQ(int(report.rows.size()), c.processed) << c.stopAtPump;
        EXPECT_EQ(lastPage, c.lastPage);
        EXPECT_EQ(dialogs.dialogs.boxes.back().text,
                  "The files will be permanently deleted and can not recovered!\r\rAre you sure to proceed?");
        EXPECT_TRUE(PathExists(files[3]));
    }
}

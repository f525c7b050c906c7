// Removal after a real scan, with the tree changed in between: the removal
// acts only on the files the scan saw, and never leaves a group without the
// file it keeps.
#include "results/Removal.h"

#include "results/ResultList.h"
#include "scan/ScanFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace kvl {
namespace {

namespace fs = std::filesystem;

// t/keep/a.txt (newer, kept) and t/copy/a.txt (older, ticked), same bytes;
// an outside file of that name and content that must never be touched.
struct Tree {
    // The keep, copy and outside paths are filled in by the constructor; outside lies beyond the
    // scanned folder t.
    test::ScanRun run;
    std::string keep, copy, outside;

    explicit Tree(ScanMode mode)
    {
        keep = run.Write("t/keep/a.txt", "same bytes");
        copy = run.Write("t/copy/a.txt", "same bytes");
        outside = run.Write("elsewhere/a.txt", "same bytes");
        test::SetModified(keep, 3000);
        test::SetModified(copy, 1000);
        // Only t is scanned, so elsewhere/a.txt never enters a group, though it matches by name
        // and bytes.
        run.Page().ChooseMode(mode);
        run.Node("t");
        run.Scan();
        // Builds the rows from the scan and then ticks rows. The comment above gives copy as the
        // ticked file, with keep the one kept.
        BuildResultRows(run.state, false);
        SelectAllRows(run.state, true);
    }

    // The folder is used only by the RemoveToFolder option.
    FinishReport Remove(DeletionOption option, const std::string& folder = "")
    {
        FinishReport report;
        RemoveTickedRows(run.state, run.run, option, folder, report);
        return report;
    }
};

TEST(TrustedRemoval, ChangesSinceTheScanLeaveEveryFileInPlace)
{
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        const char* reason;
    };
    // Each change is made after the scan. The expected reason is a phrase that must appear in the
    // report's reason text.
    const Case cases[] = {
        {"folder swapped for a link to another tree",
         [](Tree& t) {
             fs::rename(t.run.dir.Path() + "t/copy", t.run.dir.Path() + "t/copy.old");
             fs::create_directory_symlink(t.run.dir.Path() + "elsewhere", t.run.dir.Path() + "t/copy");
         },
         "no longer a folder"},
        {"copy changed", [](Tree& t) { t.run.Write("t/copy/a.txt", "other bytes"); }, "changed since the scan"},
        {"copy replaced by another file",
         [](Tree& t) {
             const std::string moved = t.copy + ".moved";
             fs::rename(t.copy, moved);
             fs::copy_file(moved, t.copy);
             test::SetModified(t.copy, 1000);
         },
         "another file has taken its name"},
        {"copy replaced by a link",
         [](Tree& t) {
             fs::remove(t.copy);
             fs::create_symlink(t.outside, t.copy);
         },
         "no longer a regular file"},
        {"kept file deleted", [](Tree& t) { fs::remove(t.keep); }, "the file kept of its group"},
        {"kept file changed", [](Tree& t) { t.run.Write("t/keep/a.txt", "now other"); }, "the file kept of its group"},
    };
    // Each change is tried with every one of the four deletion options on a fresh tree. Whichever
    // the option, the row must fail and leave the files as they were.
    for (const Case& c : cases) {
        for (DeletionOption option : {DeletionOption::DeleteDirectly, DeletionOption::RecycleBin,
                                      DeletionOption::Pulverizer, DeletionOption::RemoveToFolder}) {
            Tree t(ScanMode::SameByte);
            const std::string removed = t.run.dir.Mkdir("removed");
            const std::string copyBytes = test::ReadFile(t.copy);
            c.change(t);
            FinishReport report = t.Remove(option, removed);
            ASSERT_EQ(report.rows.size(), 1u) << c.what;
            EXPECT_EQ(report.rows[0].status, "Failed") << c.what << " option " << int(option);
            EXPECT_NE(report.rows[0].reason.find(c.reason), std::string::npos)
                << c.what << ": " << report.rows[0].reason;
            EXPECT_EQ(test::ReadFile(t.outside), "same bytes") << c.what;
            // symlink_status does not follow links, so a link left at the copy's path still counts
            // as present.
            EXPECT_TRUE(fs::exists(fs::symlink_status(t.copy))) << c.what;
            // Nothing named a.txt may have reached the removal folder.
            EXPECT_FALSE(fs::exists(removed + "a.txt")) << c.what; // only its record may be there
        }
    }
}

TEST(TrustedRemoval, AnUnchangedTreeLosesItsCopyOnly)
{
    // With the tree unchanged, both modes remove the copy and keep the file the group keeps.
    for (ScanMode mode : {ScanMode::SameByte, ScanMode::SameName}) {
        Tree t(mode);
        FinishReport report = t.Remove(DeletionOption::DeleteDirectly);
        ASSERT_EQ(report.rows.size(), 1u);
        EXPECT_EQ(report.rows[0].status, "Succeeded") << report.rows[0].reason;
        EXPECT_FALSE(fs::exists(t.copy));
        EXPECT_TRUE(fs::exists(t.keep));
    }
}

TEST(TrustedRemoval, HardLinksNeverFormAGroup)
{
    for (ScanMode mode : {ScanMode::SameName, ScanMode::SameByte, ScanMode::SimilarName}) {
        test::ScanRun run;
        const std::string a = run.Write("e/x/same.txt", "data");
        run.dir.Mkdir("e/y");
        // A second name for the same inode. It matches on name and bytes, yet no scan mode may
        // group it with the first.
        ASSERT_EQ(::link(a.c_str(), (run.dir.Path() + "e/y/same.txt").c_str()), 0);
        run.Page().ChooseMode(mode);
        run.Node("e");
        run.Scan();
        EXPECT_TRUE(run.Found().empty()) << int(mode);
    }
}

TEST(TrustedRemoval, TicksThatEmptyAGroupAreCountedForTheQuestion)
{
    ResultRowList rows = {{0, 0, 1, false, rkHeader}, {0, 0, 1, true, rkMember},  {0, 1, 1, true, rkMember},
                          {1, 0, 2, false, rkHeader}, {1, 0, 2, false, rkMember}, {1, 1, 2, true, rkMember},
                          {2, 0, 3, true, rkHeader},  {2, 0, 3, true, rkMember},  {2, 1, 3, true, rkMember}};
    // In groups 0 and 2 every member row has true as its fourth value. Group 1 still has a member
    // with false, so 2 groups would be left empty.
    EXPECT_EQ(GroupsLeftEmpty(rows), 2);
    EXPECT_NE(EmptiedGroupsQuestion(2).find("2 groups"), std::string::npos);
}

} // namespace
} // namespace kvl

// Files in kept folders after a real scan: first in their group, never
// ticked by the list's own ticking, and never removed even when ticked by hand.
#include "results/Removal.h"
#include "results/ResultList.h"
#include "scan/ScanFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kvl {
namespace {

namespace fs = std::filesystem;

// Three groups of the same content: a.txt with its older copy in keep/,
// b.txt with every file in keep/ (one a level down), c.txt with none there.
struct KeptTree {
    test::ScanRun run;
    std::string keepA, copyA, keepB, keepB2, c1, c2;

    KeptTree()
    {
        copyA = Put("t/x/a.txt", "aaaa", 3000); // newest, so first without kept folders
        keepA = Put("t/keep/a.txt", "aaaa", 1000);
        keepB = Put("t/keep/b.txt", "bbbbb", 2000);
        keepB2 = Put("t/keep/sub/b.txt", "bbbbb", 1000);
        c1 = Put("t/y/c.txt", "cccccc", 2000);
        c2 = Put("t/z/c.txt", "cccccc", 1000);
        run.state.Kept.Add(run.dir.Path() + "t/keep");
        run.Page().ChooseMode(ScanMode::SameByte);
        run.Node("t");
        run.Scan();
        BuildResultRows(run.state, false);
    }
    std::string Put(const std::string& relative, const std::string& bytes, long long time)
    {
        const std::string path = run.Write(relative, bytes);
        test::SetModified(path, time);
        return path;
    }
    // Each group's paths in list order, with a "+" for a ticked member.
    std::vector<std::vector<std::string>> Lines()
    {
        std::vector<std::vector<std::string>> out;
        const ResultRowList& rows = run.state.ResultRows;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].RowKind == rkHeader)
                out.emplace_back();
            else
                out.back().push_back((rows[i].Ticked ? "+" : "") + run.Relative(ResultRowPath(run.state, i)));
        }
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a.front().substr(a.front().find('/')) < b.front().substr(b.front().find('/'));
        });
        return out;
    }
    size_t RowOf(const std::string& path)
    {
        for (size_t i = 0; i < run.state.ResultRows.size(); ++i)
            if (ResultRowPath(run.state, i) == path)
                return i;
        return size_t(-1);
    }
};

using Lines = std::vector<std::vector<std::string>>;

TEST(KeptFolderTicks, EveryWayOfTickingLeavesKeptFilesAndKeepsThemFirst)
{
    KeptTree t;
    const Lines untouched = {{"t/keep/a.txt", "t/x/a.txt"},
                             {"t/keep/b.txt", "t/keep/sub/b.txt"},
                             {"t/y/c.txt", "t/z/c.txt"}};
    EXPECT_EQ(t.Lines(), untouched);

    SelectAllRows(t.run.state, true);
    const Lines selected = {{"t/keep/a.txt", "+t/x/a.txt"},
                            {"t/keep/b.txt", "t/keep/sub/b.txt"},
                            {"t/y/c.txt", "+t/z/c.txt"}};
    EXPECT_EQ(t.Lines(), selected);
    EXPECT_EQ(t.run.state.SelectedCount, 2);
    // The group held wholly in kept folders shows no tick on its header either.
    EXPECT_FALSE(t.run.state.ResultRows[t.RowOf(t.keepB) - 1].Ticked);

    SelectAllRows(t.run.state, false);
    TickInFolder(t.run.state, t.run.dir.Path() + "t", true);
    EXPECT_EQ(t.Lines(), selected);

    SelectAllRows(t.run.state, false);
    for (size_t i = 0; i < t.run.state.ResultRows.size(); ++i)
        if (t.run.state.ResultRows[i].RowKind == rkHeader)
            ToggleRowAt(t.run.state, i);
    EXPECT_EQ(t.Lines(), selected);

    // Keeping the newest keeps the file in the kept folder instead of the newer x/a.txt.
    SelectAllRows(t.run.state, false);
    KeepOneOfEachGroup(t.run.state, true);
    EXPECT_EQ(t.Lines(), selected);
    EXPECT_EQ(t.run.state.SelectedCount, 2);
}

TEST(KeptFolderTicks, AKeptFileTickedByHandIsNeverRemoved)
{
    for (DeletionOption option : {DeletionOption::DeleteDirectly, DeletionOption::HardLink}) {
        KeptTree t;
        SelectAllRows(t.run.state, true);
        ToggleRowAt(t.run.state, t.RowOf(t.keepB2)); // by hand
        FinishReport report;
        RemoveTickedRows(t.run.state, t.run.run, option, "", report);
        ASSERT_EQ(report.rows.size(), 3u);
        for (const FinishRow& row : report.rows) {
            const bool kept = row.caption == t.keepB2;
            EXPECT_EQ(row.status, kept ? "Failed" : "Succeeded") << row.caption << ": " << row.reason;
            EXPECT_EQ(row.reason == "it lies in a kept folder", kept) << row.caption;
        }
        EXPECT_TRUE(fs::exists(t.keepB2));
        EXPECT_EQ(fs::exists(t.copyA), option == DeletionOption::HardLink);
    }
}

} // namespace
} // namespace kvl

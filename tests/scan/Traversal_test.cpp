/*
 * Runs ScanSelectedFolders through ScanRun over real folders and checks which entries become
 * candidates: links, FIFOs and dotless names must not. The tests also cover how non-UTF-8 names
 * are kept, how ticked and unticked child nodes limit the walk, and what the folder gauge counts.
 * Stop and pause are driven from ScriptedRunControl's onPump callback, which runs during the scan.
 * The last test checks that a pseudo file system yields nothing.
 */
#include "ScanFixture.h"
#include "scan/FileResults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace kvl {
namespace {

using test::Groups;
using test::ScanRun;

TEST(FolderWalk, LinksDevicesAndDotlessNamesAreNeverCandidates)
{
    // Every trap would form a group if followed. Following the folder link would pair
    // outside/a.txt with tree/a.txt, and following the file link would pair b.txt with
    // outside/b.txt. The two README files share a name and content, and the FIFO shares its name
    // with an empty file.
    ScanRun s;
    s.Write("outside/a.txt", "x");
    s.Write("outside/b.txt", "x");
    s.Write("tree/a.txt", "x");
    s.Write("tree/README", "x");
    s.Write("tree/sub/README", "x");
    s.dir.Mkdir("tree/sub");
    ASSERT_EQ(::symlink((s.dir.Path() + "outside").c_str(), (s.dir.Path() + "tree/sub/link").c_str()), 0);
    ASSERT_EQ(::symlink((s.dir.Path() + "outside/b.txt").c_str(), (s.dir.Path() + "tree/sub/b.txt").c_str()), 0);
    // A FIFO that looks like a file: opening it to read would wait forever.
    ASSERT_EQ(::mkfifo((s.dir.Path() + "tree/sub/pipe.txt").c_str(), 0644), 0);
    s.Write("tree/other/pipe.txt", "");
    s.Node("tree");

    // Both matching modes must see none of the traps, by name or by bytes.
    for (ScanMode mode : {ScanMode::SameName, ScanMode::SameByte}) {
        s.Page().ChooseMode(mode);
        s.Scan();
        EXPECT_TRUE(s.Found().empty());
    }
    // The zero-size filter would pair the empty tree/other/pipe.txt with the FIFO if the FIFO were
    // counted.
    s.Page().ChooseBasicFilter(BasicFilter::ZeroSize);
    s.Scan();
    EXPECT_TRUE(s.Found().empty());
}

TEST(FolderWalk, NamesThatAreNotUtf8AreKeptAsBytes)
{
    ScanRun s;
    // The escaped bytes form a name that is not valid UTF-8; the test needs it stored and compared
    // byte for byte.
    const std::string name = "caf\xE9 \xFF.txt";
    s.Write("1/" + name, "same");
    s.Write("2/" + name, "same");
    s.Node();
    s.Scan();
    Groups found = s.Found();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size(), 2u);
    // The group name must equal the raw bytes, not a converted form of them.
    EXPECT_EQ(FileCandidates(s.state).sameName[0].name, name);
    s.Page().ChooseMode(ScanMode::SameByte);
    s.Scan();
    EXPECT_EQ(s.Found().size(), 1u);
}

TEST(FolderWalk, NodesWithChildrenAreWalkedFlat)
{
    ScanRun s;
    s.Write("top/a.txt", "1");
    s.Write("top/ticked/a.txt", "2");
    s.Write("top/ticked/deep/a.txt", "3");
    s.Write("top/unticked/a.txt", "4");
    // Adds child nodes by hand under the top node. The ticked child's whole subtree, including
    // deep/, must be walked, while the unticked child's file must be left out.
    DriveNode& top = s.Node("top");
    auto child = [&](const std::string& name, int tick) {
        auto node = std::make_unique<DriveNode>();
        node->level = 2;
        node->tickState = tick;
        node->parent = &top;
        node->info.path = s.dir.Path() + "top/" + name + "/";
        top.children.push_back(std::move(node));
    };
    child("ticked", tsTicked);
    child("unticked", tsUnticked);
    s.Scan();
    Groups found = s.Found();
    ASSERT_EQ(found.size(), 1u);
    std::sort(found[0].begin(), found[0].end()); // the order within a folder is the file system's
    EXPECT_EQ(found[0], (std::vector<std::string>{"top/a.txt", "top/ticked/a.txt", "top/ticked/deep/a.txt"}));
}

TEST(FolderWalk, GaugeCountsTwoLevelsAndMayPassItsMaximum)
{
    ScanRun s;
    s.dir.Mkdir("n/a/b/c/d");
    s.dir.Mkdir("n/e");
    s.Node("n");
    s.Scan();
    // Folders three or more levels below the node (a/b/c and a/b/c/d) are not counted.
    EXPECT_EQ(s.state.FolderCount, 3); // a, a/b, e
    EXPECT_EQ(s.run.GaugeMaximum(), 3);
    EXPECT_EQ(s.run.GaugePosition(), 4); // n itself, a, a/b, e
}

TEST(FolderWalk, StopEndsTheWalkAndKeepsWhatWasFound)
{
    ScanRun s;
    for (int i = 0; i < 50; ++i)
        s.Write("d" + std::to_string(i) + "/same.txt", "x");
    s.Node();
    // Requests a stop at the first pump after three files sit in duplicate groups. The single
    // three-file group expected shows that the walk adds nothing after that point.
    s.run.onPump = [&](long) {
        if (FileCandidates(s.state).filesInDuplicateGroups >= 3)
            s.state.RunState = rsStopRequested;
    };
    s.Scan();
    ASSERT_EQ(s.Found().size(), 1u);
    EXPECT_EQ(s.Found()[0].size(), 3u);
}

TEST(FolderWalk, PauseWaitsThenCarriesOn)
{
    ScanRun s;
    for (int i = 0; i < 5; ++i)
        s.Write("d" + std::to_string(i) + "/same.txt", "x");
    s.Node();
    // Pauses at pump 10 and resumes after the third sleep. Exactly three sleeps and all five files
    // found show that the walk waits while paused, then finishes.
    s.run.onPump = [&](long n) {
        if (n == 10)
            s.state.PauseState = psPaused;
        if (s.run.sleeps == 3)
            s.state.PauseState = psRunning;
    };
    s.Scan();
    EXPECT_EQ(s.run.sleeps, 3);
    ASSERT_EQ(s.Found().size(), 1u);
    EXPECT_EQ(s.Found()[0].size(), 5u);
}

TEST(FolderWalk, PseudoFileSystemsAreNotWalked)
{
    ScanRun s;
    // Adds a node under /proc directly; the candidate list must stay completely empty.
    s.tree.AddFolderNode("/proc/self/");
    s.Page().ChooseMode(ScanMode::SameByte);
    s.Scan();
    EXPECT_TRUE(FileCandidates(s.state).Empty());
}

} // namespace
} // namespace kvl

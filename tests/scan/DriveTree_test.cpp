/*
 * Tests that DriveTree turns a volume source into a root with drive children, loads real
 * subfolders under a node, spreads ticks two levels down and lists nodes in tree order. Volumes
 * come from the lambda given to SetVolumeSource, so no real mounts are read, and folders come from
 * a TempDir. FillDriveTree must run before Root() has drives, and LoadSubfolders must run on a
 * node before it has children.
 */
#include "scan/DriveTree.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace kvl;

namespace {

Volume FixedVolume(const std::string& path) { return {path, "disk", "ext4", VolumeKind::Fixed, 0}; }

// Collects the display names of a node's direct children in their stored order, so a whole list
// compares in one check.
std::vector<std::string> ChildNames(const DriveNode& node)
{
    std::vector<std::string> out;
    for (const auto& c : node.children)
        out.push_back(c->info.displayName);
    return out;
}

} // namespace

TEST(DriveTree, VolumesBecomeUntickedDrivesAndEmptyOnesAreLeftOut)
{
    DriveTree tree;
    int changes = 0;
    tree.onChanged = [&] { ++changes; };
    tree.SetVolumeSource([] {
        return std::vector<Volume>{
            {"/", "/", "ext4", VolumeKind::Fixed, 0}, // fixed volumes are not tested for room
            {"/media/full/", "full", "vfat", VolumeKind::Removable, 0},
            {"/media/stick/", "stick", "vfat", VolumeKind::Removable, 100},
            {"/mnt/ram/", "ram", "tmpfs", VolumeKind::RamDisk, -1},
            {"/mnt/net/", "net", "nfs", VolumeKind::Remote, 5},
        };
    });
    // With true, the remote volume is kept. The removable one with 0 and the RAM disk with -1 are
    // dropped, while the fixed one with 0 stays, so three drives remain.
    tree.FillDriveTree(true);
    EXPECT_EQ(ChildNames(tree.Root()), (std::vector<std::string>{"/", "stick", "net"}));
    const DriveNode& drive = *tree.Root().children[1];
    EXPECT_EQ(drive.level, 1);
    EXPECT_EQ(drive.picture, 1);
    EXPECT_EQ(drive.tickState, tsUnticked);
    EXPECT_EQ(drive.info.path, "/media/stick/");
    EXPECT_TRUE(tree.Root().expanded);
    // onChanged fires once for the whole fill, not once per drive.
    EXPECT_EQ(changes, 1);

    // A rebuild unticks every drive.
    tree.ToggleTick(*tree.Root().children[0]);
    EXPECT_TRUE(tree.AnyTicked());
    // With false the remote volume is left out, so only two drives remain.
    tree.FillDriveTree(false);
    EXPECT_EQ(ChildNames(tree.Root()), (std::vector<std::string>{"/", "stick"}));
    EXPECT_FALSE(tree.AnyTicked());
}

TEST(DriveTree, ListsRealFoldersOnly)
{
    test::TempDir dir;
    dir.Mkdir("b");
    dir.Mkdir("A");
    dir.Mkdir(".hidden");
    dir.Mkdir("locked");
    ::chmod((dir.Path() + "locked").c_str(), 0555);
    dir.Write("file.txt", "x");
    std::filesystem::create_directory_symlink(dir.Path() + "b", dir.Path() + "link-to-b");
    ::mkfifo((dir.Path() + "pipe").c_str(), 0600);

    // The stale entry shows that the list is replaced, not appended to.
    std::vector<TDirectoryInfo> list{{"stale", "/stale/"}};
    ASSERT_TRUE(DriveTree::ListSubfolders(dir.Path(), list));
    std::vector<std::string> names, paths;
    for (const auto& f : list) {
        names.push_back(f.displayName);
        paths.push_back(f.path);
    }
    // Only real folders appear: the file, the FIFO and the symlink to b are skipped, while the
    // hidden and read-only folders are kept. The order is by byte value, so '.' sorts before 'A'
    // and 'A' before 'b'.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A", "b", "locked"}));
    EXPECT_EQ(paths[2], dir.Path() + "b/");
    // A folder given without its closing "/" lists the same.
    std::string noSlash = dir.Path();
    noSlash.pop_back();
    ASSERT_TRUE(DriveTree::ListSubfolders(noSlash, list));
    EXPECT_EQ(list[2].path, dir.Path() + "b/");

    // b has no subfolders, so the call fails and leaves the list empty. A missing path and a path
    // through a symlink fail as well.
    EXPECT_FALSE(DriveTree::ListSubfolders(dir.Path() + "b", list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(DriveTree::ListSubfolders(dir.Path() + "missing/", list));
    EXPECT_FALSE(DriveTree::ListSubfolders(dir.Path() + "link-to-b/", list));
}

TEST(DriveTree, TickReachesChildrenAndGrandchildrenOnly)
{
    test::TempDir dir;
    dir.Mkdir("one/two/three/four");
    DriveTree tree;
    tree.SetVolumeSource([&] { return std::vector<Volume>{FixedVolume(dir.Path())}; });
    tree.FillDriveTree(true);
    DriveNode& drive = *tree.Root().children[0];
    tree.LoadSubfolders(drive);
    ASSERT_EQ(ChildNames(drive), std::vector<std::string>{"one"});
    DriveNode& one = *drive.children[0];
    EXPECT_EQ(one.level, 2);
    EXPECT_EQ(one.picture, 2);
    EXPECT_TRUE(drive.expanded);
    tree.LoadSubfolders(one);
    DriveNode& two = *one.children[0];
    tree.LoadSubfolders(two);
    DriveNode& three = *two.children[0];
    EXPECT_EQ(three.info.path, dir.Path() + "one/two/three/");

    // Ticking the drive reaches one (its child) and two (its grandchild) only.
    tree.ToggleTick(drive);
    EXPECT_EQ(drive.tickState, tsTicked);
    EXPECT_EQ(one.tickState, tsTicked);
    EXPECT_EQ(two.tickState, tsTicked);
    EXPECT_EQ(three.tickState, tsUnticked); // three levels down keeps its state

    // Unticking one clears its subtree down two levels and leaves its parent ticked.
    tree.ToggleTick(one);
    EXPECT_EQ(one.tickState, tsUnticked);
    EXPECT_EQ(two.tickState, tsUnticked);
    EXPECT_EQ(three.tickState, tsUnticked);
    EXPECT_EQ(drive.tickState, tsTicked);

    // Reloading a node gives its children its own state and drops deeper ticks.
    tree.ToggleTick(three);
    tree.LoadSubfolders(one);
    ASSERT_EQ(one.children.size(), 1u);
    EXPECT_EQ(one.children[0]->tickState, tsUnticked);
    // The reloaded child is a fresh node with nothing loaded under it.
    EXPECT_TRUE(one.children[0]->children.empty());
    tree.LoadSubfolders(drive);
    EXPECT_EQ(drive.children[0]->tickState, tsTicked);

    // Tree order: the root, then each node before its children.
    std::vector<DriveNode*> order = tree.NodesInTreeOrder();
    // Reloading the drive replaced one and everything under it, so only the root, the drive and
    // the new child remain.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &tree.Root());
    EXPECT_EQ(order[1], &drive);
    EXPECT_EQ(order[2], drive.children[0].get());
}

TEST(DriveTree, FolderWithoutSubfoldersStaysCollapsed)
{
    test::TempDir dir;
    dir.Mkdir("leaf");
    dir.Write("leaf/file.txt", "x");
    DriveTree tree;
    DriveNode& node = tree.AddFolderNode(dir.Path() + "leaf/");
    tree.LoadSubfolders(node);
    EXPECT_TRUE(node.children.empty());
    // A folder that holds only a file gets no children and is not expanded, unlike a drive that
    // gained a child.
    EXPECT_FALSE(node.expanded);
}

TEST(DriveTree, FolderNodesForTheHeadlessScan)
{
    DriveTree tree;
    EXPECT_FALSE(tree.AnyTicked());
    DriveNode& node = tree.AddFolderNode("/some/where");
    // A folder node hangs directly under the root at level 1, starts ticked and gets a closing
    // slash appended.
    EXPECT_EQ(node.level, 1);
    EXPECT_EQ(node.tickState, tsTicked);
    EXPECT_EQ(node.info.path, "/some/where/");
    EXPECT_TRUE(node.children.empty());
    EXPECT_TRUE(tree.AnyTicked());
    tree.AddFolderNode("/other/");
    std::vector<DriveNode*> order = tree.NodesInTreeOrder();
    // The root plus the two folder nodes, in the order they were added.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[2]->info.path, "/other/");
}

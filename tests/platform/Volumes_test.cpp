/*
 * Tests how a mounts table becomes the list of volumes the program offers. A fixture writes a
 * mounts file that mixes system mounts, pseudo file systems, a line with no fields and mounts
 * whose points are real folders of a temporary folder, plus a small fake sysfs tree that marks one
 * disk removable and another fixed. ListVolumes reads both paths and is checked for order, names,
 * kinds and free space. The same list is then fed to DriveTree through SetVolumeSource, and
 * ParseMounts is checked on octal escapes and bad lines.
 */
#include "platform/Volumes.h"
#include "scan/DriveTree.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace kvl;

namespace {

// A mounts table whose mount points (but for the system ones) are real
// folders of a temporary folder, so their free space can be asked.
struct MountsFixture {
    // dir holds the mount point folders and the fake sysfs tree; mounts is the path of the written
    // table and sys the sysfs root handed to ListVolumes.
    test::TempDir dir;
    std::string mounts, sys;
    MountsFixture()
    {
        // Each name becomes a real folder, so mount lines pointing at t + name reach existing
        // paths; "my disk" keeps the blank that the table spells as \040.
        for (const char* f : {"ram", "net", "cd", "my disk", "usb", "ssh", "plain"})
            dir.Mkdir(f);
        // The expected paths below are built as t + name + "/", so this path already ends with a
        // separator.
        const std::string t = dir.Path();
        // The lines cover a root ext4, pseudo file systems (proc, tmpfs on /dev/shm, gvfs fuse,
        // cgroup2), nfs4 and sshfs mounts, an iso9660 one, a vfat stick under /media, the
        // field-less "garbage" line, and ext4/xfs mounts whose kind sysfs decides.
        const std::string text = "/dev/kvla1 / ext4 rw,relatime 0 0\n"
                                 "proc /proc proc rw 0 0\n"
                                 "tmpfs " +
                                 t +
                                 "ram tmpfs rw,size=10m 0 0\n"
                                 "srv:/export " +
                                 t +
                                 "net nfs4 rw 0 0\n"
                                 "/dev/kvlsr0 " +
                                 t +
                                 "cd iso9660 ro 0 0\n"
                                 "/dev/kvlz1 " +
                                 t +
                                 "my\\040disk ext4 rw 0 0\n"
                                 "tmpfs /dev/shm tmpfs rw 0 0\n"
                                 "/dev/kvly1 /media/user/STICK vfat rw 0 0\n"
                                 "/dev/kvlx1 " +
                                 t +
                                 "usb ext4 rw 0 0\n"
                                 "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
                                 "me@host:/ " +
                                 t +
                                 "ssh fuse.sshfs rw 0 0\n"
                                 "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                                 "garbage\n"
                                 "/dev/kvlw1 " +
                                 t + "plain xfs rw 0 0\n";
        // Write returns the file's path, which becomes the table ListVolumes reads instead of the
        // host's.
        mounts = dir.Write("mounts", text);
        // kvlx is a removable disk, kvlx1 its partition; kvlw1 a fixed disk.
        dir.Write("sys/block/kvlx/removable", "1\n");
        dir.Write("sys/block/kvlx/kvlx1/partition", "1\n");
        dir.Write("sys/block/kvlw/removable", "0\n");
        dir.Mkdir("sys/class/block");
        // The class/block links mirror sysfs: kvlx1 resolves to a folder inside kvlx, whose
        // removable reads 1, while kvlw1 points straight at kvlw, whose removable reads 0; the
        // test expects usb removable and plain fixed.
        std::filesystem::create_directory_symlink("../../block/kvlx/kvlx1", dir.Path() + "sys/class/block/kvlx1");
        std::filesystem::create_directory_symlink("../../block/kvlw", dir.Path() + "sys/class/block/kvlw1");
        sys = dir.Path() + "sys";
    }
};

// Turns a kind into the short strings of the expected table; "?" covers any value outside the four
// cases, so a mismatch shows readably in the failure message.
const char* KindName(VolumeKind k)
{
    switch (k) {
    case VolumeKind::Fixed: return "fixed";
    case VolumeKind::Removable: return "removable";
    case VolumeKind::Remote: return "remote";
    case VolumeKind::RamDisk: return "ram";
    }
    return "?";
}

} // namespace

TEST(Volumes, MountsTableGivesTheUsableVolumesInPathOrder)
{
    MountsFixture f;
    const std::string t = f.dir.Path();
    // Both the table and the removable flags come from the temporary folder, so the result does
    // not depend on this machine's real mounts.
    std::vector<Volume> volumes = ListVolumes(f.mounts, f.sys);

    struct Expected {
        std::string path, name, kind;
    };
    // Sorted by mount path, each with a trailing slash and named after its last component. The
    // proc, /dev/shm, gvfs, cgroup2 and cd mounts and the garbage line are absent.
    const std::vector<Expected> expected = {
        {"/", "/", "fixed"},
        {"/media/user/STICK/", "STICK", "removable"}, // under /media
        {t + "my disk/", "my disk", "fixed"},         // "\040" is a blank
        {t + "net/", "net", "remote"},
        {t + "plain/", "plain", "fixed"}, // a partition of a fixed disk
        {t + "ram/", "ram", "ram"},
        {t + "ssh/", "ssh", "remote"},
        {t + "usb/", "usb", "removable"}, // sysfs says removable
    };
    ASSERT_EQ(volumes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(volumes[i].mountPath, expected[i].path);
        EXPECT_EQ(volumes[i].displayName, expected[i].name) << expected[i].path;
        EXPECT_EQ(KindName(volumes[i].kind), expected[i].kind) << expected[i].path;
    }
    // volumes[2] is "my disk", a real folder, so its free space is read; volumes[1] is the stick,
    // whose mount point does not exist here.
    EXPECT_GT(volumes[2].freeBytes, 0);
    EXPECT_EQ(volumes[1].freeBytes, 0); // no such mount point here: no medium

    // The walk's list keeps every mount, the pseudo ones too.
    std::vector<std::string> all = AllMountPaths(f.mounts);
    // AllMountPaths reads only the table, so /proc and the cd mount, both missing from
    // ListVolumes, still appear with a trailing slash.
    EXPECT_NE(std::find(all.begin(), all.end(), "/proc/"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), t + "cd/"), all.end());
}

TEST(Volumes, DriveTreeLeavesOutNetworkWhenAskedAndEmptyMedia)
{
    MountsFixture f;
    DriveTree tree;
    // The tree gets its volumes from this lambda rather than from the host, so both fills below
    // see the fixture.
    tree.SetVolumeSource([&] { return ListVolumes(f.mounts, f.sys); });
    auto names = [&] {
        std::vector<std::string> out;
        for (auto& n : tree.Root().children)
            out.push_back(n->info.displayName);
        return out;
    };
    // With false, net and ssh (the nfs4 and sshfs mounts) are left out; with true they come back.
    // The stick, which reported zero free bytes, is missing from both lists.
    tree.FillDriveTree(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"/", "my disk", "plain", "ram", "usb"}));
    tree.FillDriveTree(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"/", "my disk", "net", "plain", "ram", "ssh", "usb"}));
}

TEST(Volumes, ParseDecodesEscapes)
{
    // Octal escapes \134, \011 and \012 decode to a backslash, a tab and a newline. "bad" and the
    // line whose mount point is relative give no entry, leaving one.
    std::vector<MountEntry> m = ParseMounts("a\\134b /x\\011y\\012z ext4 rw 0 0\nbad\n/dev/q relative ext4 rw 0 0\n");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].device, "a\\b");
    EXPECT_EQ(m[0].mountPath, "/x\ty\nz");
    EXPECT_EQ(m[0].fsType, "ext4");
}

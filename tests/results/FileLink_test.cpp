// Copies replaced by links to the file kept of their group, after a real
// content scan: a hard link or a clone takes the copy's path in one rename,
// and every refusal leaves the copy as it was with nothing beside it.
#include "results/FileLink.h"
#include "results/Removal.h"
#include "results/ResultList.h"
#include "scan/ScanFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {
namespace {

namespace fs = std::filesystem;

// lstat describes a link itself; the result is not checked, so on failure the fields stay zero.
struct stat StatOf(const std::string& path)
{
    struct stat st { };
    ::lstat(path.c_str(), &st);
    return st;
}

// The same device and inode means both names reach one file, which is what a hard link makes.
bool SameInode(const std::string& a, const std::string& b)
{
    const struct stat x = StatOf(a), y = StatOf(b);
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// Names in a folder that a link left behind (its temporary names).
int LeftOvers(const std::string& folder)
{
    // Counts entries whose name begins ".kvl-"; each test expects 0 after a link, whether it
    // succeeded or was refused.
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += e.path().filename().string().rfind(".kvl-", 0) == 0 ? 1 : 0;
    return n;
}

// A folder on another volume (the shared-memory file system), removed at the end.
struct OtherVolume {
    std::string path;
    OtherVolume()
    {
        // mkdtemp fills the XXXXXX in place; on failure path stays empty, which the test asserts
        // against.
        char name[] = "/dev/shm/kvl-link-XXXXXX";
        if (::mkdtemp(name))
            path = std::string(name) + "/";
    }
    ~OtherVolume()
    {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
};

// keep/a.txt (newer, kept) and copy/a.txt (older, ticked), same bytes; the
// copy below copyRoot when given (another volume), else beside the kept one.
struct LinkTree {
    test::ScanRun run;
    std::string keep, copy;

    // copyRoot puts the copy on another volume than the kept file; keepRoot moves the whole tree,
    // as onto the XFS volume.
    explicit LinkTree(const std::string& copyRoot = {}, const std::string& keepRoot = {})
    {
        const std::string keepBase = keepRoot.empty() ? run.dir.Path() + "t/" : keepRoot;
        const std::string copyBase = copyRoot.empty() ? keepBase : copyRoot;
        fs::create_directories(keepBase + "keep");
        fs::create_directories(copyBase + "copy");
        keep = keepBase + "keep/a.txt";
        copy = copyBase + "copy/a.txt";
        // Equal bytes put both in one group of the SameByte scan; mode 0640 lets the reflink test
        // check that the copy's permissions survive.
        Write(keep, "same bytes, long enough to share");
        Write(copy, "same bytes, long enough to share");
        ::chmod(copy.c_str(), 0640);
        test::SetModified(keep, 3000);
        test::SetModified(copy, 1000);
        run.Page().ChooseMode(ScanMode::SameByte);
        run.tree.AddFolderNode(keepBase);
        // A separate scan root is added only when the bases differ, so one folder is not added
        // twice.
        if (copyBase != keepBase)
            run.tree.AddFolderNode(copyBase);
        run.Scan();
        BuildResultRows(run.state, false);
        SelectAllRows(run.state, true);
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        // ASSERT_NE returns only from Write, not from the calling test.
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    FinishReport Link(DeletionOption option)
    {
        FinishReport report;
        // Every ticked row is passed through the removal path with the link option; the report
        // collects one row per attempt.
        RemoveTickedRows(run.state, run.run, option, "", report);
        return report;
    }
};

TEST(FileLink, EachOutcomeLinksTheCopyOrLeavesItAsItWas)
{
    OtherVolume other;
    ASSERT_FALSE(other.path.empty());
    struct Case {
        const char* what;
        DeletionOption option;
        bool otherVolume;
        std::function<void(LinkTree&)> change;
        const char* status;
        const char* reason; // a part of it
        bool linked;        // the copy's name now names the kept file
    };
    // Each change runs after the scan and before linking, so only checks made at link time can
    // notice it; the kept file's altered content has the same length and differs in its last byte.
    // reason is matched as a substring.
    const Case cases[] = {
        {"hard link, same volume", DeletionOption::HardLink, false, {}, "Succeeded", "", true},
        {"hard link, other volume", DeletionOption::HardLink, true, {}, "Failed", "another volume", false},
        {"hard link, copy changed since the scan", DeletionOption::HardLink, false,
         [](LinkTree& t) { LinkTree::Write(t.copy, "other bytes"); }, "Failed", "changed since the scan", false},
        {"hard link, kept file gone", DeletionOption::HardLink, false, [](LinkTree& t) { fs::remove(t.keep); },
         "Failed", "the file kept of its group", false},
        {"hard link, kept file changed", DeletionOption::HardLink, false,
         [](LinkTree& t) { LinkTree::Write(t.keep, "same bytes, long enough to sharX"); }, "Failed",
         "the file kept of its group", false},
        {"reflink, copy changed since the scan", DeletionOption::Reflink, false,
         [](LinkTree& t) { LinkTree::Write(t.copy, "other bytes"); }, "Failed", "changed since the scan", false},
        {"reflink, kept file gone", DeletionOption::Reflink, false, [](LinkTree& t) { fs::remove(t.keep); }, "Failed",
         "the file kept of its group", false},
    };
    for (const Case& c : cases) {
        // A fresh tree and scan for each case.
        LinkTree t(c.otherVolume ? other.path : std::string());
        if (c.change)
            c.change(t);
        // Taken after the change, so a refused link can be shown to keep the copy's inode and
        // bytes.
        const struct stat before = StatOf(t.copy);
        const std::string bytes = test::ReadFile(t.copy);
        FinishReport report = t.Link(c.option);
        ASSERT_EQ(report.rows.size(), 1u) << c.what;
        EXPECT_EQ(report.rows[0].caption, t.copy) << c.what;
        EXPECT_EQ(report.rows[0].status, c.status) << c.what << ": " << report.rows[0].reason;
        EXPECT_NE(report.rows[0].reason.find(c.reason), std::string::npos) << c.what << ": " << report.rows[0].reason;
        EXPECT_EQ(SameInode(t.copy, t.keep), c.linked) << c.what;
        if (!c.linked) {
            EXPECT_EQ(StatOf(t.copy).st_ino, before.st_ino) << c.what;
            EXPECT_EQ(test::ReadFile(t.copy), bytes) << c.what;
        }
        EXPECT_EQ(LeftOvers(fs::path(t.copy).parent_path().string()), 0) << c.what;
    }
}

TEST(FileLink, ACopyAlreadyNamingTheKeptFileOrAFileSystemWithoutClonesChangesNothing)
{
    test::TempDir dir;
    const std::string keep = dir.Write("keep/a.txt", "data");
    const std::string copy = dir.Path() + "copy/a.txt";
    dir.Mkdir("copy");
    ASSERT_EQ(::link(keep.c_str(), copy.c_str()), 0);
    const std::string plain = dir.Write("plain/a.txt", "data");
    // Each file's identity is taken now, so LinkOverCopy sees no change since it was opened.
    auto open = [&](VerifiedFile& file, const std::string& path) {
        std::string reason;
        ASSERT_TRUE(file.Open(path, IdentityNow(path, dir.Path()), reason)) << reason;
    };
    // The copy is already a hard link of the kept file; both kinds report success with "already a
    // hard link" and leave the two names joined.
    for (LinkKind kind : {LinkKind::Hard, LinkKind::Reflink}) {
        VerifiedFile kept, same;
        open(kept, keep);
        open(same, copy);
        std::string reason;
        EXPECT_EQ(LinkOverCopy(same, kept, kind, reason), "Succeeded");
        EXPECT_NE(reason.find("already a hard link"), std::string::npos) << reason;
        EXPECT_TRUE(SameInode(copy, keep));
    }
    // This volume may clone (btrfs, XFS): then the clone is made; else refused.
    VerifiedFile kept, other;
    open(kept, keep);
    open(other, plain);
    const ino_t inode = StatOf(plain).st_ino;
    std::string reason;
    // The outcome depends on the temporary folder's file system; the reason and inode are checked
    // only on refusal, the content either way.
    const std::string status = LinkOverCopy(other, kept, LinkKind::Reflink, reason);
    if (status == "Failed") {
        EXPECT_NE(reason.find("cannot clone"), std::string::npos) << reason;
        EXPECT_EQ(StatOf(plain).st_ino, inode);
    }
    EXPECT_EQ(test::ReadFile(plain), "data");
    EXPECT_EQ(LeftOvers(dir.Path() + "plain"), 0);
}

TEST(FileLink, OnlySameContentResultsAreLinked)
{
    // Same names but different bytes: a SameName result may not be linked, so the one ticked copy
    // is refused and keeps its content.
    test::ScanRun run;
    const std::string keep = run.Write("t/keep/a.txt", "one");
    const std::string copy = run.Write("t/copy/a.txt", "two");
    test::SetModified(keep, 3000);
    test::SetModified(copy, 1000);
    run.Page().ChooseMode(ScanMode::SameName);
    run.Node("t");
    run.Scan();
    BuildResultRows(run.state, false);
    SelectAllRows(run.state, true);
    FinishReport report;
    RemoveTickedRows(run.state, run.run, DeletionOption::HardLink, "", report);
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].status, "Failed");
    EXPECT_EQ(test::ReadFile(copy), "two");
    EXPECT_EQ(report.successLine, "0 files have been replaced by links successfully.");
}

// An XFS volume with reflinks, made in a file and mounted through a loop
// device; empty when this machine cannot (no mkfs.xfs, not root, no loop).
struct CloningVolume {
    std::string image, mountPoint;
    bool mounted = false;
    CloningVolume()
    {
        char folder[] = "/tmp/kvl-xfs-XXXXXX";
        if (!::mkdtemp(folder))
            return;
        mountPoint = std::string(folder) + "/mnt";
        image = std::string(folder) + "/volume.img";
        fs::create_directories(mountPoint);
        // A 320 MB image is formatted as XFS with reflinks and mounted through a loop device; any
        // step failing leaves mounted false and the test is skipped.
        const std::string line = "truncate -s 320M '" + image + "' && mkfs.xfs -q -m reflink=1 '" + image +
                                 "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + mountPoint +
                                 "' >/dev/null 2>&1";
        mounted = std::system(line.c_str()) == 0;
    }
    ~CloningVolume()
    {
        // A lazy unmount avoids a busy mount point blocking cleanup; then the folder holding the
        // image and mount point goes.
        if (mounted)
            ::umount2(mountPoint.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!image.empty())
            fs::remove_all(fs::path(image).parent_path(), ec);
    }
};

TEST(FileLink, AReflinkOnAVolumeThatClonesKeepsTheCopysOwnerPermissionsAndTimes)
{
    CloningVolume volume;
    if (!volume.mounted)
        GTEST_SKIP() << "no XFS volume with reflinks could be mounted here";
    // Both the kept file and the copy are placed on the XFS volume.
    LinkTree t({}, volume.mountPoint + "/");
    const struct stat before = StatOf(t.copy);
    FinishReport report = t.Link(DeletionOption::Reflink);
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].status, "Succeeded") << report.rows[0].reason;
    const struct stat after = StatOf(t.copy);
    // A clone is a new file in the copy's place, not the kept inode, yet it takes the copy's mode,
    // modification time and owner.
    EXPECT_NE(after.st_ino, before.st_ino); // a new file in the copy's place
    EXPECT_FALSE(SameInode(t.copy, t.keep));
    EXPECT_EQ(test::ReadFile(t.copy), test::ReadFile(t.keep));
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(LeftOvers(fs::path(t.copy).parent_path().string()), 0);
    EXPECT_EQ(report.successLine, "1 files have been replaced by links successfully.");
}

} // namespace
} // namespace kvl

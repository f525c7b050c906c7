// The folder comparison and synchronisation over real trees made at test time.
#include "TestSupport.h"
#include "platform/FileFacts.h"
#include "tools/sync/SyncView.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl {
namespace {

using test::ReadFile;
using test::SetModified;
using test::TempDir;

// A fixed modification time in seconds, so file dates compare the same on every run.
constexpr long long kBase = 1'700'000'000;

// Every row of a view as "path" -> row, folders ending with "/".
std::map<std::string, const TVSTNode*> RowsByPath(const TVSTNode& root)
{
    // A std::map keeps the paths in sorted order, and the filter test relies on that order when it
    // concatenates them.
    std::map<std::string, const TVSTNode*> rows;
    std::function<void(const TVSTNode&)> walk = [&](const TVSTNode& parent) {
        for (const auto& child : parent.Children) {
            // The top row is skipped, but its children are still walked.
            if (!child->IsTop())
                rows[RowPath(*child) + (child->IsDir ? "/" : "")] = child.get();
            walk(*child);
        }
    };
    walk(root);
    return rows;
}

// dir is declared before left and right, so it exists when their initialisers call Mkdir. Moving
// it below them would break that.
struct Trees {
    TempDir dir;
    std::string left = dir.Mkdir("L"), right = dir.Mkdir("R");
    // Writes the file under L and stamps its time, kBase by default, so pairs written with no time
    // have equal dates.
    std::string L(const std::string& rel, const std::string& bytes, long long time = kBase)
    {
        std::string p = dir.Write("L/" + rel, bytes);
        SetModified(p, time);
        return p;
    }
    std::string R(const std::string& rel, const std::string& bytes, long long time = kBase)
    {
        std::string p = dir.Write("R/" + rel, bytes);
        SetModified(p, time);
        return p;
    }
    // Compare fills c.Result, which RebuildView turns into view rows.
    TFileCompare Compared()
    {
        TFileCompare c;
        c.LeftFolder = left;
        c.RightFolder = right;
        c.Compare();
        return c;
    }
};

TEST(SyncCompare, StatesOfEveryKindOfItem)
{
    Trees t;
    t.L("same.txt", "short");
    t.R("same.txt", "a longer text"); // equal dates: same, sizes not compared
    t.L("newer-left.txt", "l", kBase + 100);
    t.R("newer-left.txt", "r", kBase);
    t.L("newer-right.txt", "l", kBase);
    t.R("newer-right.txt", "r", kBase + 100);
    // Dates one second apart still count as the same.
    t.L("within-two-seconds.txt", "l", kBase);
    t.R("within-two-seconds.txt", "r", kBase + 1);
    t.L("sub/deep/only-left.txt", "x");
    t.R("only-right.txt", "y");
    t.L("clash", "a file on the left");
    // A file on the left meets a folder of the same name on the right; the pair gives two rows.
    t.dir.Mkdir("R/clash");
    t.R("clash/inside.txt", "z");
    t.dir.Mkdir("L/empty-left");
    t.dir.Mkdir("L/empty-both");
    t.dir.Mkdir("R/empty-both");
    // Case pairs are different items here (a file system that tells them apart).
    t.L("Case.txt", "upper");
    t.L("case.txt", "lower");
    t.R("case.txt", "lower");
    // Links and special files are no items.
    ASSERT_EQ(::symlink("/etc", (t.left + "link-out").c_str()), 0);
    ASSERT_EQ(::symlink("same.txt", (t.right + "link-file").c_str()), 0);
    ASSERT_EQ(::mkfifo((t.left + "fifo").c_str(), 0600), 0);

    TFileCompare c = t.Compared();
    // The root holds one top row named "KVL", and every item hangs below it.
    auto root = RebuildView(*c.Result, vfAll);
    const TVSTNode& top = *root->Children.front();
    EXPECT_EQ(top.Name, "KVL");
    auto rows = RowsByPath(*root);

    const std::map<std::string, int32_t> expected = {
        {"same.txt", stSame},
        {"newer-left.txt", stLeftNewer},
        {"newer-right.txt", stRightNewer},
        {"within-two-seconds.txt", stSame},
        {"sub/", stLeftOnly},
        {"sub/deep/", stLeftOnly},
        {"sub/deep/only-left.txt", stLeftOnly},
        {"only-right.txt", stRightOnly},
        {"clash", stLeftOnly},
        {"clash/", stRightOnly},
        {"clash/inside.txt", stRightOnly},
        {"empty-left/", stLeftOnly},
        {"empty-both/", stNone},
        {"Case.txt", stLeftOnly},
        {"case.txt", stSame},
    };
    for (const auto& [path, state] : expected) {
        ASSERT_TRUE(rows.count(path)) << path;
        EXPECT_EQ(rows[path]->State, state) << path;
    }
    // Two symlinks and a FIFO were made, and none of them may add a row.
    EXPECT_EQ(rows.size(), expected.size()) << "links and the FIFO are listed";

    // Sizes and counts as the view shows them.
    EXPECT_EQ(rows["same.txt"]->LeftSize, 5);
    EXPECT_EQ(rows["same.txt"]->RightSize, 13);
    EXPECT_EQ(rows["empty-left/"]->ToRight, 1);
    EXPECT_TRUE(rows["empty-both/"]->Children.empty());
    // A folder's size is the sum below it: sub/ holds only the one-byte file, so its LeftSize is
    // 1.
    EXPECT_EQ(rows["sub/"]->LeftSize, 1);
    EXPECT_EQ(rows["sub/deep/only-left.txt"]->RelFolder, "sub/deep/");
    // The right-side folder sorts before the file of the same name.
    EXPECT_LT(rows["clash/"]->Position, rows["clash"]->Position);
    // to right: newer-left, only-left, clash file, empty-left, Case.txt
    EXPECT_EQ(top.ToRight, 5);
    // to left: newer-right, only-right (file), clash/inside.txt
    EXPECT_EQ(top.ToLeft, 3);

    // The icons of the Direct column.
    EXPECT_EQ(DirectIcon(*rows["same.txt"]), siSame);
    EXPECT_EQ(DirectIcon(*rows["newer-right.txt"]), siToLeft);
    EXPECT_EQ(DirectIcon(*rows["empty-left/"]), siToRight);
    EXPECT_EQ(DirectIcon(*rows["empty-both/"]), siFolder);
    EXPECT_EQ(ItemIcon(top), siFolderItem);
}

TEST(SyncCompare, FiltersShowOnlyWhatHasSomethingToCopy)
{
    Trees t;
    t.L("a/left.txt", "l");
    t.R("a/right.txt", "r");
    t.L("same.txt", "s");
    t.R("same.txt", "s");
    TFileCompare c = t.Compared();
    auto paths = [&](ViewFilter f) {
        std::string out;
        for (const auto& [path, row] : RowsByPath(*RebuildView(*c.Result, f)))
            out += path + " ";
        return out;
    };
    EXPECT_EQ(paths(vfAll), "a/ a/left.txt a/right.txt same.txt ");
    EXPECT_EQ(paths(vfDifferences), "a/ a/left.txt a/right.txt ");
    EXPECT_EQ(paths(vfToRight), "a/ a/left.txt ");
    EXPECT_EQ(paths(vfToLeft), "a/ a/right.txt ");
}

TEST(SyncRun, BothSidesCopyBringsTheTreesInStep)
{
    Trees t;
    t.L("a/only-left.sh", "#!/bin/sh\n", kBase + 10);
    ::chmod((t.left + "a/only-left.sh").c_str(), 0755);
    t.L("newer.txt", "new left", kBase + 100);
    t.R("newer.txt", "old right", kBase);
    t.R("b/c/only-right.txt", "right", kBase + 20);
    t.dir.Mkdir("L/empty");
    TFileCompare c = t.Compared();
    auto root = RebuildView(*c.Result, vfDifferences);
    // The row count less one is the bound the step count is checked against.
    const int64_t rows = CountRows(*root) - 1;
    int steps = 0, done = 0;
    SyncHooks hooks;
    hooks.step = [&] { ++steps; };
    hooks.done = [&](const TVSTNode&) { ++done; };
    SyncCounts counts;
    // Differences in both directions are copied: left-only and newer-left items go right, and
    // right-only items go left.
    SyncRows(c, *root, hooks, counts);

    EXPECT_EQ(counts.copied, 4);
    EXPECT_EQ(counts.failed, 0);
    EXPECT_LE(steps, rows);
    EXPECT_EQ(ReadFile(t.right + "a/only-left.sh"), "#!/bin/sh\n");
    EXPECT_EQ(ReadFile(t.right + "newer.txt"), "new left");
    EXPECT_EQ(ReadFile(t.left + "b/c/only-right.txt"), "right");
    struct stat st { };
    ASSERT_EQ(::stat((t.right + "a/only-left.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "an executable stays executable";
    // st_mtim is the Linux stat field. The copy keeps the source's mode bits as well as its time.
    EXPECT_EQ(st.st_mtim.tv_sec, kBase + 10) << "the copy keeps the source's time";
    EXPECT_TRUE(IsFolder(t.right + "empty"));
    // SyncRows updates the rows it has done, so each of them now shows stSame with equal dates.
    for (const auto& [path, row] : RowsByPath(*root)) {
        EXPECT_EQ(row->State, stSame) << path;
        EXPECT_EQ(row->LeftDate, row->RightDate) << path;
    }
    // A second comparison finds nothing to do, and no temporary file anywhere.
    TFileCompare again = t.Compared();
    EXPECT_TRUE(RowsByPath(*RebuildView(*again.Result, vfDifferences)).empty());
    // find lists any leftover file whose name starts with .kvl-sync-. test -z exits 0 only when
    // that list is empty.
    EXPECT_EQ(system(("test -z \"$(find " + t.dir.Path() + " -name '.kvl-sync-*')\"").c_str()), 0);
}

TEST(SyncRun, CopyLeftToRightLeavesRightOnlyFilesAlone)
{
    Trees t;
    t.L("left.txt", "l");
    t.R("right.txt", "r");
    TFileCompare c = t.Compared();
    auto root = RebuildView(*c.Result, vfToRight);
    SyncCounts counts;
    // The vfToRight view holds only left-to-right rows, so right.txt is neither copied nor
    // deleted.
    SyncRows(c, *root, {}, counts);
    EXPECT_EQ(ReadFile(t.right + "left.txt"), "l");
    EXPECT_FALSE(PathExists(t.left + "right.txt"));
    EXPECT_TRUE(PathExists(t.right + "right.txt"));
}

// What is in the way of a copy is never replaced, followed or lost.
TEST(SyncRun, FailedCopiesKeepTheDestinationWhole)
{
    Trees t;
    t.L("over-link.txt", "new", kBase + 100);
    // On the right, a symlink stands where the left has a newer file.
    ASSERT_EQ(::symlink("/etc/hostname", (t.right + "over-link.txt").c_str()), 0);
    // A link on the right where the left has a folder: never entered.
    TempDir outside;
    t.L("linked/file.txt", "must not land outside");
    // The right's "linked" is a symlink to a folder outside both trees; the left has a real folder
    // there.
    ASSERT_EQ(::symlink(outside.Path().c_str(), (t.right + "linked").c_str()), 0);
    TFileCompare c = t.Compared();
    auto root = RebuildView(*c.Result, vfDifferences);
    SyncCounts counts;
    SyncRows(c, *root, {}, counts);
    auto rows = RowsByPath(*root);
    // Both copies fail: the file over the link and the file under the linked folder. A failure
    // marks its row stFailed, gives a reason and sets the failed icon.
    EXPECT_EQ(counts.failed, 2);
    EXPECT_EQ(rows["over-link.txt"]->State, stFailed);
    EXPECT_FALSE(rows["over-link.txt"]->Reason.empty());
    EXPECT_EQ(DirectIcon(*rows["over-link.txt"]), siFailed);
    EXPECT_EQ(rows["linked/"]->State, stFailed) << "a folder with a failed row below is not done";
    char target[64] = {};
    // The buffer is zeroed and one byte is kept spare, so the target read back is a terminated
    // string.
    ASSERT_GT(::readlink((t.right + "over-link.txt").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/etc/hostname");
    EXPECT_FALSE(PathExists(outside.Path() + "file.txt"));
}

TEST(SyncRun, ACopyCutShortLeavesTheOldFileAndNoTemporary)
{
    Trees t;
    const std::string big(256 * 1024, 'n');
    t.L("big.bin", big, kBase + 100);
    t.R("big.bin", "old contents", kBase);
    TFileCompare c = t.Compared();
    // A child whose file size limit cuts the copy short (the write fails).
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            // 64 KiB is well below the 256 KiB source, so the copy cannot finish.
            64 * 1024, 64 * 1024
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string reason;
        // CopyItemFile returns -1 on failure and 0 on success. The child exits 0 only if this copy
        // failed.
        int result = c.CopyItemFile("", "big.bin", stLeftNewer, {}, &reason);
        ::_exit(result == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut copy was reported as done";
    // After the failed copy, the old right file is unchanged and no temporary is left.
    EXPECT_EQ(ReadFile(t.right + "big.bin"), "old contents");
    EXPECT_EQ(system(("test -z \"$(find " + t.right + " -name '.kvl-sync-*')\"").c_str()), 0);
    // Without the limit the same copy goes through.
    EXPECT_EQ(c.CopyItemFile("", "big.bin", stLeftNewer), 0);
    EXPECT_EQ(ReadFile(t.right + "big.bin"), big);
}

// Makes a folder read-only even for root (the immutable flag); false where
// the file system or our rights do not allow it.
bool SetReadOnly(const std::string& folder, bool on)
{
    // Without root, taking the write bits off is enough. Turning the folder back on sets 0755, not
    // its earlier mode.
    if (::geteuid() != 0)
        return ::chmod(folder.c_str(), on ? 0555 : 0755) == 0;
    // Root ignores mode bits, so the immutable flag is read and set through FS_IOC_GETFLAGS and
    // FS_IOC_SETFLAGS instead. The descriptor is closed whichever step fails.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

TEST(SyncRun, ReadOnlyDestinationFolderFails)
{
    Trees t;
    t.L("ro/new.txt", "x");
    t.L("ro/old.txt", "newer", kBase + 100);
    t.R("ro/old.txt", "older", kBase);
    if (!SetReadOnly(t.right + "ro", true))
        GTEST_SKIP() << "no read-only folder to be had here";
    TFileCompare c = t.Compared();
    auto root = RebuildView(*c.Result, vfDifferences);
    SyncCounts counts;
    SyncRows(c, *root, {}, counts);
    // The folder is made writable again before the checks.
    SetReadOnly(t.right + "ro", false);
    // Both rows under ro fail: the new file cannot be made and the old file cannot be replaced.
    EXPECT_EQ(counts.failed, 2);
    EXPECT_EQ(counts.copied, 0);
    EXPECT_EQ(ReadFile(t.right + "ro/old.txt"), "older");
    EXPECT_FALSE(PathExists(t.right + "ro/new.txt"));
}

TEST(SyncPaths, JoinPathAndRelativeFolders)
{
    struct Case {
        const char *base, *relative, *joined;
        char sep;
    } cases[] = {
        {"/a/", "b.txt", "/a/b.txt", '/'},   {"/a", "/b.txt", "/a/b.txt", '/'},           {"/a/", "", "/a/", '/'},
        {"/a\\x/", "b\\c", "/a/x/b/c", '/'}, {"C:\\L\\", "sub/f", "C:\\L\\sub\\f", '\\'},
    };
    // JoinPath writes every separator as sep, puts exactly one between the parts, and keeps the
    // base as it is when the relative part is empty. For example, "/a" + "/b.txt" gives
    // "/a/b.txt".
    for (const Case& k : cases)
        EXPECT_EQ(JoinPath(k.base, k.relative, k.sep), k.joined) << k.base << " + " << k.relative;

    // The root's own name further down does not shorten a relative folder.
    Trees t;
    // The inner folder is named L, like the left root, yet RelFolder keeps the full path.
    t.L("x/L/y/f.txt", "f");
    TFileCompare c = t.Compared();
    auto root = RebuildView(*c.Result, vfAll);
    auto rows = RowsByPath(*root);
    ASSERT_TRUE(rows.count("x/L/y/f.txt"));
    EXPECT_EQ(rows["x/L/y/f.txt"]->RelFolder, "x/L/y/");
}

TEST(SyncPaths, CellTexts)
{
    // A size of 0 and a date of 0 show as empty cells. Sizes group thousands with commas, beyond
    // 32 bits too.
    EXPECT_EQ(SizeCell(0), "");
    EXPECT_EQ(SizeCell(999), "999");
    EXPECT_EQ(SizeCell(1234567), "1,234,567");
    EXPECT_EQ(SizeCell(5'000'000'000), "5,000,000,000");
    EXPECT_EQ(DateCell(0), "");
    // The left folder is checked first. An empty text means both folders are accepted.
    EXPECT_EQ(SyncFolderInputError("/no/such/left", "/"), "Make sure that the left folder exist.");
    EXPECT_EQ(SyncFolderInputError("/", "/no/such/right"), "Make sure that the right folder exist.");
    EXPECT_EQ(SyncFolderInputError("/", "/"), "");
}

} // namespace
} // namespace kvl

// kelvane-scan --link and --keep-in, run as a script runs them.
#include "TestSupport.h"
#include "cli/ScannerCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace kvl {
namespace {

using test::Output;
using test::ShellQuote;

// lstat reports a symbolic link's own inode rather than its target's. Its result is not checked,
// so a missing path leaves st zero-initialised and yields inode 0.
ino_t InodeOf(const std::string& path)
{
    struct stat st { };
    ::lstat(path.c_str(), &st);
    return st.st_ino;
}

// Fixture with three pairs of identical files under tree and a separate home for the program. Each
// pair tests a different placement relative to keep/.
class CliLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // a.txt: the newest copy is outside keep/, which still keeps its own;
        // b.txt: both in keep/; c.txt: none in keep/.
        newest = Put("tree/x/a.txt", "aaaa", 3000000000);
        // kept is older than newest, yet the fdupes test expects it listed first, so being under
        // --keep-in outranks a newer modification time.
        kept = Put("tree/keep/a.txt", "aaaa", 1000000000);
        b1 = Put("tree/keep/b.txt", "bbbbb", 2000000000);
        // keep/sub counts as inside keep/, so both b copies are kept and neither is linked.
        b2 = Put("tree/keep/sub/b.txt", "bbbbb", 1000000000);
        // Neither c file is in keep/, so the newer c1 is kept by time and c2 is the copy to
        // replace.
        c1 = Put("tree/y/c.txt", "cccccc", 2000000000);
        c2 = Put("tree/z/c.txt", "cccccc", 1000000000);
    }
    // Writes the bytes, then sets the modification time in seconds since the epoch. It returns the
    // full path, because expected output rows name files by full path.
    std::string Put(const std::string& relative, const std::string& bytes, long long time)
    {
        const std::string path = dir.Write(relative, bytes);
        test::SetModified(path, time);
        return path;
    }
    Output Run(const std::string& options, bool keepErrors = false)
    {
        // HOME and KELVANE_HOME both point at home. The scanned tree always goes last, after the
        // options.
        return test::RunCommand("HOME=" + ShellQuote(home.Path()) + " KELVANE_HOME=" + ShellQuote(home.Path()) + " " +
                                    test::Scanner() + " " + options + " " + ShellQuote(dir.Path() + "tree"),
                                keepErrors);
    }
    std::string KeepIn() { return "--keep-in " + ShellQuote(dir.Path() + "tree/keep"); }

    test::TempDir home;
    test::TempDir dir;
    std::string newest, kept, b1, b2, c1, c2;
};

TEST_F(CliLinksTest, KeptFilesComeFirstAndHardLinksReplaceTheOtherCopies)
{
    // fdupes prints each group's members one per line. The kept file must be immediately followed
    // by newest.
    Output listed = Run("--mode content --format fdupes " + KeepIn());
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find(kept + "\n" + newest + "\n"), std::string::npos) << listed.out;

    // Hard linking replaces each unkept copy with a link to its kept file: newest to kept, and c2
    // to c1. The b pair is all kept, so of 6 files only 2 are selected.
    Output linked = Run("--mode content --link hard " + KeepIn());
    EXPECT_EQ(linked.status, 0) << linked.out;
    for (const std::string& line : {newest + "\tSucceeded\n", c2 + "\tSucceeded\n",
                                    std::string("6 files have been found. 2 files were selected for linking.\n"
                                                "2 files have been replaced by links successfully.\n"
                                                "Fail to link 0 files.\n")})
        EXPECT_NE(linked.out.find(line), std::string::npos) << linked.out;
    // Exactly five lines: the two Succeeded rows plus the three summary lines, so the untouched b
    // pair prints no row.
    EXPECT_EQ(std::count(linked.out.begin(), linked.out.end(), '\n'), 5);
    EXPECT_EQ(InodeOf(newest), InodeOf(kept));
    EXPECT_EQ(InodeOf(c2), InodeOf(c1));
    EXPECT_NE(InodeOf(b1), InodeOf(b2)); // both kept: untouched
    // The linked name still reads the shared content.
    EXPECT_EQ(test::ReadFile(newest), "aaaa");

    // Linked names are one file now: a second run finds nothing to link.
    Output again = Run("--mode content --link hard " + KeepIn());
    EXPECT_EQ(again.status, 0);
    // Names that already share an inode are no longer counted as copies to link.
    EXPECT_NE(again.out.find("0 files were selected for linking."), std::string::npos) << again.out;
}

TEST_F(CliLinksTest, WrongLinkLinesAreRefusedAndAFailedCloneLeavesTheCopy)
{
    // Each line is refused with status 2 and a "kelvane-scan:" message on standard error. This
    // includes --link without --mode and a --keep-in folder that does not exist.
    for (const char* bad : {"--mode name --link hard", "--mode content --link soft", "--link hard",
                            "--mode content --link hard --remove delete", "--mode content --link hard --format fdupes",
                            "--mode content --keep-in /no/such/folder"}) {
        Output refused = Run(std::string(bad), true);
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_NE(refused.err.find("kelvane-scan:"), std::string::npos) << bad << ": " << refused.err;
    }
    // The refused runs must not have linked anything: the c pair still has two inodes.
    EXPECT_NE(InodeOf(c1), InodeOf(c2));

    // A file system that cannot clone: every row fails with the reason, nothing changes.
    const ino_t before = InodeOf(c2);
    // No --keep-in here. Status 3 means rows failed: the JSON output then must carry the "cannot
    // clone" reason and c2 keep its inode. Status 0 means the volume supports cloning.
    Output cloned = Run("--mode content --link reflink --format json");
    if (cloned.status == 3) {
        EXPECT_NE(cloned.out.find("cannot clone"), std::string::npos) << cloned.out;
        EXPECT_EQ(InodeOf(c2), before);
    } else {
        EXPECT_EQ(cloned.status, 0) << cloned.out; // this volume clones
    }
    EXPECT_EQ(test::ReadFile(c2), "cccccc");
    // Whatever the reflink outcome, no entry whose name starts with ".kvl-" may be left anywhere
    // under dir. rfind with position 0 tests only the prefix.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().rfind(".kvl-", 0), std::string::npos) << e.path();
}

} // namespace
} // namespace kvl

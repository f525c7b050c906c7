/*
 * Checks MoveToTrash against the freedesktop.org trash layout. Each test points the home trash at
 * a temporary folder through TrashHomeScope, trashes files, and inspects the files/ and info/
 * entries that result. When trash-cli is installed, its trash-list and trash-restore also have to
 * find and restore those entries. Other tests cover duplicate names, symbolic links, a file on
 * another volume, and numbering that skips a name another program took.
 */
#include "results/Trash.h"

#include "TestSupport.h"
#include "platform/FileFacts.h"
#include "results/EnvironmentScopes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace kvl;
using namespace kvl::test;

namespace {

// Runs a shell command and returns what it printed.
std::string Output(const std::string& command)
{
    std::string out;
    // Returns an empty string when the command cannot be started.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buffer;
    size_t n;
    // Reads the command's whole output in 4096-byte chunks until fread returns 0.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
}

bool HaveTrashCli() { return ::access("/usr/bin/trash-list", X_OK) == 0; }

} // namespace

TEST(Trash, FileLandsInHomeTrashWithItsPathAndTrashToolsListAndRestoreIt)
{
    TempDir dir;
    std::string home = dir.Mkdir("home");
    // The scope's home has no trash folder yet, so MoveToTrash has to create the path down to it.
    TrashHomeScope scope(home); // ~/.local/share does not exist yet: it must be made, not worked around
    std::string file = dir.Write("work/a b%é.txt", "keep me");

    std::string trashed;
    ASSERT_TRUE(MoveToTrash(file, &trashed));
    const std::string trash = TrashHomeScope::TrashOf(home);
    EXPECT_EQ(trashed, trash + "files/a b%é.txt");
    EXPECT_FALSE(PathExists(file));
    EXPECT_EQ(ReadFile(trashed), "keep me");

    std::string info = ReadFile(trash + "info/a b%é.txt.trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    // The info Path is percent-encoded. A space becomes %20, a percent sign %25, and é is written
    // as its UTF-8 bytes %C3%A9.
    EXPECT_NE(info.find("Path=" + dir.Path() + "work/a%20b%25%C3%A9.txt\n"), std::string::npos) << info;
    // DeletionDate starts with today's date followed by T; the time is not compared.
    EXPECT_NE(info.find("\nDeletionDate=" + FormatDateTime("yyyy-mm-dd", DateTimeNow()) + "T"), std::string::npos);
    struct stat st { };
    ASSERT_EQ(::stat(trash.c_str(), &st), 0);
    // The trash folder must be readable by its owner only, with mode 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    if (!HaveTrashCli())
        GTEST_SKIP() << "trash-cli is not installed";
    std::string listed = Output("trash-list 2>/dev/null");
    EXPECT_NE(listed.find(file), std::string::npos) << listed;
    // trash-restore asks which entry to restore; the only one is 0.
    Output("cd '" + dir.Path() + "work' && echo 0 | trash-restore >/dev/null 2>&1");
    // trash-restore put the file back, so the entry written here is one the tool can read.
    EXPECT_EQ(ReadFile(file), "keep me");
    EXPECT_FALSE(PathExists(trashed));
}

TEST(Trash, SameNameTwiceGetsTwoEntriesAndALinkGoesAsTheLink)
{
    TempDir dir;
    std::string home = dir.Mkdir("home");
    TrashHomeScope scope(home);
    std::string first = dir.Write("one/report.txt", "1");
    std::string second = dir.Write("two/report.txt", "2");
    std::string target = dir.Write("target.txt", "target");
    std::string link = dir.Path() + "one/link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    std::string a, b, c;
    // The two report.txt files must get distinct entries, and the info of the second must name the
    // second path.
    ASSERT_TRUE(MoveToTrash(first, &a));
    ASSERT_TRUE(MoveToTrash(second, &b));
    ASSERT_TRUE(MoveToTrash(link, &c));
    EXPECT_NE(a, b);
    EXPECT_EQ(ReadFile(a), "1");
    EXPECT_EQ(ReadFile(b), "2");
    const std::string trash = TrashHomeScope::TrashOf(home);
    EXPECT_NE(ReadFile(trash + "info/" + b.substr(b.rfind('/') + 1) + ".trashinfo").find("two/report.txt"),
              std::string::npos);
    // The link itself was moved; its target stays where it was.
    struct stat st { };
    // lstat does not follow the link, so it shows that the entry is still a link.
    ASSERT_EQ(::lstat(c.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(target), "target");

    // A path that does not exist is not trashed.
    EXPECT_FALSE(MoveToTrash(dir.Path() + "missing.txt"));
    if (HaveTrashCli()) {
        std::string listed = Output("trash-list 2>/dev/null");
        EXPECT_NE(listed.find(first), std::string::npos) << listed;
        EXPECT_NE(listed.find(second), std::string::npos) << listed;
    }
}

TEST(Trash, FileOnAnotherVolumeGoesToThatVolumesOwnTrash)
{
    // /dev/shm is a memory file system of its own on most machines.
    struct stat shm {
    }, tmp{};
    // Skipped where /dev/shm is missing or not writable.
    if (::stat("/dev/shm", &shm) != 0 || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/shm";
    TempDir dir;
    std::string home = dir.Mkdir("home");
    TrashHomeScope scope(home);
    ASSERT_EQ(::stat(dir.Path().c_str(), &tmp), 0);
    // The test only means something when the file lives on another device than the home trash.
    if (shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "/dev/shm is on the home volume here";

    char templ[] = "/dev/shm/kvltrash-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    std::string file = std::string(templ) + "/x.bin";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);

    // A volume's own trash is named .Trash- followed by the user's uid, at the volume's top.
    std::string expectedTrash = "/dev/shm/.Trash-" + std::to_string(::getuid()) + "/";
    // Cleanup at the end removes the trash folders only if this test created them.
    bool hadTrash = PathExists(expectedTrash);
    std::string trashed;
    ASSERT_TRUE(MoveToTrash(file, &trashed));
    EXPECT_EQ(trashed.rfind(expectedTrash + "files/", 0), 0u) << trashed;
    EXPECT_FALSE(PathExists(TrashHomeScope::TrashOf(home) + "files/x.bin"));

    // The info file shares the trashed entry's name plus .trashinfo. Its Path holds the absolute
    // path, which this file's name does not need encoded.
    std::string info = expectedTrash + "info/" + trashed.substr(trashed.rfind('/') + 1) + ".trashinfo";
    EXPECT_NE(ReadFile(info).find("Path=" + file), std::string::npos);
    ::unlink(trashed.c_str());
    ::unlink(info.c_str());
    ::rmdir(templ);
    if (!hadTrash) {
        ::rmdir((expectedTrash + "files").c_str());
        ::rmdir((expectedTrash + "info").c_str());
        ::rmdir(expectedTrash.c_str());
    }
}

// Many files of one name: every one gets an entry of its own with its own
// info file, also when another program took the next number meanwhile, and
// another trash folder numbers its own entries.
TEST(Trash, ManyFilesOfOneNameEachGetTheirOwnEntry)
{
    TempDir dir;
    std::string home = dir.Mkdir("home");
    const std::string trash = TrashHomeScope::TrashOf(home);
    std::set<std::string> entries;
    {
        TrashHomeScope scope(home);
        for (int i = 0; i < 30; ++i) {
            std::string file = dir.Write("w" + std::to_string(i) + "/report.txt", std::to_string(i));
            // An info file another program left for report.22.txt. The numbering has to skip 22
            // even though no files/ entry exists for it.
            if (i == 20) // the desktop trashed a report.txt meanwhile, as number 22
                dir.Write("home/.local/share/Trash/info/report.22.txt.trashinfo", "[Trash Info]\nPath=/elsewhere\n");
            std::string trashed;
            ASSERT_TRUE(MoveToTrash(file, &trashed)) << i;
            // insert returns false for a path seen before, so any reuse of an entry fails here.
            EXPECT_TRUE(entries.insert(trashed).second) << trashed;
            EXPECT_EQ(ReadFile(trashed), std::to_string(i));
            const std::string info = trash + "info/" + trashed.substr(trashed.rfind('/') + 1) + ".trashinfo";
            EXPECT_NE(ReadFile(info).find("w" + std::to_string(i) + "/report.txt\n"), std::string::npos) << info;
        }
    }
    // The foreign info is left as written, and no data file took its number.
    EXPECT_EQ(ReadFile(trash + "info/report.22.txt.trashinfo"), "[Trash Info]\nPath=/elsewhere\n");
    EXPECT_FALSE(PathExists(trash + "files/report.22.txt"));

    std::string otherHome = dir.Mkdir("other");
    TrashHomeScope scope(otherHome);
    std::string trashed;
    // A different home has its own trash, where the first report.txt needs no number.
    ASSERT_TRUE(MoveToTrash(dir.Write("w/report.txt", "x"), &trashed));
    EXPECT_EQ(trashed, TrashHomeScope::TrashOf(otherHome) + "files/report.txt");
}

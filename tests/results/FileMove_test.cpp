/*
 * Tests MoveFileNoReplace when source and target lie on different devices, so the move cannot be a
 * plain rename. The source is made in a fresh folder under /dev/shm, and the target is a temporary
 * folder. One test checks that an occupied target name gives EEXIST and leaves both files as they
 * were, and that a real move keeps the content, the permission bits and the modification time. The
 * other forks a child to run the move, kills it partway through the copy, and checks that the
 * target name stays absent while the source keeps its full size.
 */
#include "results/FileMove.h"

#include "TestSupport.h"
#include "platform/FileFacts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kvl;
using namespace kvl::test;

namespace {

// A folder on a memory volume, apart from the temporary folder's volume.
class OtherVolumeDir {
public:
    // Leaves path_ empty, which the tests read as a reason to skip, when either folder cannot be
    // stat'ed, when both share one st_dev (no cross-device move would happen), or when mkdtemp
    // fails.
    OtherVolumeDir()
    {
        struct stat shm {
        }, tmp{};
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
        // and not a string literal.
        char templ[] = "/dev/shm/kvlmove-XXXXXX";
        if (::stat("/dev/shm", &shm) != 0 || ::stat(std::filesystem::temp_directory_path().c_str(), &tmp) != 0 ||
            shm.st_dev == tmp.st_dev || !::mkdtemp(templ))
            return;
        path_ = std::string(templ) + "/";
    }
    ~OtherVolumeDir()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FileMove, AcrossVolumesArrivesWholeUnderItsNameAndNeverReplaces)
{
    OtherVolumeDir other;
    if (other.Path().empty())
        GTEST_SKIP() << "no second volume at /dev/shm";
    TempDir dir;
    const std::string target = dir.Mkdir("removed");
    const std::string from = other.Path() + "a.bin";
    const std::string content(3 << 20, 'x');
    {
        FILE* f = std::fopen(from.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    ::chmod(from.c_str(), 0640);
    SetModified(from, 1000000000);

    const std::string taken = dir.Write("removed/taken.bin", "mine");
    EXPECT_EQ(MoveFileNoReplace(from, taken), EEXIST);
    EXPECT_EQ(ReadFile(taken), "mine");
    EXPECT_EQ(ReadFile(from), content);

    ASSERT_EQ(MoveFileNoReplace(from, target + "a.bin"), 0);
    EXPECT_FALSE(PathExists(from));
    EXPECT_EQ(ReadFile(target + "a.bin"), content);
    struct stat st { };
    ASSERT_EQ(::stat((target + "a.bin").c_str(), &st), 0);
    // Masking with 07777 keeps only the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(Entries(target), (std::vector<std::string>{"a.bin", "taken.bin"}));
}

// A move across volumes killed during its copy leaves the file where it was
// and nothing under the target's name.
TEST(FileMove, KilledCopyLeavesNoPartialFileUnderTheRealName)
{
    OtherVolumeDir other;
    if (other.Path().empty())
        GTEST_SKIP() << "no second volume at /dev/shm";
    TempDir dir;
    const std::string target = dir.Mkdir("removed") + "big.bin";
    const std::string from = other.Path() + "big.bin";
    {
        FILE* f = std::fopen(from.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::string block(1 << 20, 'b');
        for (int i = 0; i < 256; ++i)
            std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    pid_t child = ::fork();
    // The child's exit code is 0 only on a successful move, so the parent can tell a finished move
    // from a killed one.
    if (child == 0)
        ::_exit(MoveFileNoReplace(from, target) == 0 ? 0 : 1);
    // Kill it once part of the copy is written.
    bool copying = false;
    // Polls up to 20000 times, 200 µs apart, for any entry in the target folder whose size is
    // above zero but below the full 256 MiB, meaning a copy under way under whatever name it uses.
    for (int i = 0; i < 20000 && !copying; ++i) {
        std::error_code ec;
        for (const std::string& name : Entries(dir.Path() + "removed")) {
            auto size = std::filesystem::file_size(dir.Path() + "removed/" + name, ec);
            copying = copying || (!ec && size > 0 && size < (256u << 20));
        }
        if (!copying)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // If WIFEXITED is true, the child reached _exit before SIGKILL arrived, so the move finished
    // and the interrupted case cannot be checked.
    if (WIFEXITED(status))
        GTEST_SKIP() << "the move ended before it could be killed";
    EXPECT_TRUE(copying);
    EXPECT_FALSE(PathExists(target));
    EXPECT_EQ(std::filesystem::file_size(from), 256u << 20);
}

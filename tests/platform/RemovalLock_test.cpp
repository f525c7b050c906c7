/*
 * Tests RemovalLock between processes and within one. A forked Holder takes the lock, and the test
 * checks refusal, timed waiting, release when the holder dies, ends or unlocks, the default lock
 * path taken from XDG_RUNTIME_DIR, and refusal to lock through a symbolic link or on a folder.
 */
#include "platform/RemovalLock.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl {
namespace {

using namespace std::chrono_literals;

// A child process that takes the lock, says so through a pipe, and holds it
// until it is killed or, with holdFor, until that time has passed.
class Holder {
public:
    // The pipe lets the parent wait until the child has reported whether it got the lock, so the
    // tests never race with the child's start. If pipe fails, no child is made and Holding stays
    // false.
    explicit Holder(const std::string& path, std::optional<std::chrono::milliseconds> holdFor = std::nullopt)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            RemovalLock lock(path);
            char took = lock.TryLock() ? 'y' : 'n';
            (void)!::write(ready[1], &took, 1);
            // With holdFor, the child sleeps and then exits, which lets the lock go in its own
            // time; without it, pause blocks until the child is killed.
            if (holdFor)
                ::usleep(useconds_t(holdFor->count() * 1000));
            else
                ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char took = 'n';
        // If the child dies before it writes, the read fails and holding_ stays false.
        if (::read(ready[0], &took, 1) == 1)
            holding_ = took == 'y';
        ::close(ready[0]);
    }
    ~Holder() { Kill(); }
    bool Holding() const { return holding_; }
    // Setting pid_ to -1 makes further calls, including the one from the destructor, do nothing.
    void Kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool holding_ = false;
};

TEST(RemovalLock, SecondHolderIsRefusedUntilTheFirstLetsGoOrDies)
{
    test::TempDir dir;
    const std::string path = dir.Path() + "removal.lock";
    {
        Holder holder(path);
        ASSERT_TRUE(holder.Holding());
        RemovalLock second(path);
        EXPECT_FALSE(second.TryLock());
        auto began = std::chrono::steady_clock::now();
        // A timed Lock waits out the whole 150 ms before it gives up, and the clock check below
        // proves that it did.
        EXPECT_FALSE(second.Lock(150ms));
        EXPECT_GE(std::chrono::steady_clock::now() - began, 150ms);
        EXPECT_FALSE(second.Locked());
        // Killed outright, the holder leaves nothing behind that blocks.
        holder.Kill();
        // The lock becomes free as soon as the killed holder has been reaped, with no stale file
        // left to clean up.
        EXPECT_TRUE(second.TryLock());
    }
    {
        // Waiting gets the lock once a holder ends in its own time.
        Holder holder(path, 300ms);
        ASSERT_TRUE(holder.Holding());
        RemovalLock waiting(path);
        // The holder lets go after about 300 ms, well within the 60 s limit.
        EXPECT_TRUE(waiting.Lock(60s));
    }
    // Two holders in one process exclude each other as well.
    RemovalLock first(path), second(path);
    ASSERT_TRUE(first.TryLock());
    EXPECT_FALSE(second.TryLock());
    first.Unlock();
    EXPECT_TRUE(second.TryLock());
}

TEST(RemovalLock, LivesInTheRuntimeFolderElseInTempWithTheUsersIdAndNeverFollowsALink)
{
    test::TempDir dir;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string keep = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    EXPECT_EQ(RemovalLock::DefaultPath(), dir.Path() + "Kelvane-removal.lock");
    // When the runtime folder is empty or missing, the path falls back to a name that includes the
    // user's id and is not placed under the unusable folder.
    for (const char* unusable : {"", "/no/such/folder"}) {
        ::setenv("XDG_RUNTIME_DIR", unusable, 1);
        std::string path = RemovalLock::DefaultPath();
        EXPECT_NE(path.find("/Kelvane-removal-" + std::to_string(::getuid()) + ".lock"), std::string::npos) << path;
        EXPECT_NE(path.rfind("/no/such", 0), 0u) << path;
    }
    // The old XDG_RUNTIME_DIR, or its absence, is restored so that later tests see the environment
    // they started with.
    if (old)
        ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");

    const std::string target = dir.Write("someone-elses-file", "keep");
    const std::string link = dir.Path() + "link.lock";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // Locking through a symbolic link fails both at once and with a wait, and the file it points
    // to is left untouched.
    RemovalLock throughLink(link);
    EXPECT_FALSE(throughLink.TryLock());
    EXPECT_FALSE(throughLink.Lock(20ms));
    EXPECT_EQ(test::ReadFile(target), "keep");
    RemovalLock onFolder(dir.Path());
    EXPECT_FALSE(onFolder.TryLock());
    EXPECT_NE(std::string(RemovalLock::BusyText()).find("Another removal is running"), std::string::npos);
}

} // namespace
} // namespace kvl

/*
 * Checks that StopProcesses ends only processes run from the given executable path, first with
 * SIGTERM and with SIGKILL for one that ignores it. Copies of /bin/sleep and /bin/sh are started
 * by fork and execl, and reaped with waitpid so the signal that ended them can be read.
 */
#include "update/ProcessControl.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl {
namespace {

pid_t Start(const std::string& program, const char* argument)
{
    pid_t pid = ::fork();
    // The child leaves with _exit(127) if execl fails, so it never runs the test's code or the
    // parent's exit handlers.
    if (pid == 0) {
        ::execl(program.c_str(), program.c_str(), argument, nullptr);
        ::_exit(127);
    }
    return pid;
}

// Waits for the child to appear under its own executable (exec may lag fork).
bool Appears(const std::string& program, pid_t pid)
{
    // 200 polls of 10 ms, about two seconds.
    for (int i = 0; i < 200; ++i) {
        for (pid_t p : ProcessesRunning(program))
            if (p == pid)
                return true;
        ::usleep(10000);
    }
    return false;
}

TEST(ProcessControl, StopsOnlyTheProgramOfThisFolder)
{
    test::TempDir dir;
    const std::string program = dir.Path() + "Kelvane";
    // Same file name in another folder, so the two programs differ only by path.
    const std::string other = dir.Mkdir("elsewhere") + "Kelvane";
    std::filesystem::copy_file("/bin/sleep", program);
    std::filesystem::copy_file("/bin/sleep", other);
    // Owner read, write and execute, so execl can run the copy.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::filesystem::permissions(other, std::filesystem::perms::owner_all);
    EXPECT_FALSE(IsProcessRunning(program));

    pid_t mine = Start(program, "30");
    pid_t namesake = Start(other, "30");
    ASSERT_TRUE(Appears(program, mine));
    ASSERT_TRUE(Appears(other, namesake));
    EXPECT_TRUE(IsProcessRunning(program));

    StopProcesses(program);
    int status = 0;
    ASSERT_EQ(::waitpid(mine, &status, 0), mine);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_FALSE(IsProcessRunning(program));
    // A program of the same name in another folder goes on.
    EXPECT_EQ(::waitpid(namesake, &status, WNOHANG), 0);
    EXPECT_TRUE(IsProcessRunning(other));
    ::kill(namesake, SIGKILL);
    ::waitpid(namesake, &status, 0);
}

TEST(ProcessControl, KillsWhatIgnoresTheRequestToEnd)
{
    test::TempDir dir;
    const std::string program = dir.Path() + "Kelvane";
    std::filesystem::copy_file("/bin/sh", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string ready = dir.Path() + "trapped";
    // The shell ignores TERM, then creates the ready file and loops forever.
    const std::string script = "trap '' TERM; : > '" + ready + "'; while :; do sleep 1; done";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(program.c_str(), program.c_str(), "-c", script.c_str(), nullptr);
        ::_exit(127);
    }
    ASSERT_TRUE(Appears(program, pid));
    // Waits up to five seconds, so SIGTERM cannot arrive before the trap is set.
    for (int i = 0; i < 500 && !std::filesystem::exists(ready); ++i)
        ::usleep(10000);
    // With 300 as second argument the process must still end, and by SIGKILL.
    StopProcesses(program, 300);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

} // namespace
} // namespace kvl

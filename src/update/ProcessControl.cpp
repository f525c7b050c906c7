/*
 * Finds the current user's live processes running a given executable by scanning /proc, and stops
 * them. ProcessesRunning compares each numeric entry's exe link with the canonical target path. It
 * keeps only entries owned by this real user ID that are not zombies. StopProcesses sends SIGTERM
 * to that list and polls until all exit or the wait ends. It then sends SIGKILL to the rest and
 * waits briefly again.
 */
#include "update/ProcessControl.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kvl {

namespace {

// Resolves symlinks and relative parts so the result can match the kernel's exe link; when
// realpath fails, for example for a missing file, the path is used as given.
std::string Canonical(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// The executable of a process, without the " (deleted)" the kernel adds
// once the file was replaced; empty when it cannot be read.
std::string ExecutableOf(int procFd, const char* pid)
{
    std::string link = std::string(pid) + "/exe";
    char buffer[4096];
    ssize_t n = ::readlinkat(procFd, link.c_str(), buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, size_t(n));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

bool Alive(pid_t pid)
{
    // A zombie has ended; only its parent can still reap it.
    std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    int fd = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[512];
    ssize_t n = ::read(fd, buffer, sizeof(buffer) - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    std::string text(buffer, size_t(n));
    // The command name in parentheses may itself contain ')', so the last one is searched, and the
    // state letter sits two characters after it: "123 (a b) Z ..." gives 'Z'. Text without a ')'
    // counts as alive, while an unreadable stat file counts as gone.
    auto paren = text.rfind(')');
    return paren == std::string::npos || paren + 2 >= text.size() || text[paren + 2] != 'Z';
}

} // namespace

std::vector<pid_t> ProcessesRunning(const std::string& executable)
{
    std::vector<pid_t> found;
    std::string wanted = Canonical(executable);
    int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0)
        return found;
    DIR* dir = ::fdopendir(procFd);
    if (!dir) {
        ::close(procFd);
        return found;
    }
    const uid_t me = ::getuid();
    const pid_t self = ::getpid();
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        // Skips non-numeric entries such as "self", as well as this process itself.
        if (*end != '\0' || pid <= 0 || pid == self)
            continue;
        struct stat st { };
        // The owner of the /proc/<pid> directory is the process's owner, so other users' processes
        // are never listed.
        if (::fstatat(procFd, entry->d_name, &st, 0) != 0 || st.st_uid != me)
            continue;
        if (ExecutableOf(procFd, entry->d_name) == wanted && Alive(pid_t(pid)))
            found.push_back(pid_t(pid));
    }
    ::closedir(dir);
    return found;
}

bool IsProcessRunning(const std::string& executable) { return !ProcessesRunning(executable).empty(); }

void StopProcesses(const std::string& executable, int waitMs)
{
    std::vector<pid_t> running = ProcessesRunning(executable);
    if (running.empty())
        return;
    for (pid_t pid : running)
        ::kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    auto anyAlive = [&] {
        for (pid_t pid : running)
            if (Alive(pid))
                return true;
        return false;
    };
    while (anyAlive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Processes that outlived the wait are killed, and the loop below then waits up to 50 × 10 ms
    // = 500 ms for them to disappear.
    for (pid_t pid : running)
        if (Alive(pid))
            ::kill(pid, SIGKILL);
    // Give the kernel a moment to let go of the killed ones' file.
    for (int i = 0; i < 50 && anyAlive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace kvl

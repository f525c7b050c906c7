/*
 * Holds an exclusive flock on a lock file so that only one holder at a time proceeds. Open opens
 * the file lazily, once, and keeps the descriptor. TryLock takes the lock without waiting, and
 * Lock repeats TryLock until a deadline. Unlock releases the lock but keeps the file open for the
 * next try. The destructor closes the descriptor, which releases any lock still held.
 */
#include "platform/RemovalLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kvl {

RemovalLock::RemovalLock() : path_(DefaultPath()) { }

RemovalLock::RemovalLock(std::string path) : path_(std::move(path)) { }

RemovalLock::~RemovalLock()
{
    if (fd_ >= 0)
        ::close(fd_); // lets go of the lock too
}

std::string RemovalLock::DefaultPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st { };
    // The runtime folder is used only when it is set, is a folder and can be written.
    if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && ::access(runtime, W_OK) == 0) {
        std::string folder = runtime;
        if (folder.back() != '/')
            folder += '/';
        return folder + "Kelvane-removal.lock";
    }
    std::error_code ec;
    std::string temp = std::filesystem::temp_directory_path(ec).string();
    // An empty or failed answer falls back to /tmp.
    if (ec || temp.empty())
        temp = "/tmp";
    // The temporary folder is shared by every user: the name carries ours.
    return temp + "/Kelvane-removal-" + std::to_string(::getuid()) + ".lock";
}

const char* RemovalLock::BusyText()
{
    return "Another removal is running; please wait until it has finished, then try again.";
}

bool RemovalLock::Open()
{
    if (fd_ >= 0)
        return true;
    // O_NOFOLLOW refuses a symbolic link at the path. O_NONBLOCK keeps a FIFO there from blocking
    // the open. 0600 leaves a new file to its owner.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st { };
    // Only a regular file is kept; anything else is closed and reported as a failure.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool RemovalLock::TryLock()
{
    if (locked_)
        return true;
    if (!Open())
        return false;
    int result;
    // A signal that interrupts flock is retried rather than taken as a refusal.
    do
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    locked_ = result == 0;
    return locked_;
}

bool RemovalLock::Lock(std::chrono::milliseconds timeout)
{
    // flock cannot wait with a time limit; a short poll is plenty for locks
    // that are held for a removal or a record's write.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (TryLock())
            return true;
        // Stops at once when the file could not be opened or flock failed for any reason other
        // than another holder; errno here is still flock's.
        if (fd_ < 0 || errno != EWOULDBLOCK)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // Sleeps 10 ms at a time, or just the time that is left. Example: a 25 ms timeout polls
        // after 10, 20 and 25 ms.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(10)));
    }
}

void RemovalLock::Unlock()
{
    // Without the lock there is nothing to release; the descriptor stays open either way.
    if (locked_)
        ::flock(fd_, LOCK_UN);
    locked_ = false;
}

} // namespace kvl

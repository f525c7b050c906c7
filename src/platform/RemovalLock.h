#pragma once
// One removal at a time per user: an exclusive flock on a lock file, by
// default "Kelvane-removal.lock" in $XDG_RUNTIME_DIR (in the temporary folder,
// with the user's id in its name, where there is none). The system lets go
// of the lock when its holder ends, however it ends, so a crashed run never
// blocks the next one. The same class guards a record file's read, change
// and write when given a lock file beside it.
#include <chrono>
#include <string>

namespace kvl {

class RemovalLock {
public:
    // The user's removal lock.
    RemovalLock();
    // A lock on the file at path, created (mode 0600) when missing; a
    // symbolic link or special file there is never used.
    explicit RemovalLock(std::string path);
    ~RemovalLock();
    RemovalLock(const RemovalLock&) = delete;
    RemovalLock& operator=(const RemovalLock&) = delete;

    // True when this object holds the lock now; false at once when another
    // holder has it (another process, or another object of this one).
    bool TryLock();
    // As TryLock, but waits up to timeout for the holder to let go.
    bool Lock(std::chrono::milliseconds timeout);
    void Unlock();
    bool Locked() const { return locked_; }
    const std::string& Path() const { return path_; }

    static std::string DefaultPath();
    // What a second removal tells the user.
    static const char* BusyText();

private:
    bool Open();
    std::string path_;
    int fd_ = -1;
    bool locked_ = false;
};

} // namespace kvl

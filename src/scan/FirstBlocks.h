#pragma once
// Brings the first block of a few files into the system's cache with one
// submission (io_uring), ahead of the checked reads that hash them. With
// cold caches each read made on its own is a disk request of its own, and
// on a virtual disk each costs an exit to submit; handed over together,
// neighbouring ones are merged and all go out at once. The files are read
// into a scratch buffer and closed again: nothing read here is kept.
#include <cstddef>

namespace kvl {

class FirstBlocks {
public:
    static constexpr size_t kMaxFiles = 16;

    FirstBlocks() = default;
    ~FirstBlocks();
    FirstBlocks(const FirstBlocks&) = delete;
    FirstBlocks& operator=(const FirstBlocks&) = delete;

    // Opens the file `name` in an open folder as the reader would (never
    // through a link, never waiting on a FIFO), keeping it only when it is
    // a regular file; at most kMaxFiles.
    void Add(int folderFd, const char* name);
    // Reads the first block of every file added, waits for them and
    // closes them. Without io_uring (an older system, or one that forbids
    // it) nothing is read.
    void Read();

private:
    int fds_[kMaxFiles] = {};
    size_t count_ = 0;
};

} // namespace kvl

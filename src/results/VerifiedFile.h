#pragma once
// A file a removal is about to act on, reached the safe way: its folder is
// opened from the scanned root one name at a time without following a link
// (O_NOFOLLOW | O_DIRECTORY at every step), and the entry is checked to be
// the regular file the scan saw (device, inode, size, last write time). The
// removal then acts through the open folder, so a folder swapped for a link
// after the scan leads nowhere and a changed or replaced file is left alone.
#include "core/ResultSource.h"

#include <memory>
#include <string>
#include <vector>

namespace kvl {

// A folder opened the safe way, closed with its last user.
struct OpenFolder {
    int fd = -1;
    explicit OpenFolder(int descriptor) : fd(descriptor) { }
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
};
using OpenFolderPtr = std::shared_ptr<const OpenFolder>;

// The last few folders a removal opened, kept open: most copies share their
// folder with the one before, so a file costs one check instead of a walk
// from the root. A folder held open stays the folder that was checked, even
// if its name is taken by a link later.
class FolderCache {
public:
    OpenFolderPtr Open(const std::string& root, const std::string& folder, std::string& reason);

private:
    struct Entry {
        std::string root, folder;
        OpenFolderPtr open;
    };
    std::vector<Entry> entries_; // most recent first
};

class VerifiedFile {
public:
    VerifiedFile() = default;
    VerifiedFile(const VerifiedFile&) = delete;
    VerifiedFile& operator=(const VerifiedFile&) = delete;

    // Opens the folder of path (absolute) and checks its entry; false with
    // the reason when it is not the file the scan saw. folders, when given,
    // keeps the folders open for the next files.
    bool Open(const std::string& path, const FileIdentity& identity, std::string& reason,
              FolderCache* folders = nullptr);
    // Lets the folder go: FolderFd() is -1 until the next Open.
    void Close() { folder_.reset(); }
    // Checks the entry again, right before acting on it.
    bool StillSame(std::string& reason) const;

    int FolderFd() const { return folder_ ? folder_->fd : -1; }
    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }
    // The entry as a path through the open folder, for calls that take a
    // path: the kernel resolves it from the folder itself, not by its name.
    std::string ThroughFolder() const;
    // The file opened for reading (no link followed); -1 on failure.
    int OpenForReading() const;

private:
    OpenFolderPtr folder_;
    std::string name_;
    std::string path_;
    FileIdentity identity_;
};

// What a scan would see of path now (below the scanned folder root).
FileIdentity IdentityNow(const std::string& path, const std::string& root);

// Opens the folder path (absolute, ending with or without "/") from root (a
// folder above it, or "/") without following a link below root; -1 with
// errno and reason set on failure.
int OpenFolderBelow(const std::string& root, const std::string& folder, std::string& reason);

// Whether two open files hold the same bytes, read from their starts.
bool SameBytes(int a, int b);

} // namespace kvl

/*
 * Reaches a file the scan recorded without following links on the way, and checks that the entry
 * is still that file before anything acts on it. OpenFolderBelow walks from the scanned root one
 * name at a time with openat. FolderCache holds the last eight folders it opened, shared through
 * pointers. VerifiedFile::Open gets its folder from either one and then calls StillSame, which
 * compares the entry's device, inode, size and modification time with the recorded identity. Later
 * calls use FolderFd, ThroughFolder or OpenForReading, so they act through the held folder instead
 * of looking the path up again. SameBytes compares two open descriptors block by block.
 */
#include "results/VerifiedFile.h"

#include "platform/FileFacts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvl {

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

} // namespace

int OpenFolderBelow(const std::string& root, const std::string& folder, std::string& reason)
{
    // The walk starts at root only when folder begins with root's text; otherwise it starts at
    // "/", so every name below "/" is opened without following links. For example, root "/data"
    // with folder "/data/a/b/" opens "/data/", then "a", then "b".
    std::string base = root.empty() || folder.compare(0, root.size(), root) != 0 ? std::string("/") : root;
    if (base.back() != '/')
        base += '/';
    // The scanned root is opened as the scan opened it; below it no link is followed.
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = "cannot open the scanned folder " + base + ": " + ErrorText(errno);
        return -1;
    }
    // The text after base is split at each slash. Empty parts, which come from doubled or trailing
    // slashes, and "." are skipped.
    size_t at = base.size();
    while (at < folder.size()) {
        size_t slash = folder.find('/', at);
        if (slash == std::string::npos)
            slash = folder.size();
        const std::string part = folder.substr(at, slash - at);
        at = slash + 1;
        if (part.empty() || part == ".")
            continue;
        // ".." is refused rather than opened, because it would climb above folders that were
        // already opened link-free.
        if (part == "..") {
            ::close(fd);
            errno = EINVAL;
            reason = "its folder's path leaves the scanned folder";
            return -1;
        }
        int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // errno is saved before close, which may change it, and restored below so the caller sees
        // why openat failed.
        const int error = errno;
        ::close(fd);
        if (next < 0) {
            errno = error;
            // ELOOP is what O_NOFOLLOW gives when it meets a link, and ENOTDIR is what O_DIRECTORY
            // gives when it meets a non-folder.
            reason = (error == ELOOP || error == ENOTDIR)
                         ? "the folder " + folder.substr(0, slash) +
                               " is no longer a folder (a link or a file took its place)"
                         : "cannot open the folder " + folder.substr(0, slash) + ": " + ErrorText(error);
            return -1;
        }
        // Each step closes the descriptor before it, so only one stays open; the last one is owned
        // by the caller.
        fd = next;
    }
    return fd;
}

FileIdentity IdentityNow(const std::string& path, const std::string& root)
{
    const FileFacts f = QueryFileFacts(AT_FDCWD, path.c_str());
    return {root, f.device, f.inode, f.size, f.modified};
}

OpenFolder::~OpenFolder()
{
    if (fd >= 0)
        ::close(fd);
}

// A hit on the (root, folder) pair is rotated to the front, keeping the most recent first. A miss
// opens the folder and inserts it at the front, dropping the oldest when eight are held. A
// returned pointer keeps its descriptor open even after the entry is dropped.
OpenFolderPtr FolderCache::Open(const std::string& root, const std::string& folder, std::string& reason)
{
    constexpr size_t kKept = 8;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].folder == folder && entries_[i].root == root) {
            std::rotate(entries_.begin(), entries_.begin() + long(i), entries_.begin() + long(i) + 1);
            return entries_.front().open;
        }
    const int fd = OpenFolderBelow(root, folder, reason);
    if (fd < 0)
        return nullptr;
    auto open = std::make_shared<const OpenFolder>(fd);
    if (entries_.size() == kKept)
        entries_.pop_back();
    entries_.insert(entries_.begin(), {root, folder, open});
    return open;
}

bool VerifiedFile::Open(const std::string& path, const FileIdentity& identity, std::string& reason,
                        FolderCache* folders)
{
    const size_t slash = path.rfind('/');
    // The path must be absolute and have a name after its last slash, so "/a/b/" is refused.
    if (path.empty() || path[0] != '/' || slash == std::string::npos || slash + 1 == path.size()) {
        reason = "not a full path to a file";
        return false;
    }
    path_ = path;
    name_ = path.substr(slash + 1);
    identity_ = identity;
    // The folder keeps its trailing slash; OpenFolderBelow treats the empty last part as nothing
    // to open.
    const std::string folder = path.substr(0, slash + 1);
    if (folders) {
        folder_ = folders->Open(identity.root, folder, reason);
    } else {
        const int fd = OpenFolderBelow(identity.root, folder, reason);
        folder_ = fd < 0 ? nullptr : std::make_shared<const OpenFolder>(fd);
    }
    // folder_ is null when opening failed, and in that case reason was already set by the open.
    return folder_ && StillSame(reason);
}

bool VerifiedFile::StillSame(std::string& reason) const
{
    if (!folder_) {
        reason = "its folder is not open";
        return false;
    }
    // The entry is looked up by name inside the held folder, so a folder above it that was renamed
    // or replaced by a link since the open has no effect.
    const FileFacts f = QueryFileFacts(folder_->fd, name_.c_str());
    if (!f.exists) {
        reason = errno == ENOENT ? std::string("gone since the scan") : "cannot look at it: " + ErrorText(errno);
        return false;
    }
    if (!S_ISREG(f.mode)) {
        reason = "no longer a regular file";
        return false;
    }
    if (f.device != identity_.device || f.inode != identity_.inode) {
        reason = "another file has taken its name since the scan";
        return false;
    }
    if (f.size != identity_.size || f.modified != identity_.modified) {
        reason = "changed since the scan";
        return false;
    }
    return true;
}

std::string VerifiedFile::ThroughFolder() const { return "/proc/self/fd/" + std::to_string(FolderFd()) + "/" + name_; }

int VerifiedFile::OpenForReading() const
{
    // O_NONBLOCK keeps the open from waiting if the name has meanwhile become a FIFO.
    return folder_ ? ::openat(folder_->fd, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK) : -1;
}

bool SameBytes(int a, int b)
{
    constexpr size_t kBlock = 1 << 16;
    std::vector<char> x(kBlock), y(kBlock);
    for (;;) {
        // Up to 64 KiB are read from a, then exactly that many bytes from b. If b ends early, or a
        // read fails, the result is false.
        ssize_t n = ::read(a, x.data(), kBlock);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // Fill the same count from b (a read may return less than asked).
        size_t got = 0;
        while (got < size_t(n)) {
            ssize_t m = ::read(b, y.data() + got, size_t(n) - got);
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0)
                return false;
            got += size_t(m);
        }
        // Once a is at its end, b must be at its end too: one more read from b has to return 0.
        if (n == 0) {
            char extra;
            ssize_t m;
            do
                m = ::read(b, &extra, 1);
            while (m < 0 && errno == EINTR);
            return m == 0;
        }
        if (std::memcmp(x.data(), y.data(), size_t(n)) != 0)
            return false;
    }
}

} // namespace kvl

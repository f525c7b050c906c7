#pragma once
// Listing one folder for a walk: entries come from readdir on an open folder
// and are described by statx relative to it, never following a symbolic
// link, so a walk cannot be led out of its folder by a link or a renamed
// parent. Opening a child refuses links, other volumes and mount points.
#include "scan/ScanEntry.h"

#include <cstdint>
#include <string>

namespace kvl {

// A folder path with every run of "/" made one and a "/" at the end.
std::string NormalFolderPath(const std::string& folder);

// Attribute values of an entry from its mode, owner and name.
uint32_t AttributesOf(uint32_t mode, uint32_t uid, uint32_t gid, const std::string& name);

// Size, times, device, inode and attributes of a regular file named relative
// to dirfd (AT_FDCWD for a path), never following a final symbolic link.
// False when it is gone or no longer a regular file.
bool FetchFileFacts(int dirfd, const char* name, ScanEntry& entry);
// The same for a file already open (fd); false when it is not a regular file.
bool FetchOpenFileFacts(int fd, ScanEntry& entry);

class DirectoryListing {
public:
    DirectoryListing() = default;
    ~DirectoryListing();
    DirectoryListing(DirectoryListing&& other) noexcept;
    DirectoryListing& operator=(DirectoryListing&& other) noexcept;
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    // Opens a folder given by path (a walk's starting folder). Fails on
    // pseudo file systems (proc, sysfs, devtmpfs, cgroup, ...) and on a
    // folder that may be listed but not searched.
    static DirectoryListing Open(const std::string& path);
    // Opens a subfolder met in this listing: only a real folder on the same
    // volume that is not a mount point, and only the one the entry described
    // (and, as Open, one that may be searched).
    DirectoryListing OpenChild(const ScanEntry& entry) const;

    bool IsOpen() const { return dir_ != nullptr; }
    // Why the folder could not be opened, or why its listing ended early:
    // an errno; 0 when it was listed to the end, was refused on purpose (a
    // pseudo file system; for a child another volume, a mount point or a
    // link) or went away meanwhile.
    int Error() const { return error_; }
    uint64_t Device() const { return device_; }
    uint64_t Inode() const { return inode_; }
    // The open folder's descriptor (owned by the listing), or -1.
    int Fd() const;

    // Which entries Next describes with a statx. The others are told apart
    // by the kind the folder lists (a regular file then has factsKnown false
    // and no read-only bit). Folders and entries of unknown kind are always
    // described.
    enum class Describe {
        Everything,
        DottedFiles, // and regular files whose name holds a "." (those a scan can take)
        FoldersOnly,
    };
    // The next entry other than "." and ".."; false at the end. Entries that
    // vanish between readdir and statx are passed over; one that cannot be
    // described for another reason (a folder that may be listed but not
    // searched) comes with its errno in EntryError() and no attributes but
    // the directory bit when the listing says it is a folder.
    bool Next(ScanEntry& entry, Describe describe = Describe::Everything);
    int EntryError() const { return entryError_; }
    // Like Next, but only tells folders apart (cheap: no statx where readdir
    // knows the kind). entry.attributes is faDirectory or 0.
    bool NextKindOnly(ScanEntry& entry);

private:
    bool Adopt(int fd, bool checkFileSystem);
    // Lists the open folder fd, already checked to be the folder device/inode.
    bool Keep(int fd, uint64_t device, uint64_t inode);
    const void* NextRaw(); // the next dirent other than "." and ".."
    void Close();
    void* dir_ = nullptr; // DIR*
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
    int error_ = 0;
    int entryError_ = 0;
};

} // namespace kvl

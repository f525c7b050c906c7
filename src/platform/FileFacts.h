#pragma once
// Sizes and times of files (64-bit sizes; creation time is the birth time
// where the file system records one, else the last write time).
#include "common/DateTime.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace kvl {

enum FileTimeKind : int { ftCreated = 1, ftModified = 2, ftAccessed = 3 };

// Size of the entry at path (not following a final symbolic link); 0 when missing.
int64_t FileSizeOf(const std::string& path);
// The requested time; now when the file cannot be opened, today's midnight
// for an unknown kind.
DateTime FileTimeOf(const std::string& path, int kind);
DateTime FileTimeToLocalDateTime(const struct statx_timestamp& ts);
// The creation time of a statx answer: the birth time where the file system
// records one (a zero birth time, as some copied-in files carry, counts as
// none), else the last write time.
DateTime CreatedTimeOf(const struct statx& sx);
// A statx answer's device as one number (major above, minor below).
inline uint64_t DeviceOf(const struct statx& sx) { return (uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor; }
// Whether a statx answer describes the root of a mount (a bind mount shares
// its parent's device number, so the device alone cannot tell).
inline bool IsMountRoot(const struct statx& sx)
{
    return (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// One lstat-like query with the birth time.
struct FileFacts {
    bool exists = false;
    mode_t mode = 0;
    int64_t size = 0;
    DateTime modified = 0;
    DateTime created = 0;
    DateTime accessed = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
};
// dirfd may be AT_FDCWD; never follows a final symbolic link.
FileFacts QueryFileFacts(int dirfd, const char* path);

bool IsRegularFile(const std::string& path);
bool IsFolder(const std::string& path);   // a real folder, not a link to one
bool PathExists(const std::string& path); // anything, links included

} // namespace kvl

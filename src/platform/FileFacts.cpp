/*
 * Answers lstat-like questions about a path with one statx call each and turns its timestamps into
 * DateTime values. StatxFacts fills a FileFacts and leaves exists false when statx fails.
 * QueryFileFacts asks with AT_SYMLINK_NOFOLLOW, so a final link is described rather than its
 * target, and the size and type helpers build on it. FileTimeOf instead opens the file, refusing a
 * final link, and asks about the open descriptor.
 */
#include "platform/FileFacts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

DateTime FileTimeToLocalDateTime(const struct statx_timestamp& ts) { return DateTimeFromParts(ts.tv_sec, ts.tv_nsec); }

DateTime CreatedTimeOf(const struct statx& sx)
{
    const bool recorded = (sx.stx_mask & STATX_BTIME) && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0);
    return FileTimeToLocalDateTime(recorded ? sx.stx_btime : sx.stx_mtime);
}

namespace {

FileFacts StatxFacts(int dirfd, const char* path, int flags)
{
    FileFacts f;
    struct statx sx { };
    // AT_NO_AUTOMOUNT keeps the query from mounting an automount point it lands on; STATX_BTIME
    // asks for the birth time, which CreatedTimeOf checks against stx_mask.
    if (::statx(dirfd, path, flags | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return f;
    f.exists = true;
    f.mode = sx.stx_mode;
    f.size = int64_t(sx.stx_size);
    f.modified = FileTimeToLocalDateTime(sx.stx_mtime);
    f.accessed = FileTimeToLocalDateTime(sx.stx_atime);
    f.created = CreatedTimeOf(sx);
    f.device = DeviceOf(sx);
    f.inode = sx.stx_ino;
    return f;
}

} // namespace

FileFacts QueryFileFacts(int dirfd, const char* path) { return StatxFacts(dirfd, path, AT_SYMLINK_NOFOLLOW); }

int64_t FileSizeOf(const std::string& path)
{
    FileFacts f = QueryFileFacts(AT_FDCWD, path.c_str());
    return f.exists ? f.size : 0;
}

DateTime FileTimeOf(const std::string& path, int kind)
{
    // O_NOFOLLOW makes open fail on a final symbolic link, so a link gets the current time.
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return DateTimeNow();
    // With AT_EMPTY_PATH and an empty path, statx describes fd itself. The descriptor is closed
    // right after, since only the copied facts are used.
    FileFacts f = StatxFacts(fd, "", AT_EMPTY_PATH);
    ::close(fd);
    if (!f.exists)
        return TodayMidnight();
    switch (kind) {
    case ftCreated: return f.created;
    case ftModified: return f.modified;
    case ftAccessed: return f.accessed;
    // Any kind other than 1, 2 or 3 lands here.
    default: return TodayMidnight();
    }
}

bool IsRegularFile(const std::string& path)
{
    FileFacts f = QueryFileFacts(AT_FDCWD, path.c_str());
    return f.exists && S_ISREG(f.mode);
}

bool IsFolder(const std::string& path)
{
    FileFacts f = QueryFileFacts(AT_FDCWD, path.c_str());
    return f.exists && S_ISDIR(f.mode);
}

bool PathExists(const std::string& path) { return QueryFileFacts(AT_FDCWD, path.c_str()).exists; }

} // namespace kvl

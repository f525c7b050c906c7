#include "results/FileLink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

const char* const kFailed = "Failed";

std::string TemporaryName()
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = ".kvl-link-";
    for (int i = 0; i < 10; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

bool Stat(int folder, const std::string& name, struct stat& st)
{
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A hard link to kept under a free temporary name in the copy's folder.
int HardLinkTemporary(const VerifiedFile& copy, const VerifiedFile& kept, std::string& temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TemporaryName();
        if (::linkat(kept.FolderFd(), kept.Name().c_str(), copy.FolderFd(), temp.c_str(), 0) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

bool CannotClone(int error) { return error == EOPNOTSUPP || error == EXDEV || error == EINVAL || error == ENOTTY; }

// A clone of kept under a free temporary name in the copy's folder, with
// the copy's owner, permissions and times, flushed. 0 or an errno value,
// with what failed in step.
int CloneTemporary(const VerifiedFile& copy, const VerifiedFile& kept, const struct stat& keptSt,
                   const struct stat& copySt, std::string& temp, std::string& step)
{
    const int in = kept.OpenForReading();
    if (in < 0) {
        step = "the kept file cannot be opened";
        return errno;
    }
    struct stat inSt { };
    if (::fstat(in, &inSt) != 0 || inSt.st_dev != keptSt.st_dev || inSt.st_ino != keptSt.st_ino) {
        ::close(in);
        step = "the kept file changed while it was opened";
        return ESTALE;
    }
    int out = -1;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        temp = TemporaryName();
        out = ::openat(copy.FolderFd(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0) {
        const int error = errno;
        ::close(in);
        step = "no temporary file could be made beside the copy";
        return error;
    }
    int error = 0;
    struct stat outSt { };
    if (::ioctl(out, FICLONE, in) != 0) {
        error = errno;
        step = CannotClone(error) ? "the file system cannot clone this file" : "the clone failed";
    } else if (::fstat(out, &outSt) != 0 || outSt.st_size != inSt.st_size) {
        error = errno ? errno : EIO;
        step = "the clone is not whole";
    } else {
        // The clone takes the copy's place, so it keeps the copy's owner,
        // permissions and times. A user who is not root owns the copies it
        // may replace; a change of owner it may not make is left alone.
        if (::fchown(out, copySt.st_uid, copySt.st_gid) != 0 && errno != EPERM)
            error = errno;
        const struct timespec times[2] = {copySt.st_atim, copySt.st_mtim};
        if (!error && (::fchmod(out, copySt.st_mode & 07777) != 0 || ::futimens(out, times) != 0))
            error = errno;
        if (!error && ::fsync(out) != 0)
            error = errno;
        if (error)
            step = "the clone could not take the copy's owner, permissions and times";
    }
    ::close(out);
    ::close(in);
    if (error)
        ::unlinkat(copy.FolderFd(), temp.c_str(), 0);
    return error;
}

} // namespace

std::string LinkOverCopy(const VerifiedFile& copy, const VerifiedFile& kept, LinkKind kind, std::string& reason)
{
    if (std::string why; !kept.StillSame(why)) {
        reason = "the file kept of its group is not as the scan saw it (" + why + ")";
        return kFailed;
    }
    struct stat copySt {
    }, keptSt{};
    if (!Stat(copy.FolderFd(), copy.Name(), copySt) || !Stat(kept.FolderFd(), kept.Name(), keptSt)) {
        reason = std::strerror(errno);
        return kFailed;
    }
    if (copySt.st_dev == keptSt.st_dev && copySt.st_ino == keptSt.st_ino) {
        reason = "already a hard link of the file kept; nothing to change";
        return "Succeeded";
    }
    std::string temp;
    if (kind == LinkKind::Hard) {
        // A hard link never crosses volumes: say so before trying.
        if (copySt.st_dev != keptSt.st_dev) {
            reason = "the file kept is on another volume, and a hard link cannot cross volumes";
            return kFailed;
        }
        if (const int error = HardLinkTemporary(copy, kept, temp); error != 0) {
            reason = "no hard link could be made: " + std::string(std::strerror(error));
            return kFailed;
        }
        struct stat tempSt { };
        if (!Stat(copy.FolderFd(), temp, tempSt) || tempSt.st_ino != keptSt.st_ino || tempSt.st_dev != keptSt.st_dev) {
            ::unlinkat(copy.FolderFd(), temp.c_str(), 0);
            reason = "the file kept changed while it was linked";
            return kFailed;
        }
    } else {
        std::string step;
        if (const int error = CloneTemporary(copy, kept, keptSt, copySt, temp, step); error != 0) {
            reason = step + ": " + std::strerror(error);
            return kFailed;
        }
    }
    // The copy is checked once more right before its name is taken over.
    if (!copy.StillSame(reason)) {
        ::unlinkat(copy.FolderFd(), temp.c_str(), 0);
        return kFailed;
    }
    if (::renameat(copy.FolderFd(), temp.c_str(), copy.FolderFd(), copy.Name().c_str()) != 0) {
        const int error = errno;
        ::unlinkat(copy.FolderFd(), temp.c_str(), 0);
        reason = std::strerror(error);
        return kFailed;
    }
    return "Succeeded";
}

} // namespace kvl

#include "results/FileMove.h"

#include "results/PathText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvl {

int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // This file system cannot refuse to replace; a new hard link never
    // replaces, so link the new name and then drop the old one.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0)
            return 0;
        int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return errno;
    // Nor hard links (or a folder): look first.
    struct stat st { };
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int CopyToTemporary(int in, const struct stat& st, const std::string& folder, const char* prefix, std::string& temp)
{
    temp = (folder.empty() ? std::string("./") : folder) + prefix + "XXXXXX";
    int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0)
        return errno;
    std::vector<char> buffer(1 << 20);
    int error = 0;
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                error = w < 0 ? errno : EIO;
                break;
            }
            done += w;
        }
        if (error)
            break;
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (!error && ::fchmod(out, st.st_mode & 07777) != 0)
        error = errno;
    if (!error && ::futimens(out, times) != 0)
        error = errno;
    if (!error && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && !error)
        error = errno;
    if (error)
        ::unlink(temp.c_str());
    return error;
}

namespace {

// Copies a regular file to a temporary name in to's folder and renames it
// into place only when it is whole, so no name a user would take for the
// file ever holds part of it; a failure takes the temporary away.
int CopyAcross(const std::string& from, const std::string& to)
{
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st { };
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return EXDEV;
    }
    struct stat taken { };
    if (::lstat(to.c_str(), &taken) == 0) {
        ::close(in);
        return EEXIST; // not worth a copy; the rename below decides all the same
    }
    std::string temp;
    int error = CopyToTemporary(in, st, FolderOf(to), ".kvl-partial-", temp);
    ::close(in);
    if (!error) {
        error = RenameNoReplace(temp, to);
        if (error)
            ::unlink(temp.c_str());
    }
    return error;
}

} // namespace

int MoveFileNoReplace(const std::string& from, const std::string& to)
{
    int error = RenameNoReplace(from, to);
    if (error != EXDEV)
        return error;
    error = CopyAcross(from, to);
    if (error)
        return error;
    if (::unlink(from.c_str()) != 0) {
        error = errno;
        // The original stays; so must nothing else.
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

} // namespace kvl

/*
 * Writes a whole file through a temporary sibling and one rename, and reads a whole regular file
 * into a string. AtomicWriteFile makes the temporary with mkostemp, gives it the old file's
 * permission bits (or 0644), writes it with WriteAll, then fsyncs and closes it, renames it over
 * the target and finally fsyncs the containing folder named by FolderOf. Any failure before the
 * rename removes the temporary and returns false.
 */
#include "common/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

// A write may take fewer bytes than asked, so it loops; an interrupted call (EINTR) is retried and
// any other error gives false.
bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// The folder to sync after the rename: "a.txt" gives ".", "/a.txt" gives "/", "/x/a.txt" gives
// "/x".
std::string FolderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

bool AtomicWriteFile(const std::string& path, std::string_view bytes)
{
    // A symbolic link at the target is replaced, not written through.
    std::string temp = path + ".XXXXXX";
    // mkostemp turns the six X into a unique name and creates it exclusively; being beside the
    // target keeps the rename inside one file system.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat old { };
    mode_t mode = 0644;
    // lstat does not follow a link, so bits are copied only from a regular file; a link or a
    // missing target gets 0644.
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // The close runs even after an earlier failure, and its own failure counts too.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself reach disk; its failure does not change the
    // result, since the new file is already in place.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    // O_NONBLOCK keeps the open from waiting on a FIFO; fstat then turns away anything that is not
    // a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size only sizes the reservation; reading goes on until read returns 0.
    bytes.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            bytes.clear();
            return false;
        }
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

} // namespace kvl

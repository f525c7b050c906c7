/*
 * Reads and deletes Windows .url shortcut files in a Favorites folder tree. Every step works
 * relative to an open folder descriptor and refuses symbolic links, so the tree is walked and
 * changed only through real folders. ReadFavorites opens the root, and Walk recurses through
 * sorted names, reading each .url file with ReadAt and taking its address from UrlOfShortcut.
 * DeleteFavorite checks that the folder lies under the Favorites root, descends to it one name at
 * a time, and unlinks only a regular file.
 */
#include "tools/bookmarks/UrlFavorites.h"

#include "platform/IniFile.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {
namespace {

constexpr int kMaxDepth = 64;

bool HasUrlExtension(const std::string& name)
{
    // The test ignores case, so "Site.URL" counts.
    return name.size() >= 4 && LowerText(std::string_view(name).substr(name.size() - 4)) == ".url";
}

// The names in an open folder, sorted so that the order does not depend on the file system.
std::vector<std::string> Names(int dirfd)
{
    std::vector<std::string> names;
    // fdopendir takes over the descriptor and closedir closes it, so a duplicate is used and the
    // caller's dirfd stays open.
    const int fd = ::dup(dirfd);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The text of a regular file in an open folder, not through a link.
bool ReadAt(int dirfd, const std::string& name, std::string& text)
{
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO; the fstat below then rejects
    // anything but a regular file of at most 1 MiB.
    const int fd = ::openat(dirfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (1 << 20);
    text.clear();
    char buffer[8192];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried. Any other error or a zero-byte read ends the loop, and
        // only the end of file (n == 0) counts as success.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return ok;
}

void Walk(int dirfd, const std::string& path, int depth, BookmarkList& list)
{
    for (const std::string& name : Names(dirfd)) {
        struct stat st { };
        // With AT_SYMLINK_NOFOLLOW, a link is neither a folder nor a regular file, so it is
        // skipped.
        if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // The root is depth 0, and folders more than kMaxDepth levels below it are not entered.
        if (S_ISDIR(st.st_mode) && depth < kMaxDepth) {
            const int sub = ::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                Walk(sub, path + name + "/", depth + 1, list);
                ::close(sub);
            }
        } else if (S_ISREG(st.st_mode) && HasUrlExtension(name)) {
            std::string text;
            if (!ReadAt(dirfd, name, text))
                continue;
            TBookmarkInfo entry;
            entry.Browser = bkIE;
            entry.Url = UrlOfShortcut(text);
            if (entry.Url.empty())
                continue;
            // Example: "Site.URL" under News/ of root "/fav/" gives the id "Site.URL", the name
            // "Site" and the folder "/fav/News/".
            entry.BookmarkId = name;
            entry.Name = name.substr(0, name.size() - 4);
            entry.Folder = path;
            list.push_back(std::move(entry));
        }
    }
}

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace

std::string UrlOfShortcut(std::string_view text)
{
    // Windows writes these files in UTF-16 at times; the key is then unreadable and the file skipped.
    return TrimText(IniDocument::Parse(std::string(text)).ReadString("InternetShortcut", "URL", ""));
}

BookmarkList ReadFavorites(const std::string& favorites)
{
    BookmarkList list;
    const int fd = ::open(favorites.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return list;
    Walk(fd, WithSlash(favorites), 0, list);
    ::close(fd);
    return list;
}

StoreOutcome DeleteFavorite(const std::string& favorites, const std::string& folder, const std::string& id,
                            std::string& error)
{
    // Both paths get a trailing slash, so "/favx/" does not pass as lying under "/fav/", and rest
    // below is either empty or ends in '/'.
    const std::string root = WithSlash(favorites), at = WithSlash(folder);
    if (id.empty() || id == "." || id == ".." || id.find('/') != std::string::npos ||
        at.compare(0, root.size(), root) != 0) {
        error = "not a favourite of " + root;
        return StoreOutcome::Failed;
    }
    // Down from the Favorites folder one name at a time, never through a link.
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string_view rest = std::string_view(at).substr(root.size());
    while (fd >= 0 && !rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string name(rest.substr(0, slash));
        // Because rest ends in '/', slash is always found, so each pass removes exactly one name
        // and its slash.
        rest.remove_prefix(slash + 1);
        // Empty, "." and ".." names are refused, so the descent cannot climb out of the Favorites
        // root.
        if (name.empty() || name == "." || name == "..") {
            ::close(fd);
            error = "not a favourite of " + root;
            return StoreOutcome::Failed;
        }
        const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // errno is saved across close, so the check after the loop sees the openat failure.
        const int why = errno;
        ::close(fd);
        fd = sub;
        errno = why;
    }
    if (fd < 0) {
        // A missing folder on the way is NotFound, like a missing file; any other error fails with
        // its reason.
        if (errno == ENOENT)
            return StoreOutcome::NotFound;
        error = at + ": " + std::strerror(errno);
        return StoreOutcome::Failed;
    }
    struct stat st { };
    StoreOutcome outcome = StoreOutcome::Done;
    if (::fstatat(fd, id.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // A missing file is NotFound, though error is still filled in.
        outcome = errno == ENOENT ? StoreOutcome::NotFound : StoreOutcome::Failed;
        error = at + id + ": " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        outcome = StoreOutcome::Failed;
        error = at + id + ": not a regular file";
    } else if (::unlinkat(fd, id.c_str(), 0) != 0) {
        outcome = StoreOutcome::Failed;
        error = at + id + ": " + std::strerror(errno);
    }
    ::close(fd);
    return outcome;
}

} // namespace kvl

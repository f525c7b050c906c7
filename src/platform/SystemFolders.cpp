/*
 * Keeps a fixed list of system folder prefixes, each ending in "/". Tests a path against the list
 * either by exact match or by prefix.
 */
#include "platform/SystemFolders.h"

namespace kvl {

const std::vector<std::string>& SystemFolders()
{
    static const std::vector<std::string> folders = {
        "/proc/",      "/sys/",     "/dev/",       "/run/",        "/boot/",  "/etc/",     "/usr/",
        "/bin/",       "/sbin/",    "/lib/",       "/lib32/",      "/lib64/", "/libx32/",  "/var/lib/",
        "/var/cache/", "/var/log/", "/var/spool/", "/lost+found/", "/snap/",  "/sysroot/",
    };
    return folders;
}

namespace {

// The added slash makes "/usr" equal "/usr/", and keeps "/usrx/a" from passing as inside "/usr/".
std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace

bool IsSystemFolder(const std::string& folder)
{
    std::string f = WithSlash(folder);
    for (const std::string& s : SystemFolders())
        if (f == s)
            return true;
    return false;
}

bool IsInsideSystemFolder(const std::string& path)
{
    std::string p = WithSlash(path);
    // Prefix test: "/usr/share" becomes "/usr/share/", which starts with "/usr/", so the result is
    // true; "/" alone matches no entry.
    for (const std::string& s : SystemFolders())
        if (p.compare(0, s.size(), s) == 0)
            return true;
    return false;
}

} // namespace kvl

/*
 * Finds each browser's bookmark store for the current user from environment variables and the file
 * system, caching nothing. HOME, WINEPREFIX and USER (or the password entry) give the base
 * folders. The Firefox profile comes from profiles.ini under the root ExistingFirefoxRoot picks,
 * with a directory scan as a fallback. FirefoxRunsOn reads the profile's lock link to tell whether
 * its process lives. BookmarkFilePath combines these per browser kind.
 */
#include "tools/bookmarks/BookmarkStores.h"

#include "platform/AppPaths.h"
#include "platform/FirefoxRoots.h"
#include "platform/IniFile.h"
#include "tools/bookmarks/BookmarkInfo.h"
#include "tools/bookmarks/StoreText.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvl {
namespace {

std::string WithSlash(std::string path)
{
    // An empty path stays empty so callers can test it; "/home/a" becomes "/home/a/".
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return value && *value ? value : "";
}

std::string Home() { return WithSlash(Env("HOME")); }

// A folder, or a link to one: users move profiles to other disks and link them back.
bool IsDirectory(const std::string& path)
{
    struct stat st { };
    // stat follows links, so a linked folder counts as a folder.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string UserName()
{
    std::string user = Env("USER");
    // Without USER, the name comes from the password entry of the real user id.
    if (user.empty())
        if (const passwd* pw = ::getpwuid(::getuid()))
            user = pw->pw_name;
    return user;
}

std::string FirefoxRoot() { return ExistingFirefoxRoot(Home(), ConfigHome()); }

std::string ProfilePath(const std::string& root, const std::string& path, bool relative)
{
    if (path.empty())
        return {};
    // A relative path is joined to the root unless it starts with '/': root "/h/.mozilla/firefox/"
    // and "ab.default" give "/h/.mozilla/firefox/ab.default/".
    return WithSlash(relative && path.front() != '/' ? root + path : path);
}

} // namespace

std::string FavoritesFolder()
{
    std::string prefix = WithSlash(Env("WINEPREFIX"));
    if (prefix.empty()) {
        const std::string home = Home();
        if (home.empty())
            return {};
        prefix = home + ".wine/";
    }
    const std::string user = UserName();
    if (user.empty())
        return {};
    const std::string folder = prefix + "drive_c/users/" + user + "/Favorites/";
    return IsDirectory(folder) ? folder : std::string();
}

std::string FirefoxProfileFolder()
{
    const std::string root = FirefoxRoot();
    if (root.empty())
        return {};
    const IniDocument ini = IniDocument::Load(root + "profiles.ini");
    std::vector<std::string> candidates;
    // [Install...] defaults are listed first, so they win over a profile marked Default=1.
    for (const std::string& section : ini.SectionNames())
        if (section.rfind("Install", 0) == 0)
            candidates.push_back(ProfilePath(root, ini.ReadString(section, "Default", ""), true));
    for (const std::string& section : ini.SectionNames())
        if (section.rfind("Profile", 0) == 0 && ini.ReadInteger(section, "Default", 0) == 1)
            candidates.push_back(
                ProfilePath(root, ini.ReadString(section, "Path", ""), ini.ReadInteger(section, "IsRelative", 1) != 0));
    // The first candidate that exists as a folder wins; an empty path never does.
    for (const std::string& folder : candidates)
        if (IsDirectory(folder))
            return folder;
    // No profiles.ini (or none of its profiles exists): the first "*.default*" folder.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(root.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.find(".default") != std::string::npos && name != "." && name != ".." && IsDirectory(root + name))
                names.push_back(name);
        }
        ::closedir(dir);
    }
    // Sorting makes the choice independent of readdir's order.
    std::sort(names.begin(), names.end());
    return names.empty() ? std::string() : root + names.front() + "/";
}

bool FirefoxRunsOn(const std::string& profileFolder)
{
    char target[256];
    // readlink does not end the text with a null, so the returned length n is used; at most 255
    // bytes are read.
    const ssize_t n = ::readlink((WithSlash(profileFolder) + "lock").c_str(), target, sizeof target - 1);
    if (n <= 0)
        return false;
    const std::string text(target, size_t(n));
    const size_t plus = text.rfind('+');
    if (plus == std::string::npos)
        return false;
    char* end = nullptr;
    const long pid = std::strtol(text.c_str() + plus + 1, &end, 10);
    // The process id must be all the text after the last '+': "host:+1234" gives 1234, while
    // "host:+12x" or "host:+0" is rejected.
    if (pid <= 0 || !end || *end != 0)
        return false;
    // Signal 0 only tests for the process. EPERM means it exists but belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

std::string BookmarkFilePath(int kind)
{
    std::string path;
    switch (kind) {
    case bkIE: return FavoritesFolder();
    case bkOpera9: path = Home() + ".opera/opera6.adr"; break;
    case bkOpera10: path = Home() + ".opera/bookmarks.adr"; break;
    case bkFirefox2:
    case bkFirefox3: {
        const std::string profile = FirefoxProfileFolder();
        if (profile.empty())
            return {};
        path = profile + (kind == bkFirefox2 ? "bookmarks.html" : "places.sqlite");
        break;
    }
    case bkChrome:
        path = ConfigHome() + "google-chrome/Default/Bookmarks";
        // Chrome's folder is tried first, then Chromium's.
        if (!IsStoreFile(path))
            path = ConfigHome() + "chromium/Default/Bookmarks";
        break;
    default: return {};
    }
    // A missing HOME empties every file kind, Chrome's included, even though its path does not use
    // HOME.
    return Home().empty() || !IsStoreFile(path) ? std::string() : path;
}

} // namespace kvl

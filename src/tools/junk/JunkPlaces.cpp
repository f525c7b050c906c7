/*
 * Finds the places a junk cleaner may empty, grouped in categories 1 to 6. It works from a
 * snapshot of the process's home, XDG, temp and Wine folders taken by
 * JunkEnvironment::FromProcess. ListCategoryPaths adds an entry only for a real folder or regular
 * file, tested with lstat so symbolic links are never followed, and tags each browser place with
 * the profile it belongs to. The Firefox profile is found through profiles.ini, and BrowserRunning
 * checks a profile's lock link or fcntl lock so a caller can tell whether its browser still has
 * the profile open. Every folder path kept here ends in "/".
 */
#include "tools/junk/JunkPlaces.h"

#include "common/AtomicFile.h"
#include "platform/AppPaths.h"
#include "platform/FirefoxRoots.h"
#include "platform/IniFile.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

std::string Folder(std::string path)
{
    // Adds the trailing slash that lets later code append names directly: "/tmp" becomes "/tmp/",
    // and "" becomes "/".
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string EnvFolder(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    // A relative value names no place.
    return value && value[0] == '/' ? Folder(value) : fallback;
}

// lstat of the entry itself: a "/" at the end would make it follow a link.
bool LStat(std::string path, struct stat& st)
{
    // The root "/" keeps its single slash.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsRealFolder(const std::string& path)
{
    struct stat st { };
    return LStat(path, st) && S_ISDIR(st.st_mode);
}

bool IsRealFile(const std::string& path)
{
    struct stat st { };
    return LStat(path, st) && S_ISREG(st.st_mode);
}

// The real subfolders of a folder, by name (no link is taken for one).
std::vector<std::string> SubfolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    // Entries are checked with lstat, so a link to a folder is not listed. The names are sorted so
    // the results don't depend on directory order.
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && IsRealFolder(folder + name))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void AddFolder(std::vector<TJunkPathInfo>& list, const std::string& path, BrowserProfile browser = {},
               bool ownFilesOnly = false)
{
    // Folder entries carry 0 in their first field; AddFiles uses 1.
    if (IsRealFolder(path))
        list.push_back({0, Folder(path), std::move(browser), ownFilesOnly});
}

void AddFiles(std::vector<TJunkPathInfo>& list, const std::string& folder, std::initializer_list<const char*> names,
              const BrowserProfile& browser)
{
    for (const char* name : names)
        if (IsRealFile(folder + name))
            list.push_back({1, folder + name, browser, false});
}

// kill with signal 0 only checks the pid. EPERM means the process exists but belongs to another
// user, so it counts as alive.
bool ProcessAlive(int64_t pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// Whether another process holds a lock on the file (fcntl locks, as
// Firefox's ".parentlock" and Opera's "lock" are held).
bool FileLockHeld(const std::string& path)
{
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a FIFO from blocking the open. A file that
    // can't be opened counts as unlocked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    bool held = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        struct flock lock { };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // F_GETLK asks whether a write lock over the whole file would conflict. It reports only
        // other processes' locks, and l_type comes back F_UNLCK when none conflicts.
        held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    }
    ::close(fd);
    return held;
}

bool ReadLink(const std::string& path, std::string& text)
{
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so only the n bytes it returns are kept.
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0)
        return false;
    text.assign(buffer, size_t(n));
    return true;
}

std::string HostName()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// Whether a relative profile path stays inside its folder.
bool StaysInside(const std::string& relative)
{
    if (relative.empty() || relative.front() == '/')
        return false;
    size_t start = 0;
    // Checks each "/"-separated part: "a/../b" and ".." fail, while "a/..b" and "a/" pass.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (relative.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// Firefox's and Chromium's files of category 5, and their cache folders of 6.
void AddBrowserPlaces(std::vector<TJunkPathInfo>& list, int category, const JunkEnvironment& env)
{
    // The same profile root the bookmark cleaner reads.
    std::string firefox = ExistingFirefoxRoot(env.home, env.configHome);
    // With no existing root found, the default ~/.mozilla/firefox/ is still tried.
    if (firefox.empty())
        firefox = env.home + ".mozilla/firefox/";
    const std::string profile = FirefoxProfilePath(firefox);
    const BrowserProfile firefoxProfile{BrowserKind::Firefox, profile};
    const std::string opera = env.home + ".opera/";
    const BrowserProfile operaProfile{BrowserKind::Opera, opera};
    // History adds only profile files; the cache branch below serves any other category passed in.
    if (category == jcHistory) {
        if (!profile.empty())
            AddFiles(list, profile, {"downloads.sqlite", "downloads.rdf", "history.dat"}, firefoxProfile);
        for (const char* name : {"google-chrome", "chromium"}) {
            // The recorded Chromium profile is the browser's config folder, while the files come
            // from its Default subfolder.
            const std::string data = env.configHome + name + "/";
            AddFiles(list, data + "Default/",
                     {"Archived History", "Visited Links", "Current Tabs", "Last Tabs", "History"},
                     {BrowserKind::Chromium, data});
        }
        AddFiles(
            list, opera,
            {"global.dat", "opera.dir", "download.dat", "vlink4.dat", "typed_history.xml", "sessions/autosave.win"},
            operaProfile);
        return;
    }
    if (!profile.empty()) {
        // The cache keeps the profile's path below the cache folder.
        std::string relative = profile.compare(0, firefox.size(), firefox) == 0 ? profile.substr(firefox.size()) : "";
        if (relative.empty()) {
            // A profile outside the root falls back to its last component: "/p/x.default/" gives
            // "x.default/".
            std::string trimmed = profile.substr(0, profile.size() - 1);
            relative = trimmed.substr(trimmed.rfind('/') + 1) + "/";
        }
        AddFolder(list, env.cacheHome + "mozilla/firefox/" + relative + "cache2/", firefoxProfile);
    }
    for (const char* name : {"google-chrome", "chromium"})
        AddFolder(list, env.cacheHome + name + "/Default/Cache/", {BrowserKind::Chromium, env.configHome + name + "/"});
    AddFolder(list, opera + "cache4/", operaProfile);
    AddFolder(list, opera + "opcache/", operaProfile);
}

// Web content caches that desktop programs share, and Internet Explorer's under Wine.
void AddInternetFiles(std::vector<TJunkPathInfo>& list, const JunkEnvironment& env)
{
    AddFolder(list, env.cacheHome + "webkitgtk/");
    AddFolder(list, env.cacheHome + "WebKitCache/");
    AddFolder(list, env.cacheHome + "QtWebEngine/");
    // Looks two levels under the cache folder: cacheHome/app/ and cacheHome/app/sub/QtWebEngine/.
    for (const std::string& app : SubfolderNames(env.cacheHome)) {
        const std::string folder = env.cacheHome + app + "/";
        AddFolder(list, folder + "WebKitCache/");
        AddFolder(list, folder + "QtWebEngine/");
        for (const std::string& sub : SubfolderNames(folder))
            AddFolder(list, folder + sub + "/QtWebEngine/");
    }
    const std::string users = env.winePrefix + "drive_c/users/";
    for (const std::string& user : SubfolderNames(users)) {
        // The Public folder is skipped, matched without regard to case.
        if (SameTextIgnoreCase(user, "Public"))
            continue;
        const std::string folder = users + user + "/";
        AddFolder(list, folder + "AppData/Local/Microsoft/Windows/INetCache/");
        AddFolder(list, folder + "AppData/Local/Microsoft/Windows/Temporary Internet Files/");
        AddFolder(list, folder + "Local Settings/Temporary Internet Files/");
    }
}

} // namespace

JunkEnvironment JunkEnvironment::FromProcess()
{
    JunkEnvironment env;
    const char* home = std::getenv("HOME");
    // A missing or relative HOME falls back to "/".
    env.home = Folder(home && home[0] == '/' ? home : "/");
    env.dataHome = DataHome();
    env.cacheHome = CacheHome();
    env.configHome = ConfigHome();
    env.tempFolder = EnvFolder("TMPDIR", "/tmp/");
    // Without an absolute WINEPREFIX, ~/.wine/ is used.
    env.winePrefix = EnvFolder("WINEPREFIX", env.home + ".wine/");
    env.uid = uint32_t(::getuid());
    return env;
}

int ListCategoryPaths(std::vector<TJunkPathInfo>& list, int category, const JunkEnvironment& env)
{
    list.clear();
    // Category 0 takes all six in turn, and any other value takes only itself; a value outside 1
    // to 6 leaves the list empty.
    for (int c = 1; c <= 6; ++c) {
        if (category != 0 && category != c)
            continue;
        switch (c) {
        case jcInternetFiles: AddInternetFiles(list, env); break;
        case jcRecentDocuments:
            if (IsRealFile(env.dataHome + "recently-used.xbel"))
                list.push_back({1, env.dataHome + "recently-used.xbel", {}, false});
            break;
        // The temp folder is marked ownFilesOnly, the only entry added that way here.
        case jcTemporary: AddFolder(list, env.tempFolder, {}, true); break;
        case jcHistory:
        case jcCache: AddBrowserPlaces(list, c, env); break;
        default: break;
        }
    }
    // list is cleared first, so the count covers only this call's entries.
    return int(list.size());
}

std::string FirefoxProfileFromIni(const std::string& iniText)
{
    const IniDocument ini = IniDocument::Parse(iniText);
    std::string chosen, first, marked;
    // Sections are matched by a case-insensitive prefix: "Install" sections name the chosen
    // profile, and "Profile" sections list the profiles.
    for (const std::string& section : ini.SectionNames()) {
        if (LowerText(section).rfind("install", 0) == 0) {
            // The first Install section with a non-empty Default wins.
            if (chosen.empty())
                chosen = ini.ReadString(section, "Default", "");
            continue;
        }
        if (LowerText(section).rfind("profile", 0) != 0)
            continue;
        std::string path = ini.ReadString(section, "Path", "");
        if (path.empty())
            continue;
        // A profile marked as not relative must give an absolute path, or it is skipped.
        if (ini.ReadInteger(section, "IsRelative", 1) == 0 && path.front() != '/')
            continue;
        if (first.empty())
            first = path;
        if (marked.empty() && ini.ReadInteger(section, "Default", 0) == 1)
            marked = path;
    }
    // The choice falls in this order: an Install section's Default, then a profile marked
    // Default=1, then the first usable profile.
    if (chosen.empty())
        chosen = marked.empty() ? first : marked;
    // Empty text, or a path with an embedded zero, gives no profile.
    if (chosen.empty() || chosen.find('\0') != std::string::npos)
        return {};
    // A relative path must stay below the ini's folder.
    if (chosen.front() != '/' && !StaysInside(chosen))
        return {};
    // The result ends in "/" and is either absolute or relative to the ini's folder.
    return Folder(chosen);
}

std::string FirefoxProfilePath(const std::string& firefoxFolder)
{
    const std::string base = Folder(firefoxFolder);
    std::string text;
    // profiles.ini is read only when it is a regular file, not a link; otherwise the empty text
    // leads straight to the fallback.
    if (!IsRealFile(base + "profiles.ini") || !ReadWholeFile(base + "profiles.ini", text))
        text.clear();
    std::string named = FirefoxProfileFromIni(text);
    if (!named.empty()) {
        // A chosen profile that is not a real folder also falls through to the scan.
        std::string path = named.front() == '/' ? named : base + named;
        if (IsRealFolder(path))
            return path;
    }
    // The fallback is the first subfolder, in sorted order, whose name contains ".default".
    for (const std::string& name : SubfolderNames(base))
        if (name.find(".default") != std::string::npos)
            return base + name + "/";
    return {};
}

int64_t LockOwnerPid(const std::string& linkText, std::string* host)
{
    // Two forms are read: the pid after the first ":+", or else the pid after the last "-".
    // "box:+42" gives 42 with host "box", and "my-box-4321" gives 4321 with host "my-box".
    size_t digits = linkText.find(":+");
    size_t hostEnd = digits;
    if (digits != std::string::npos) {
        digits += 2;
    } else {
        hostEnd = linkText.rfind('-');
        if (hostEnd == std::string::npos)
            return 0;
        digits = hostEnd + 1;
    }
    // At most ten digits are allowed, so the int64 sum cannot overflow before the range check.
    if (digits >= linkText.size() || linkText.size() - digits > 10)
        return 0;
    int64_t pid = 0;
    for (size_t i = digits; i < linkText.size(); ++i) {
        if (linkText[i] < '0' || linkText[i] > '9')
            return 0;
        pid = pid * 10 + (linkText[i] - '0');
    }
    // Zero, a non-digit, or a pid above INT32_MAX all give 0, which the callers take as no owner.
    if (pid <= 0 || pid > INT32_MAX)
        return 0;
    if (host)
        *host = linkText.substr(0, hostEnd);
    return pid;
}

bool BrowserRunning(const BrowserProfile& profile)
{
    std::string text, host;
    switch (profile.kind) {
    case BrowserKind::Firefox:
        // A lock link that names a live pid means running; otherwise the fcntl lock on .parentlock
        // decides. A pid of 0 is never alive.
        if (ReadLink(profile.folder + "lock", text) && ProcessAlive(LockOwnerPid(text)))
            return true;
        return FileLockHeld(profile.folder + ".parentlock");
    case BrowserKind::Chromium: {
        // With no SingletonLock link, the browser counts as not running.
        if (!ReadLink(profile.folder + "SingletonLock", text))
            return false;
        const int64_t pid = LockOwnerPid(text, &host);
        // A lock taken on another machine (a shared home) cannot be checked here.
        return pid == 0 || host != HostName() || ProcessAlive(pid);
    }
    // Opera is checked only through the fcntl lock on its lock file.
    case BrowserKind::Opera: return FileLockHeld(profile.folder + "lock");
    case BrowserKind::None: break;
    }
    return false;
}

} // namespace kvl

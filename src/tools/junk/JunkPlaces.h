#pragma once
// The places of the six fixed junk categories on a Linux desktop, found from
// HOME, TMPDIR and the XDG variables (so tests point them at a fixture):
//   1 "Temporary internet files": shared web content caches under
//     $XDG_CACHE_HOME (WebKitGTK, QtWebEngine) and Internet Explorer's cache
//     in the Wine prefix;
//   2 "Empty recent documents": $XDG_DATA_HOME/recently-used.xbel;
//   3 "Empty the recycle bin": no place of its own (JunkTrash.h);
//   4 "Temporary directory": $TMPDIR, else /tmp;
//   5 "Internet history": Firefox, Chrome, Chromium and Opera history files;
//   6 "Internet cache": the same browsers' cache folders.
#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

// The folders the categories are found from, each ending with "/".
struct JunkEnvironment {
    std::string home;
    std::string dataHome;   // $XDG_DATA_HOME or ~/.local/share
    std::string cacheHome;  // $XDG_CACHE_HOME or ~/.cache
    std::string configHome; // $XDG_CONFIG_HOME or ~/.config
    std::string tempFolder; // $TMPDIR or /tmp
    std::string winePrefix; // $WINEPREFIX or ~/.wine
    uint32_t uid = 0;
    std::string mountsFile = "/proc/self/mounts"; // the volumes whose trash is emptied

    // From this process's environment.
    static JunkEnvironment FromProcess();
};

enum JunkCategory : int {
    jcInternetFiles = 1,
    jcRecentDocuments = 2,
    jcRecycleBin = 3,
    jcTemporary = 4,
    jcHistory = 5,
    jcCache = 6,
};

// A browser's profile and the kind of lock it holds while it runs.
enum class BrowserKind : int16_t { None, Firefox, Chromium, Opera };
struct BrowserProfile {
    BrowserKind kind = BrowserKind::None;
    std::string folder; // the profile folder, ending with "/"
    bool operator==(const BrowserProfile&) const = default;
};

// One place of a fixed category.
struct TJunkPathInfo {
    int16_t Kind = 0; // 0 a folder, 1 a single file
    std::string Path; // a folder ends with "/"
    BrowserProfile browser;
    // Only the user's own regular files are taken (the shared /tmp).
    bool ownFilesOnly = false;
};

// Clears list and appends the existing places of one category (1 to 6), or
// of all six for 0. A place is a real folder or regular file; a symbolic
// link is never a place.
int ListCategoryPaths(std::vector<TJunkPathInfo>& list, int category, const JunkEnvironment& env);

// The Firefox profile folder below firefoxFolder (~/.mozilla/firefox/ or its
// cache twin): the one profiles.ini names (the install default, then the
// profile marked Default=1, then the first), else the first "*.default*"
// folder by name; empty when there is none. Ends with "/".
std::string FirefoxProfilePath(const std::string& firefoxFolder);
// The profile folder's path as profiles.ini text names it (relative to the
// ini's folder, or absolute); empty when it names none. Reads outside input.
std::string FirefoxProfileFromIni(const std::string& iniText);

// Whether the browser of a profile runs now: Firefox's "lock" link or a
// held lock on ".parentlock", Chromium's "SingletonLock", Opera's "lock".
bool BrowserRunning(const BrowserProfile& profile);
// The process a lock link names ("127.0.0.1:+1234" of Firefox,
// "host-1234" of Chromium) and its host; 0 when the text names none.
// Reads outside input.
int64_t LockOwnerPid(const std::string& linkText, std::string* host = nullptr);

} // namespace kvl

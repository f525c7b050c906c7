/*
 * Works out where the running program, its settings, scan logs and cache live, and holds one
 * process-wide copy of those paths. ResolveAppPaths picks a base in order: KELVANE_HOME when set
 * and non-empty, else the program's folder when writable and not an installed copy, else the XDG
 * folders under HOME. The result is kept through SetPaths and read back through Paths.
 */
#include "platform/AppPaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

AppPaths g_paths;

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    // An empty variable counts as unset, so HOME="" gives "/tmp/".
    return (v && *v) ? std::string(v) : fallback;
}

std::string HomeFolder() { return WithSlash(EnvOr("HOME", "/tmp")); }

} // namespace

std::string ConfigHome() { return WithSlash(EnvOr("XDG_CONFIG_HOME", HomeFolder() + ".config")); }
std::string DataHome() { return WithSlash(EnvOr("XDG_DATA_HOME", HomeFolder() + ".local/share")); }
std::string CacheHome() { return WithSlash(EnvOr("XDG_CACHE_HOME", HomeFolder() + ".cache")); }

// Tries mkdir on every prefix ending before a slash, then on the whole path, ignoring each result;
// only the final stat decides. For "/a/b/" it tries "/a", "/a/b" and "/a/b/".
bool MakeFolders(const std::string& path)
{
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty())
                ::mkdir(partial.c_str(), 0755);
        }
        if (i < path.size())
            partial += path[i];
    }
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsInstalledCopy(const std::string& exeFolder)
{
    // cmake --install (and the package) puts the desktop entry beside bin/;
    // such a copy never writes into its own folder, even as root.
    struct stat st { };
    const std::string entry = exeFolder + "../share/applications/org.kelvane.Kelvane.desktop";
    return ::stat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

AppPaths ResolveAppPaths()
{
    AppPaths p;
    char buffer[PATH_MAX + 1];
    // readlink writes no terminating null, so the string is built from n; on failure ProgramPath
    // is empty and ExeFolder falls back to "./".
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    p.ProgramPath = n > 0 ? std::string(buffer, size_t(n)) : std::string();
    auto slash = p.ProgramPath.rfind('/');
    p.ExeFolder = slash == std::string::npos ? "./" : p.ProgramPath.substr(0, slash + 1);

    const char* home = std::getenv("KELVANE_HOME");
    if (home && *home) {
        p.DataFolder = WithSlash(home);
        p.LogsFolder = p.DataFolder + "logs/";
        p.CacheFolder = p.DataFolder + "cache/";
    } else if (::access(p.ExeFolder.c_str(), W_OK) == 0 && !IsInstalledCopy(p.ExeFolder)) {
        p.DataFolder = p.ExeFolder;
        p.LogsFolder = p.ExeFolder + "logs/";
        p.CacheFolder = p.ExeFolder + "cache/";
    } else {
        p.DataFolder = ConfigHome() + "Kelvane/";
        p.LogsFolder = DataHome() + "Kelvane/logs/";
        p.CacheFolder = CacheHome() + "Kelvane/";
    }
    p.SettingsFile = p.DataFolder + "custom.ini";
    return p;
}

const AppPaths& Paths() { return g_paths; }
void SetPaths(const AppPaths& paths) { g_paths = paths; }

} // namespace kvl

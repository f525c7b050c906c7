#pragma once
// The folders and files the program addresses by fixed names.
//
// ExeFolder is the program's own folder. Settings ("custom.ini") and scan
// logs ("logs/") sit beside the program when that folder is writable and
// not an installed copy (portable use); otherwise in $XDG_CONFIG_HOME/Kelvane and
// $XDG_DATA_HOME/Kelvane/logs. KELVANE_HOME, when set, takes the place of the
// program's folder for both (tests, portable use). Folder paths end with "/".
#include <string>

namespace kvl {

struct AppPaths {
    std::string ProgramPath; // the running program
    std::string ExeFolder;
    std::string DataFolder; // where custom.ini lives
    std::string LogsFolder;
    std::string SettingsFile;
    // Files that may be lost without loss (the checksum store): "cache/"
    // beside custom.ini in portable use, else $XDG_CACHE_HOME/Kelvane/.
    // Empty: keep none.
    std::string CacheFolder;
};

// A copy installed under a prefix (its desktop entry in ../share/applications).
bool IsInstalledCopy(const std::string& exeFolder);
// Works the paths out for the running program (from /proc/self/exe).
AppPaths ResolveAppPaths();
// The process-wide values, set once at start-up (tests may set them again).
const AppPaths& Paths();
void SetPaths(const AppPaths& paths);

// Shortcuts used throughout the program.
inline const std::string& ExeFolder() { return Paths().ExeFolder; }
inline const std::string& LogsFolder() { return Paths().LogsFolder; }
inline const std::string& SettingsFile() { return Paths().SettingsFile; }

// $HOME/.config or $XDG_CONFIG_HOME, and the data equivalent, with trailing "/".
std::string ConfigHome();
std::string DataHome();
std::string CacheHome(); // $XDG_CACHE_HOME or $HOME/.cache
// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

} // namespace kvl

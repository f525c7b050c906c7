/*
 * Resolves the start-up paths and versions into file-scope strings and decides the elevated
 * hand-over through a RegistryStore reached via IPlatformHost. ResolveStartupValues must run
 * first: until it has run, ProgramVersion and UpdaterVersion return empty strings.
 * HandOverToElevatedCopy uses the "vista" value under HKCU as a toggle between two starts: the
 * first start sets it and launches the elevated copy, and the next start finds it set, clears it
 * and carries on.
 */
#include "app/Startup.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "platform/VersionInfo.h"

namespace kvl {

const char* const kHkcu = "HKEY_CURRENT_USER";
const char* const kHklm = "HKEY_LOCAL_MACHINE";

namespace {
std::string g_programVersion;
std::string g_updaterVersion;
} // namespace

bool LinuxPlatformHost::RunElevated(const std::string& path, const std::string& folder)
{
    return Shell().RunElevated(path, folder);
}

bool TakeSetupFlag(RegistryStore& registry)
{
    bool result = false;
    // A missing value reads as "", so only a stored "1" counts.
    if (registry.KeyExists(kHkcu, "SOFTWARE\\Kelvane"))
        result = registry.ReadString(kHkcu, "SOFTWARE\\Kelvane", "setup").value_or("") == "1";
    // The value is deleted whenever the key can be opened or created, so the flag is consumed even
    // when it was not "1".
    if (registry.CreateKey(kHkcu, "SOFTWARE\\Kelvane"))
        registry.DeleteValue(kHkcu, "SOFTWARE\\Kelvane", "setup");
    return result;
}

bool IsUacEnabled(RegistryStore& registry)
{
    const char* key = "Software\\microsoft\\Windows\\CurrentVersion\\Policies\\System";
    if (!registry.KeyExists(kHklm, key))
        return false;
    // A missing or non-numeric EnableLUA falls back to 0 and counts as disabled.
    return ParseIntegerOr(registry.ReadString(kHklm, key, "EnableLUA").value_or(""), 0) != 0;
}

bool HandOverToElevatedCopy(IPlatformHost& host, const std::string& programPath)
{
    // LinuxPlatformHost reports 0, so on that host this always returns false before the registry
    // is touched.
    if (host.WindowsMajorVersion() < 6)
        return false;
    RegistryStore& registry = host.Registry();
    // The setup flag is taken before the UAC check, so it is consumed on every start that reaches
    // this point.
    if (TakeSetupFlag(registry))
        return false;
    if (!IsUacEnabled(registry))
        return false;
    if (!registry.CreateKey(kHkcu, "Software\\Kelvane"))
        return false;
    // First pass: mark the hand-over and launch the elevated copy, which then meets the marked
    // value.
    if (registry.ReadString(kHkcu, "Software\\Kelvane", "vista").value_or("") != "1") {
        registry.WriteString(kHkcu, "Software\\Kelvane", "vista", "1");
        host.RunElevated(programPath, "");
        return true;
    }
    // Second pass: clear the mark so that the next ordinary start hands over again, and let this
    // process continue.
    registry.WriteString(kHkcu, "Software\\Kelvane", "vista", "");
    return false;
}

const std::string& ProgramVersion() { return g_programVersion; }
const std::string& UpdaterVersion() { return g_updaterVersion; }

bool ResolveStartupValues()
{
    AppPaths paths = ResolveAppPaths();
    SetPaths(paths);
    g_programVersion = FileVersionText(paths.ProgramPath);
    // The updater path is joined by plain concatenation, so ExeFolder must already end with a
    // separator.
    g_updaterVersion = FileVersionText(paths.ExeFolder + "kvlUpdate");
    // The data folder's result is not checked; only the logs folder decides the return value.
    MakeFolders(paths.DataFolder);
    return MakeFolders(paths.LogsFolder);
}

std::string ShortVersionLabel(const std::string& version)
{
    // Keeps up to the second dot: "3.1" has no second dot, so substr takes the whole string and
    // gives "v3.1"; "7" has no dot and gives "v7".
    auto first = version.find('.');
    if (first == std::string::npos)
        return "v" + version;
    auto second = version.find('.', first + 1);
    return "v" + version.substr(0, second);
}

} // namespace kvl

/*
 * Reads the [Settings] section of the settings file into the single process-wide record and writes
 * the kept-folder list back. Loading resets the home page to the built-in value, reads flags that
 * default to on, and rebuilds the kept folders. Saving rewrites only the kept-folder keys.
 */
#include "core/Settings.h"

#include "common/AtomicFile.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace kvl {

const char* const kHomeUrl = "https://www.kelvane.example";

namespace {

const char* const kKeptCount = "Kept Folder Count";

std::string KeptKey(int n) { return "Kept Folder " + std::to_string(n); }

} // namespace

TMyRegistryInfo& ProgramInfo()
{
    // A function-local static, built on the first call and shared by every caller.
    static TMyRegistryInfo info;
    return info;
}

void LoadSettings(const std::string& settingsFile)
{
    IniDocument ini = IniDocument::Load(settingsFile.empty() ? SettingsFile() : settingsFile);
    TMyRegistryInfo& info = ProgramInfo();
    info.HomeUrl = kHomeUrl;
    info.AutoUpdate = ini.ReadInteger("Settings", "Auto Update", 1) == 1;
    info.AutoLog = ini.ReadInteger("Settings", "Auto Log", 1) == 1;
    info.ScanNetworkDrive = ini.ReadInteger("Settings", "Scan Network Drive", 1) == 1;
    info.RemoveFolder = ini.ReadString("Settings", "Remove folder", "");
    info.ChecksumCache = ini.ReadInteger("Settings", "Checksum Cache", 1) == 1;
    info.KeptFolders.clear();
    const int kept = ini.ReadInteger("Settings", kKeptCount, 0);
    // The count is capped at 10000 and empty entries are skipped, so a count of 3 with key 2
    // missing loads two folders.
    for (int n = 1; n <= kept && n <= 10000; ++n)
        if (std::string folder = UnescapeIniValue(ini.ReadString("Settings", KeptKey(n), "")); !folder.empty())
            info.KeptFolders.push_back(std::move(folder));
}

bool SaveKeptFolders(const std::vector<std::string>& folders, const std::string& settingsFile)
{
    const std::string& path = settingsFile.empty() ? SettingsFile() : settingsFile;
    IniDocument ini = IniDocument::Load(path);
    // Old keys are deleted by the stored count first, so a list shrinking from 5 to 2 leaves no
    // Kept Folder 3 to 5 behind.
    for (int n = std::min(ini.ReadInteger("Settings", kKeptCount, 0), 10000); n >= 1; --n)
        ini.DeleteKey("Settings", KeptKey(n));
    ini.WriteInteger("Settings", kKeptCount, int(folders.size()));
    for (size_t i = 0; i < folders.size(); ++i)
        ini.WriteString("Settings", KeptKey(int(i + 1)), EscapeIniValue(folders[i]));
    return ini.Save(path);
}

bool WriteDefaultSettings(const std::string& settingsFile)
{
    const std::string& path = settingsFile.empty() ? SettingsFile() : settingsFile;
    // Creates every folder up to the last slash before the file is written.
    MakeFolders(path.substr(0, path.rfind('/') + 1));
    return AtomicWriteFile(path, "[Settings]\r\nAuto Log=1\r\nAuto Update=1\r\nWindows Startup=0\r\n[File Type]\r\n");
}

} // namespace kvl

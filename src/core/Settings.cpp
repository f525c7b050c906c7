#include "core/Settings.h"

#include "common/AtomicFile.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"

namespace kvl {

const char* const kHomeUrl = "https://www.kelvane.example";

TMyRegistryInfo& ProgramInfo()
{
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
}

bool WriteDefaultSettings(const std::string& settingsFile)
{
    const std::string& path = settingsFile.empty() ? SettingsFile() : settingsFile;
    MakeFolders(path.substr(0, path.rfind('/') + 1));
    return AtomicWriteFile(path, "[Settings]\r\nAuto Log=1\r\nAuto Update=1\r\nWindows Startup=0\r\n[File Type]\r\n");
}

} // namespace kvl

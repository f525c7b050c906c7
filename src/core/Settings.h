#pragma once
// The settings file custom.ini and the record the program reads it into.
#include <string>
#include <vector>

namespace kvl {

struct TMyRegistryInfo {
    std::string HomeUrl;
    bool AutoUpdate = true;
    bool AutoLog = true;
    bool ScanNetworkDrive = true;
    std::string RemoveFolder;
    // The Advanced page's kept folders ([Settings] "Kept Folder Count" and
    // "Kept Folder 1".."N", each escaped as EscapeIniValue writes).
    std::vector<std::string> KeptFolders;
    // Same-content scans keep the keys of the files they read between
    // scans ("Checksum Cache" in custom.ini).
    bool ChecksumCache = true;
};

// The process-wide settings, filled once at start-up.
TMyRegistryInfo& ProgramInfo();

// The product home page; the help page is HomeUrl + "/help".
extern const char* const kHomeUrl;

// Fills ProgramInfo() from the settings file (SettingsFile() when empty).
void LoadSettings(const std::string& settingsFile = {});
// Writes the kept folders into the settings file (SettingsFile() when
// empty), replacing the list there; the other settings stay.
bool SaveKeptFolders(const std::vector<std::string>& folders, const std::string& settingsFile = {});

// Replaces the settings file with the default one.
bool WriteDefaultSettings(const std::string& settingsFile = {});

} // namespace kvl

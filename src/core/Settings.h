#pragma once
// The settings file custom.ini and the record the program reads it into.
#include <string>

namespace kvl {

struct TMyRegistryInfo {
    std::string HomeUrl;
    bool AutoUpdate = true;
    bool AutoLog = true;
    bool ScanNetworkDrive = true;
    std::string RemoveFolder;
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
// Replaces the settings file with the default one.
bool WriteDefaultSettings(const std::string& settingsFile = {});

} // namespace kvl

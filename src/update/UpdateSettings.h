#pragma once
// Where the update description is fetched from.
#include <string>

namespace kvl {

// The project's release address of "Update.xml".
extern const char* const kDefaultUpdateUrl;

// "Update URL" in section "Settings" of the settings file, else the default.
std::string UpdateUrl(const std::string& settingsFile);
// The address prefix of a URL (up to and including its last "/").
std::string UrlFolder(const std::string& url);

// The file names of the two programs and the update folder's entries.
inline constexpr const char* kMainProgramName = "Kelvane";
inline constexpr const char* kUpdaterProgramName = "kvlUpdate";
inline constexpr const char* kUpdateFolderName = "update/";

} // namespace kvl

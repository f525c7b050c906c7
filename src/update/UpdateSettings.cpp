/*
 * Resolves where the update description is fetched from, and cuts an address down to its folder
 * part.
 */
#include "update/UpdateSettings.h"

#include "platform/IniFile.h"

namespace kvl {

const char* const kDefaultUpdateUrl = "https://www.kelvane.example/update_vostra/Update.xml";

std::string UpdateUrl(const std::string& settingsFile)
{
    std::string url = IniFile(settingsFile).ReadString("Settings", "Update URL", "");
    return url.empty() ? kDefaultUpdateUrl : url;
}

std::string UrlFolder(const std::string& url)
{
    auto slash = url.rfind('/');
    return slash == std::string::npos ? std::string() : url.substr(0, slash + 1);
}

} // namespace kvl

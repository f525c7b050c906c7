/*
 * Lists the places a user's Firefox profiles may live and picks the first one that exists as a
 * folder.
 */
#include "platform/FirefoxRoots.h"

#include <sys/stat.h>

namespace kvl {

std::vector<std::string> FirefoxProfileRoots(const std::string& home, const std::string& configHome)
{
    return {home + ".mozilla/firefox/", configHome + "mozilla/firefox/",
            home + ".var/app/org.mozilla.firefox/.mozilla/firefox/", home + "snap/firefox/common/.mozilla/firefox/"};
}

std::string ExistingFirefoxRoot(const std::string& home, const std::string& configHome)
{
    // An empty home would turn every candidate into a path relative to the working folder, such as
    // ".mozilla/firefox/".
    if (home.empty())
        return {};
    for (const std::string& root : FirefoxProfileRoots(home, configHome)) {
        // Users move profiles to other disks and link them back.
        struct stat st { };
        if (::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return root;
    }
    return {};
}

} // namespace kvl

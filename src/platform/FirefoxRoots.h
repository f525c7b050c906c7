#pragma once
// Where Firefox keeps its profiles (profiles.ini and the profile folders) for
// a user: the classic ~/.mozilla/firefox, the XDG one current Firefox makes
// when ~/.mozilla does not exist, then the Flatpak and Snap homes.
#include <string>
#include <vector>

namespace kvl {

// The candidate roots in the order they are tried, each ending with "/".
// home and configHome end with "/".
std::vector<std::string> FirefoxProfileRoots(const std::string& home, const std::string& configHome);

// The first candidate root that is a folder (or a link to one); empty when none is.
std::string ExistingFirefoxRoot(const std::string& home, const std::string& configHome);

} // namespace kvl

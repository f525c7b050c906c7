#pragma once
// Where each browser keeps its bookmarks for the user whose HOME and XDG
// folders are set: looked up afresh on every call, nothing cached.
#include <string>

namespace kvl {

// $WINEPREFIX (default ~/.wine) + "drive_c/users/$USER/Favorites/"; empty
// when that is not a folder.
std::string FavoritesFolder();

// The default Firefox profile folder (ending with "/"); empty when there is
// none. The profile root is ~/.mozilla/firefox, else
// $XDG_CONFIG_HOME/mozilla/firefox, else the Flatpak or Snap home's; in it,
// profiles.ini's [Install...] Default, else the profile with Default=1,
// else the first folder matching "*.default*".
std::string FirefoxProfileFolder();

// Whether a running Firefox has the profile open: its "lock" link names
// the process ("host:+pid"), and that process is alive. A lock left by a
// Firefox that was killed does not count.
bool FirefoxRunsOn(const std::string& profileFolder);

// The store of a browser kind (1 to 6): the Favorites folder for kind 1,
// else the file, only when it exists as a regular file. Empty otherwise.
std::string BookmarkFilePath(int kind);

} // namespace kvl

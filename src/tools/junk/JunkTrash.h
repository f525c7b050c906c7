#pragma once
// "Empty the recycle bin" on a Linux desktop: the user's freedesktop.org
// trashes, $XDG_DATA_HOME/Trash and, on every mounted volume, .Trash-$UID and
// .Trash/$UID. Only the entries of files/ and info/ that belong to the user
// are removed; a link is removed as a link, never followed, and a trashed
// folder is emptied without leaving its volume.
#include "tools/junk/JunkPlaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

// The user's trash folders that exist (each ending with "/"): real folders
// owned by the user, never a link.
std::vector<std::string> UserTrashFolders(const JunkEnvironment& env);

struct TrashEmptied {
    int64_t removed = 0; // entries of files/ and info/ removed
    int64_t failed = 0;  // the user's entries that could not be removed
};

// Empties files/ and info/ of every trash of UserTrashFolders.
TrashEmptied EmptyUserTrashes(const JunkEnvironment& env);

} // namespace kvl

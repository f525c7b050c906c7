#pragma once
// "Remove to recycle bin" on the Linux desktop: the freedesktop.org trash.
// A file goes to the trash of its own volume (the home trash when it lives
// on the home volume, else $topdir/.Trash/$uid or $topdir/.Trash-$uid), as
// files/NAME with info/NAME.trashinfo recording its original path, so the
// desktop's trash and trash tools can list and restore it. A file is never
// copied across volumes: when its volume has no usable trash the move fails.
#include "common/DateTime.h"

#include <string>

namespace kvl {

// Moves the entry at path (a symbolic link is moved as the link) into its
// volume's trash. True when it is there; trashedAs then holds its new path.
bool MoveToTrash(const std::string& path, std::string* trashedAs = nullptr);

// The trash folder (ending with "/", holding files/ and info/) for an entry on
// the volume of path, created (0700) when missing; empty when the volume has
// none that may be used.
std::string TrashFolderFor(const std::string& path);

// The text of a .trashinfo file for an absolute path deleted at when.
std::string TrashInfoText(const std::string& absolutePath, DateTime when);

} // namespace kvl

#pragma once
// Copying one file so that the file it replaces is never lost: the bytes go
// to a temporary file beside the destination, every byte is accounted for,
// the permission bits and times are set, and only then does a rename put it
// in place. A failed copy leaves the old destination whole and no temporary
// file behind. Folders are reached one name at a time, never through a link.
#include "results/VerifiedFile.h"

#include <functional>
#include <string>

namespace kvl {

// Opens root (which may itself be a link the user chose), then each name of
// relFolder ("a/b/") below it without following a link; with create, makes
// the folders that are missing. -1 with reason on failure.
int OpenFolderInside(const std::string& root, const std::string& relFolder, bool create, std::string& reason);

// Copies the regular file fromName in folder fromDir over toName in folder
// toDir (made when missing). Refuses a source that is no regular file and a
// destination that exists as anything but a regular file. eachBlock runs
// between blocks (the window pumps there). False with reason on failure.
bool CopyFileReplacing(int fromDir, const std::string& fromName, int toDir, const std::string& toName,
                       const std::function<void()>& eachBlock, std::string& reason);

} // namespace kvl

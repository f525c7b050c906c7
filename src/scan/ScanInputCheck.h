#pragma once
// The checks Scan Now makes before a duplicate file, music or picture scan,
// in their order. Each failure is a message for the user; the run does not
// start.
#include "scan/ScanCriteria.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

// The caption of the boxes that report a failed check.
inline constexpr const char* kInputErrorCaption = "Kelvane - Error";

// The first check: no node of the drive tree (the root included) is ticked.
inline constexpr const char* kNoFolderTickedText =
    "You haven't selected any drives or directries.\rPlease specify the drives or directories for this scanning.";

// The page's own checks, made once some node is ticked: the first failed
// check's message, or empty text when the run may start. With the Basic
// page's "Custom file types", filterList receives the stored patterns of
// settingsFile; otherwise it is emptied.
std::string FileScanInputError(int32_t scanObject, const CriteriaPage& page, std::vector<std::string>& filterList,
                               const std::string& settingsFile);

} // namespace kvl

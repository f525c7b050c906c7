#pragma once
// File type categories by extension, the custom types of the settings file,
// and the criteria pages' filter of the files a scan collects.
#include "scan/ScanCriteria.h"
#include "scan/ScanEntry.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// Category codes: 0 documents, 1 pictures, 2 music, 3 video, 4 other system
// files, 5 custom types (the patterns of filterList, "*.doc" matching ".doc"),
// 11-16 the Photo page's boxes, 31-35 the Music page's boxes. The extension
// runs from the name's last "." and is compared in lower case; any other
// code, or a name without ".", gives false.
bool IsFileOfType(int code, std::string_view fileName, const std::vector<std::string>* filterList = nullptr);

// Clears list and fills it with the patterns of the "File Type" section of
// the settings file (when it exists), in the file's order; returns the count.
int LoadCustomFileTypes(std::vector<std::string>& list, const std::string& settingsFile);
int LoadCustomFileTypes(std::vector<std::string>& list); // the program's SettingsFile()

// The page's "Scan Filter" and "Don't Scan" sizes, applied to one file.
bool PassesFilter(const ScanEntry& entry, const CriteriaPage& page, const std::vector<std::string>& filterList);
// True when PassesFilter reads the file's size (otherwise it needs only the name).
bool FilterNeedsSize(const CriteriaPage& page);

} // namespace kvl

#pragma once
// DelBookmark.ini in the logs folder: one record per bookmark deleted with
// "Backup before delete the duplicate data" ticked, read back by the history.
#include <string>

namespace kvl {

// Appends Bookmark_Time/Type/Name/URL n (n = the stored count + 1) and then
// "Bookmark Count" = n. logsFolder defaults to LogsFolder().
bool RecordDeletedBookmark(int browser, const std::string& name, const std::string& address,
                           const std::string& logsFolder = {});

} // namespace kvl

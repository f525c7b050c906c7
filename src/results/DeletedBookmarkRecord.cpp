/*
 * Appends one deleted bookmark to DelBookmark.ini in the logs folder, numbering its four keys by a
 * running count kept under BASIC.
 */
#include "results/DeletedBookmarkRecord.h"

#include "common/DateTime.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "results/PathText.h"

namespace kvl {

bool RecordDeletedBookmark(int browser, const std::string& name, const std::string& address,
                           const std::string& logsFolder)
{
    // An explicit folder gets a trailing slash so the file name can be appended; an empty result
    // or a folder that cannot be made returns false before anything is written.
    std::string logs = logsFolder.empty() ? LogsFolder() : WithSlash(logsFolder);
    if (logs.empty() || !MakeFolders(logs))
        return false;
    const std::string path = logs + "DelBookmark.ini";
    IniDocument doc = IniDocument::Load(path);
    // A missing count reads as 0, so the first record gets suffix 1; with a stored count of 2 the
    // keys become Bookmark_Time3 and so on.
    const std::string n = std::to_string(doc.ReadInteger("BASIC", "Bookmark Count", 0) + 1);
    const char* section = "Bookmark Information";
    doc.WriteString(section, "Bookmark_Time" + n, FormatDateTime("yyyymmddhhnnss", DateTimeNow()));
    doc.WriteString(section, "Bookmark_Type" + n, std::to_string(browser));
    doc.WriteString(section, "Bookmark_Name" + n, name);
    doc.WriteString(section, "Bookmark_URL" + n, address);
    doc.WriteString("BASIC", "Bookmark Count", n);
    return doc.Save(path);
}

} // namespace kvl

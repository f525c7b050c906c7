#pragma once
// The three lists of the history window, built from the files other parts
// write, and the pruning of each: scan logs in the logs folder, the removal
// index FileRemoveLogs.ini with the FileRemove.ini of each removal folder,
// and the deleted bookmarks of DelBookmark.ini. A missing file lists
// nothing; counts are only as good as the keys present (a count of two
// billion costs nothing), and unreadable values read as their defaults.
#include "common/DateTime.h"
#include "platform/IniFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

// --- Scan History.

// One listed scan log. number counts every log inside the date range, before
// the object filter, so a filtered list may show gaps.
struct ScanLogEntry {
    int number = 0;
    std::string date; // "yyyy-mm-dd hh:nn:ss"
    int objectCode = 1;
    std::string objectText;
    std::string modeText;
    int groupCount = 1;
    int unitCount = 1;
    std::string sizeText;
    int64_t size = 0;
    std::string path;
};

// "Basic", "Outlook - Email", "Outlook - Contacts", "Music", "Picture",
// "Bookmark"; empty for another number.
std::string ScanObjectText(int objectCode);
// The Scan Mode column of an object and case (empty when none).
std::string ScanModeText(int objectCode, int caseCode);
// The object filter of the Scan Object box's item (0: "All", no filter).
int ScanObjectFilterOfItem(int item);

// The logs named yyyymmddhhnnss.log in logsFolder with begin <= name <= end
// (14-digit texts) and, unless objectFilter is 0, of that object. Listed in
// name order (oldest first); a special file or link of that name is passed over.
std::vector<ScanLogEntry> ListScanLogs(const std::string& logsFolder, const std::string& begin, const std::string& end,
                                       int objectFilter);
// The date pickers' range as the list compares it: begin's day at 00:00:01,
// end's at 23:59:59 (exchanged when begin is later).
void ScanLogRange(DateTime beginDay, DateTime endDay, std::string& begin, std::string& end);
// A listed row's log file, rebuilt from its Date text.
std::string ScanLogPathOfDate(const std::string& logsFolder, const std::string& date);
// Deletes the given logs; how many went.
int DeleteScanLogs(const std::vector<std::string>& paths);

// --- Remove History.

struct RemoveIndexEntry {
    std::string time;       // "yyyy-mm-dd hh:nn:ss"
    std::string objectText; // "Basic", "Music", "Picture", or "-"
    std::string folder;     // as stored, with its trailing "/"
};
// The entries of FileRemoveLogs.ini whose folder still exists, in order.
std::vector<RemoveIndexEntry> ListRemoveIndex(const std::string& logsFolder);
std::vector<RemoveIndexEntry> RemoveIndexEntries(const IniDocument& index);
// Removes, for each folder, the first entry with exactly that folder, and
// writes the rest back numbered from 1 (the folders stay). False when the
// index cannot be written.
bool DeleteRemoveEntries(const std::string& logsFolder, const std::vector<std::string>& folders);

struct RemovedFile {
    std::string from; // where it was
    std::string to;   // where it was moved
};
// The pairs of a FileRemove.ini (its folder's journal folded in first);
// pairs with an empty side are left out.
std::vector<RemovedFile> ListRemoveRecord(const std::string& recordPath);
std::vector<RemovedFile> RemoveRecordPairs(const IniDocument& record);
// The current size of a moved copy (0 when it is gone or no regular file).
int64_t MovedCopySize(const std::string& path);

// --- Bookmark Delete History.

struct DeletedBookmarkEntry {
    int number = 0;   // the record's number, its ID
    std::string time; // "yyyy-mm-dd hh:nn:ss"
    int browser = 1;
    std::string browserText;
    std::string name;
    std::string url;
};
// "IE", "Opera 9.x", "Opera 10.x", "Firefox 2.x", "Firefox 3.x", "Chrome", else "".
std::string BrowserText(int browser);
// Records whose day lies in [begin, end] (the pickers' date-times,
// exchanged when begin is later).
std::vector<DeletedBookmarkEntry> ListBookmarkHistory(const std::string& logsFolder, DateTime begin, DateTime end);
std::vector<DeletedBookmarkEntry> BookmarkHistoryEntries(const IniDocument& record, DateTime begin, DateTime end);
// Drops the records with these numbers and renumbers the rest from 1.
bool DeleteBookmarkEntries(const std::string& logsFolder, const std::vector<int>& numbers);

} // namespace kvl

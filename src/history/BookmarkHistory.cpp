// The Bookmark Delete History list: the records of DelBookmark.ini.
#include "history/HistoryLists.h"

#include "history/LogTime.h"
#include "history/NumberedKeys.h"
#include "platform/AppPaths.h"
#include "results/PathText.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace kvl {

namespace {

constexpr const char* kRecordName = "DelBookmark.ini";
constexpr const char* kSection = "Bookmark Information";

// Local midnight of a stamp's day; now when the day is no date.
DateTime DayOf(const std::string& stamp) { return ParseLogTime(PunctuateStamp(stamp.substr(0, 8) + "000000")); }

// The fields of each record present, by number.
struct Record {
    // A record's fields as stored; each stays empty when its key is absent.
    std::string time, type, name, url;
    // Set only when the type key exists, so that BrowserOf can default an absent type to 1.
    bool hasType = false;
};
std::map<int, Record> Records(const IniDocument& doc)
{
    // Each of the four key families is read with the stored count and merged by number into one
    // ordered map, so a number that has only a name still yields a record.
    const int count = doc.ReadInteger("BASIC", "Bookmark Count", 0);
    std::map<int, Record> records;
    for (auto& [n, v] : NumberedValues(doc, kSection, "Bookmark_Time", count))
        records[n].time = std::move(v);
    for (auto& [n, v] : NumberedValues(doc, kSection, "Bookmark_Type", count)) {
        records[n].type = std::move(v);
        records[n].hasType = true;
    }
    for (auto& [n, v] : NumberedValues(doc, kSection, "Bookmark_Name", count))
        records[n].name = std::move(v);
    for (auto& [n, v] : NumberedValues(doc, kSection, "Bookmark_URL", count))
        records[n].url = std::move(v);
    return records;
}

// A record without a type key counts as browser 1; a present one is parsed with 1 as the fallback.
int BrowserOf(const Record& r) { return r.hasType ? ParseIntegerOr(r.type, 1) : 1; }

std::string Logs(const std::string& logsFolder) { return logsFolder.empty() ? LogsFolder() : WithSlash(logsFolder); }

} // namespace

std::string BrowserText(int browser)
{
    static const char* const names[] = {"IE", "Opera 9.x", "Opera 10.x", "Firefox 2.x", "Firefox 3.x", "Chrome"};
    // Browsers are numbered from 1, so 6 maps to the last name and 0 or 7 to empty text.
    return browser >= 1 && browser <= 6 ? names[browser - 1] : "";
}

std::vector<DeletedBookmarkEntry> BookmarkHistoryEntries(const IniDocument& record, DateTime begin, DateTime end)
{
    if (begin > end)
        std::swap(begin, end);
    std::vector<DeletedBookmarkEntry> rows;
    for (const auto& [n, r] : Records(record)) {
        // Only 14-character stamps are listed. The range test compares the midnight of the stamp's
        // day, so a record at 15:30 on the end day still counts.
        if (r.time.size() != 14)
            continue;
        const DateTime day = DayOf(r.time);
        if (day < begin || day > end)
            continue;
        DeletedBookmarkEntry& row = rows.emplace_back();
        row.number = n;
        row.time = PunctuateStamp(r.time);
        row.browser = BrowserOf(r);
        row.browserText = BrowserText(row.browser);
        row.name = r.name;
        row.url = r.url;
    }
    return rows;
}

std::vector<DeletedBookmarkEntry> ListBookmarkHistory(const std::string& logsFolder, DateTime begin, DateTime end)
{
    return BookmarkHistoryEntries(IniDocument::Load(Logs(logsFolder) + kRecordName), begin, end);
}

bool DeleteBookmarkEntries(const std::string& logsFolder, const std::vector<int>& numbers)
{
    const std::string logs = Logs(logsFolder);
    // Fails without touching the record when no logs folder can be found or made.
    if (logs.empty() || !MakeFolders(logs))
        return false;
    const std::string path = logs + kRecordName;
    IniDocument doc = IniDocument::Load(path);
    // Duplicate numbers collapse in the set, and numbers that match no record are ignored.
    const std::unordered_set<int> dropped(numbers.begin(), numbers.end());
    std::vector<Record> kept;
    for (auto& [n, r] : Records(doc))
        if (!dropped.count(n))
            kept.push_back(std::move(r));
    // The section is erased and rewritten, so the kept records are renumbered from 1 in their old
    // order and the gaps vanish.
    doc.EraseSection(kSection);
    doc.WriteInteger("BASIC", "Bookmark Count", int(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) {
        const std::string k = std::to_string(i + 1);
        doc.WriteString(kSection, "Bookmark_Time" + k, kept[i].time);
        // The type is written back as the number BrowserOf gives, so a record with no type key is
        // stored as 1.
        doc.WriteString(kSection, "Bookmark_Type" + k, std::to_string(BrowserOf(kept[i])));
        doc.WriteString(kSection, "Bookmark_Name" + k, kept[i].name);
        doc.WriteString(kSection, "Bookmark_URL" + k, kept[i].url);
    }
    return doc.Save(path);
}

} // namespace kvl

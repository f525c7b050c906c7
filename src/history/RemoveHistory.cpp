// The Remove History list: the removal index and the record of one removal.
#include "history/HistoryLists.h"

#include "history/LogTime.h"
#include "history/NumberedKeys.h"
#include "platform/AppPaths.h"
#include "platform/RemovalLock.h"
#include "results/PathText.h"
#include "results/RemovalFolder.h"

#include <chrono>
#include <sys/stat.h>

namespace kvl {

namespace {

// The removal index, kept in the logs folder.
constexpr const char* kIndexName = "FileRemoveLogs.ini";
constexpr const char* kPaths = "Path Information";

// "yyyymmddhhnnss,<object>,<folder>": the parts at their fixed places.
RemoveIndexEntry EntryOf(const std::string& stored)
{
    const std::string value = UnescapeIniValue(stored);
    RemoveIndexEntry entry;
    entry.time = PunctuateStamp(value.substr(0, 14));
    const char object = value.size() > 15 ? value[15] : ' ';
    // Only the file tools record removals; anything else, a digit or not, shows "-".
    entry.objectText = object == '1' ? "Basic" : object == '3' ? "Music" : object == '4' ? "Picture" : "-";
    // The folder runs to the end of the value, so commas inside it stay. A value of 17 characters
    // or fewer gives an empty folder, and RemoveIndexEntries drops it.
    entry.folder = value.size() > 17 ? value.substr(17) : std::string();
    return entry;
}

bool IsFolder(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty argument means the default logs folder; otherwise a trailing slash is ensured so that
// file names can be appended.
std::string Logs(const std::string& logsFolder) { return logsFolder.empty() ? LogsFolder() : WithSlash(logsFolder); }

} // namespace

std::vector<RemoveIndexEntry> RemoveIndexEntries(const IniDocument& index)
{
    std::vector<RemoveIndexEntry> rows;
    const int count = index.ReadInteger("BASIC", "Path Count", 0);
    for (const auto& [n, stored] : NumberedValues(index, kPaths, "Path", count)) {
        RemoveIndexEntry entry = EntryOf(stored);
        if (!entry.folder.empty())
            rows.push_back(std::move(entry));
    }
    return rows;
}

std::vector<RemoveIndexEntry> ListRemoveIndex(const std::string& logsFolder)
{
    std::vector<RemoveIndexEntry> rows = RemoveIndexEntries(IniDocument::Load(Logs(logsFolder) + kIndexName));
    // Entries whose folder is gone or is not a directory are hidden from the list but remain in
    // the index.
    std::erase_if(rows, [](const RemoveIndexEntry& e) { return !IsFolder(e.folder); });
    return rows;
}

bool DeleteRemoveEntries(const std::string& logsFolder, const std::vector<std::string>& folders)
{
    const std::string logs = Logs(logsFolder);
    if (logs.empty() || !MakeFolders(logs))
        return false;
    // The same lock as a removal that records its folder meanwhile.
    RemovalLock lock(logs + "FileRemoveLogs.lock");
    // Waits on the lock with a ten-second limit before reading, so the read, edit and save happen
    // as one step against concurrent removals.
    lock.Lock(std::chrono::seconds(10));
    IniDocument index = IniDocument::Load(logs + kIndexName);
    std::vector<std::string> kept;
    // Values are kept as stored (still escaped); each comparison parses them again with EntryOf.
    for (auto& [n, stored] : NumberedValues(index, kPaths, "Path", index.ReadInteger("BASIC", "Path Count", 0)))
        kept.push_back(std::move(stored));
    // Each requested folder removes only the first matching entry, so listing a folder twice
    // removes two entries.
    for (const std::string& folder : folders)
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (EntryOf(*it).folder == folder) {
                kept.erase(it);
                break;
            }
    // The section is rewritten and renumbered from 1 without gaps. For example, deleting the
    // folder of Path2 out of three gives Path1 and Path2 and a Path Count of 2.
    index.EraseSection(kPaths);
    index.WriteInteger("BASIC", "Path Count", int(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        index.WriteString(kPaths, "Path" + std::to_string(i + 1), kept[i]);
    return index.Save(logs + kIndexName);
}

// Joins From_n with To_n by number; pairs missing either side, or with an empty side, are skipped.
std::vector<RemovedFile> RemoveRecordPairs(const IniDocument& record)
{
    const int count = record.ReadInteger("BASIC", "File Count", 0);
    const char* section = "File Information";
    const auto from = NumberedValues(record, section, "From_", count);
    const auto to = NumberedValues(record, section, "To_", count);
    std::vector<RemovedFile> rows;
    // Both lists are ordered by number: walk them side by side.
    size_t t = 0;
    for (const auto& [n, source] : from) {
        while (t < to.size() && to[t].first < n)
            ++t;
        // Once the To_ list runs out, no later From_ entry can match.
        if (t == to.size())
            break;
        if (to[t].first != n || source.empty() || to[t].second.empty())
            continue;
        rows.push_back({UnescapeIniValue(source), UnescapeIniValue(to[t].second)});
    }
    return rows;
}

std::vector<RemovedFile> ListRemoveRecord(const std::string& recordPath)
{
    // A removal cut short left its last moves in a journal beside the record.
    const std::string folder = FolderOf(recordPath);
    // A bare file name has no folder, so the current directory is used. The journal is folded
    // first so that the record loaded next includes those moves.
    FoldRemovalJournal(folder.empty() ? "./" : folder);
    return RemoveRecordPairs(IniDocument::Load(recordPath));
}

int64_t MovedCopySize(const std::string& path)
{
    struct stat st { };
    // lstat, so a symbolic link, a missing path or anything that is not a regular file counts as
    // size 0.
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
}

} // namespace kvl

#include "results/ScanLog.h"

#include "common/AtomicFile.h"
#include "common/JobThread.h"
#include "platform/AppPaths.h"
#include "results/ResultGroups.h"
#include "results/ResultList.h"

#include <cstdio>
#include <memory>
#include <type_traits>

namespace kvl {

namespace {

// Keys of a log are all new and unique, so the lines are written straight
// out; building an IniDocument key by key would search every key again and
// cost O(rows²) on a large result. Values are kept on one line, as the INI
// store keeps them.
class LogLines {
public:
    explicit LogLines(size_t rows) { text_.reserve(64 + rows * 160); }
    void Raw(const char* line)
    {
        text_ += line;
        text_ += "\r\n";
    }
    void Put(const std::string& key, const std::string& value)
    {
        text_ += key;
        text_ += '=';
        for (char c : value)
            text_ += (c == '\r' || c == '\n') ? ' ' : c;
        text_ += "\r\n";
    }
    void Put(const std::string& key, int64_t value) { Put(key, std::to_string(value)); }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// Shortest general form, up to 15 significant digits: 100.0 is "100".
std::string RealText(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

} // namespace

int ScanLogObjectCode(int scanObject, int scanCase)
{
    if (scanObject == soOutlook && scanCase >= 7 && scanCase <= 9)
        return 201;
    return scanObject;
}

int ScanLogCaseCode(int scanCase)
{
    switch (scanCase) {
    case 1: case 5: case 7: case 12: return 1;
    case 3: case 8: return 2;
    case 2: case 6: case 9: case 13: return 3;
    case 4: return 4;
    default: return 0;
    }
}

// What a log shows of the rows, taken at once on the caller's thread so
// that the text can be made later, on another thread, whatever happens to
// the rows and groups meanwhile: numbers, and the bytes of the names and of
// each folder used once (in one buffer).
struct LogSnapshot {
    struct Text {
        uint32_t at = 0;
        uint32_t length = 0;
    };
    struct Row {
        bool header = false;
        int32_t groupId = 0;
        int32_t count = 0;
        Text folder; // header: the group's; member: its own
        Text name;   // header: the group's name; member: its own (not in same-name groups)
        int64_t size = 0;
        DateTime created = 0;
        DateTime modified = 0;
        double similarity = 100.0;
    };
    int scanObject = 0;
    int scanCase = 0;
    int64_t memberCount = 0;
    int64_t groupCount = 0;
    std::vector<Row> rows;
    std::string texts;
    std::string Of(Text t) const { return std::string(texts, t.at, t.length); }
};

namespace {

LogSnapshot::Text Keep(std::string& texts, const std::string& text)
{
    const LogSnapshot::Text t{uint32_t(texts.size()), uint32_t(text.size())};
    texts += text;
    return t;
}

LogSnapshot TakeLogSnapshot(const SessionState& state, int64_t memberCount, int64_t groupCount)
{
    LogSnapshot snap;
    snap.scanObject = state.ScanObject;
    snap.scanCase = state.ScanCase;
    snap.memberCount = memberCount;
    snap.groupCount = groupCount;
    snap.rows.reserve(state.ResultRows.size());
    const FolderTable& table = state.Candidates.folders;
    std::vector<LogSnapshot::Text> folders(table.Size());
    std::vector<bool> kept(table.Size(), false);
    auto folder = [&](FolderId id) {
        if (id >= table.Size())
            return LogSnapshot::Text{};
        if (!kept[id]) {
            folders[id] = Keep(snap.texts, table.Path(id));
            kept[id] = true;
        }
        return folders[id];
    };
    VisitFileGroups(state.Candidates, state.ScanCase, [&](const auto& groups) {
        for (const ResultRow& row : state.ResultRows) {
            LogSnapshot::Row& r = snap.rows.emplace_back();
            r.header = row.RowKind == rkHeader;
            r.groupId = row.GroupId;
            if (row.Group >= groups.size())
                continue;
            const auto& g = groups[row.Group];
            r.count = g.Count();
            using Group = std::decay_t<decltype(g)>;
            if (r.header) {
                r.name = Keep(snap.texts, g.name);
                if constexpr (!std::is_same_v<Group, TSearchStat>)
                    r.folder = folder(g.folder);
                continue;
            }
            if (row.Member >= g.members.size())
                continue;
            const auto& m = g.members[row.Member];
            r.folder = folder(m.folder);
            r.size = m.size;
            r.created = m.created;
            r.modified = m.modified;
            if constexpr (!std::is_same_v<Group, TSearchStat>)
                r.name = Keep(snap.texts, m.name);
            if constexpr (std::is_same_v<Group, TSearchSimilar>)
                r.similarity = m.similarity;
        }
    });
    return snap;
}

std::string LogText(const LogSnapshot& snap)
{
    LogLines out(snap.rows.size());
    out.Raw("[BASIC]");
    out.Put("Scan Object", ScanLogObjectCode(snap.scanObject, snap.scanCase));
    out.Put("Scan Case", ScanLogCaseCode(snap.scanCase));
    out.Put("Group Count", snap.groupCount);
    out.Put("Unit Count", snap.memberCount);
    out.Raw("[DETAILS]");

    // Only file rows exist so far; rows of other kinds write nothing.
    const bool sameName = snap.scanCase == 1;
    const bool similar = snap.scanCase == 4;
    const bool files = (snap.scanCase >= 1 && snap.scanCase <= 4) &&
                       (snap.scanObject == soBasic || snap.scanObject == soMusic || snap.scanObject == soPicture);
    if (!files)
        return out.Take();
    long long g = -1, j = 0;
    std::string groupName; // the group's name, which its members' lines repeat
    for (const LogSnapshot::Row& r : snap.rows) {
        if (r.header) {
            ++g;
            j = 0;
        }
        const std::string group = "Group" + std::to_string(g);
        if (g < 0)
            continue;
        if (r.header) {
            groupName = snap.Of(r.name);
            // The header's title: the shared name, or the first file's full path.
            out.Put(group + "Name", sameName ? groupName : snap.Of(r.folder) + groupName);
            out.Put(group + "Num", r.count);
            out.Put(group + "GroupID", r.groupId);
            continue;
        }
        const std::string item = group + "_File" + std::to_string(j);
        if (similar) {
            out.Put(item + "_Similarity", RealText(r.similarity));
            out.Put(item + "_FileSize", r.size);
            out.Put(item + "_ModifyTime", DateTimeText(r.modified));
            out.Put(item + "_FilePath", snap.Of(r.folder) + snap.Of(r.name));
        } else {
            out.Put(item + "_FileName", groupName);
            out.Put(item + "_FileSize", r.size);
            out.Put(item + "_CreateTime", DateTimeText(r.created));
            out.Put(item + "_ModifyTime", DateTimeText(r.modified));
            // Same name: the folder alone; otherwise the full path.
            out.Put(item + "_FilePath", sameName ? snap.Of(r.folder) : snap.Of(r.folder) + snap.Of(r.name));
        }
        ++j;
    }
    return out.Take();
}

} // namespace

std::string ScanLogText(const SessionState& state, int64_t memberCount, int64_t groupCount)
{
    return LogText(TakeLogSnapshot(state, memberCount, groupCount));
}

namespace {

// Logs written one after another on a thread of their own, so that a large
// result does not hold up the window.
JobThread& LogWriter()
{
    static JobThread writer;
    return writer;
}

// The path of a new log, its folder made; empty when it cannot be.
std::string NewLogPath()
{
    const std::string folder = LogsFolder();
    if (folder.empty() || !MakeFolders(folder))
        return {};
    return folder + FormatDateTime("yyyymmddhhnnss", DateTimeNow()) + ".log";
}

} // namespace

std::string WriteScanLog(const SessionState& state, int64_t memberCount, int64_t groupCount)
{
    const std::string path = NewLogPath();
    return !path.empty() && AtomicWriteFile(path, ScanLogText(state, memberCount, groupCount)) ? path : std::string();
}

std::string QueueScanLog(const SessionState& state, int64_t memberCount, int64_t groupCount)
{
    const std::string path = NewLogPath();
    if (path.empty())
        return {};
    auto snap = std::make_shared<const LogSnapshot>(TakeLogSnapshot(state, memberCount, groupCount));
    LogWriter().Queue([path, snap] { AtomicWriteFile(path, LogText(*snap)); });
    return path;
}

void WaitForScanLogs() { LogWriter().Wait(); }

} // namespace kvl

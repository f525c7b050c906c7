// The file scan's keys in a scan log: one block per group and per member,
// in the order of the result rows.
#include "scan/FileResults.h"

#include "scan/FileGroups.h"

#include <cstdio>
#include <memory>
#include <type_traits>

namespace kvl {

namespace {

// Shortest general form, up to 15 significant digits: 100.0 is "100".
std::string RealText(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// What a log shows of the rows, taken at once on the caller's thread so
// that the keys can be written later, on another thread: numbers, and the
// bytes of the names and of each folder used once (in one buffer).
struct FileLogSnapshot {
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
    int scanCase = 0;
    std::vector<Row> rows;
    std::string texts;
    std::string Of(Text t) const { return std::string(texts, t.at, t.length); }
};

FileLogSnapshot::Text Keep(std::string& texts, const std::string& text)
{
    const FileLogSnapshot::Text t{uint32_t(texts.size()), uint32_t(text.size())};
    texts += text;
    return t;
}

FileLogSnapshot TakeSnapshot(const CandidateList& candidates, int scanCase, const ResultRowList& rows)
{
    FileLogSnapshot snap;
    snap.scanCase = scanCase;
    snap.rows.reserve(rows.size());
    const FolderTable& table = candidates.folders;
    std::vector<FileLogSnapshot::Text> folders(table.Size());
    std::vector<bool> kept(table.Size(), false);
    auto folder = [&](FolderId id) {
        if (id >= table.Size())
            return FileLogSnapshot::Text{};
        if (!kept[id]) {
            folders[id] = Keep(snap.texts, table.Path(id));
            kept[id] = true;
        }
        return folders[id];
    };
    VisitFileGroups(candidates, scanCase, [&](const auto& groups) {
        for (const ResultRow& row : rows) {
            FileLogSnapshot::Row& r = snap.rows.emplace_back();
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

void WriteKeys(const FileLogSnapshot& snap, ILogKeys& out)
{
    const bool sameName = snap.scanCase == 1;
    const bool similar = snap.scanCase == 4;
    long long g = -1, j = 0;
    std::string groupName; // the group's name, which its members' lines repeat
    for (const FileLogSnapshot::Row& r : snap.rows) {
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
            out.Put(group + "Num", int64_t(r.count));
            out.Put(group + "GroupID", int64_t(r.groupId));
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
}

} // namespace

LogDetailsWriter FileResults::LogDetails(const ResultRowList& rows) const
{
    if (scanCase_ < 1 || scanCase_ > 4)
        return {};
    auto snap = std::make_shared<const FileLogSnapshot>(TakeSnapshot(candidates_, scanCase_, rows));
    return [snap](ILogKeys& out) { WriteKeys(*snap, out); };
}

} // namespace kvl

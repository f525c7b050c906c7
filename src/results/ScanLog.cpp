#include "results/ScanLog.h"

#include "common/AtomicFile.h"
#include "platform/AppPaths.h"
#include "results/ResultList.h"

#include <cstdio>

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

std::string ScanLogText(const SessionState& state, int64_t memberCount, int64_t groupCount)
{
    LogLines out(state.ResultRows.size());
    out.Raw("[BASIC]");
    out.Put("Scan Object", ScanLogObjectCode(state.ScanObject, state.ScanCase));
    out.Put("Scan Case", ScanLogCaseCode(state.ScanCase));
    out.Put("Group Count", groupCount);
    out.Put("Unit Count", memberCount);
    out.Raw("[DETAILS]");

    // Only file rows exist so far; rows of other kinds write nothing.
    const bool similar = state.ScanCase == 4;
    const bool files = (state.ScanCase >= 1 && state.ScanCase <= 4) &&
                       (state.ScanObject == soBasic || state.ScanObject == soMusic || state.ScanObject == soPicture);
    if (!files)
        return out.Take();
    long long g = -1, j = 0;
    for (size_t i = 0; i < state.ResultRows.size(); ++i) {
        const bool header = state.ResultRows[i].RowKind == rkHeader;
        if (header) {
            ++g;
            j = 0;
        }
        const std::string group = "Group" + std::to_string(g);
        if (g < 0)
            continue;
        auto putHeader = [&](const auto& r) {
            out.Put(group + "Name", r.Name);
            out.Put(group + "Num", r.Count);
            out.Put(group + "GroupID", r.GroupId);
        };
        const std::string item = group + "_File" + std::to_string(j);
        if (similar) {
            TSearchSimilarResult r = SimilarResultRecord(state, i);
            if (header) {
                putHeader(r);
                continue;
            }
            out.Put(item + "_Similarity", RealText(r.Similarity));
            out.Put(item + "_FileSize", r.Size);
            out.Put(item + "_ModifyTime", DateTimeText(r.Modified));
            out.Put(item + "_FilePath", r.FullPath);
        } else {
            TSearchResult r = FileResultRecord(state, i);
            if (header) {
                putHeader(r);
                continue;
            }
            out.Put(item + "_FileName", r.Name);
            out.Put(item + "_FileSize", r.Size);
            out.Put(item + "_CreateTime", DateTimeText(r.Created));
            out.Put(item + "_ModifyTime", DateTimeText(r.Modified));
            out.Put(item + "_FilePath", r.Path);
        }
        ++j;
    }
    return out.Take();
}

std::string WriteScanLog(const SessionState& state, int64_t memberCount, int64_t groupCount)
{
    const std::string folder = LogsFolder();
    if (folder.empty() || !MakeFolders(folder))
        return {};
    const std::string path = folder + FormatDateTime("yyyymmddhhnnss", DateTimeNow()) + ".log";
    return AtomicWriteFile(path, ScanLogText(state, memberCount, groupCount)) ? path : std::string();
}

} // namespace kvl

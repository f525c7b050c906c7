#include "results/ScanLog.h"

#include "common/AtomicFile.h"
#include "common/JobThread.h"
#include "core/TextHelpers.h"
#include "platform/AppPaths.h"

#include <memory>

namespace kvl {

namespace {

// Keys of a log are all new and unique, so the lines are written straight
// out; building an IniDocument key by key would search every key again and
// cost O(rows²) on a large result. Values are kept on one line, as the INI
// store keeps them.
class LogLines : public ILogKeys {
public:
    explicit LogLines(size_t rows) { text_.reserve(64 + rows * 160); }
    void Raw(const char* line)
    {
        text_ += line;
        text_ += "\r\n";
    }
    using ILogKeys::Put;
    void Put(const std::string& key, const std::string& value) override
    {
        text_ += key;
        text_ += '=';
        for (char c : value)
            text_ += (c == '\r' || c == '\n') ? ' ' : c;
        text_ += "\r\n";
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// What a log shows: its codes and counts, and the tool's keys of the rows,
// copied on the caller's thread so the text can be made later, on another
// thread, whatever happens to the rows and groups meanwhile.
struct LogSnapshot {
    int objectCode = 0;
    int caseCode = 0;
    int64_t memberCount = 0;
    int64_t groupCount = 0;
    LogDetailsWriter details;
};

LogSnapshot TakeLogSnapshot(const SessionState& state, int64_t memberCount, int64_t groupCount)
{
    LogSnapshot snap;
    snap.memberCount = memberCount;
    snap.groupCount = groupCount;
    if (state.Results) {
        snap.objectCode = state.Results->LogObjectCode();
        snap.caseCode = state.Results->LogCaseCode();
        snap.details = state.Results->LogDetails(state.ResultRows);
    } else {
        snap.objectCode = state.ScanObject;
    }
    return snap;
}

std::string LogText(const LogSnapshot& snap, size_t rows)
{
    LogLines out(rows);
    out.Raw("[BASIC]");
    out.Put("Scan Object", snap.objectCode);
    out.Put("Scan Case", snap.caseCode);
    out.Put("Group Count", snap.groupCount);
    out.Put("Unit Count", snap.memberCount);
    out.Raw("[DETAILS]");
    if (snap.details)
        snap.details(out);
    return out.Take();
}

} // namespace

std::string ScanLogText(const SessionState& state, int64_t memberCount, int64_t groupCount)
{
    return LogText(TakeLogSnapshot(state, memberCount, groupCount), state.ResultRows.size());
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
    const size_t rows = state.ResultRows.size();
    LogWriter().Queue([path, snap, rows] { AtomicWriteFile(path, LogText(*snap, rows)); });
    return path;
}

void WaitForScanLogs() { LogWriter().Wait(); }

} // namespace kvl

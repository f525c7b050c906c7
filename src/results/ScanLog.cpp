#include "results/ScanLog.h"

#include "common/AtomicFile.h"
#include "platform/AppPaths.h"
#include "results/ResultList.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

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
    return ScanLogText(state.Candidates, state.ScanObject, state.ScanCase, state.ResultRows, memberCount, groupCount);
}

std::string ScanLogText(const CandidateList& candidates, int scanObject, int scanCase, const ResultRowList& rows,
                        int64_t memberCount, int64_t groupCount)
{
    LogLines out(rows.size());
    out.Raw("[BASIC]");
    out.Put("Scan Object", ScanLogObjectCode(scanObject, scanCase));
    out.Put("Scan Case", ScanLogCaseCode(scanCase));
    out.Put("Group Count", groupCount);
    out.Put("Unit Count", memberCount);
    out.Raw("[DETAILS]");

    // Only file rows exist so far; rows of other kinds write nothing.
    const bool similar = scanCase == 4;
    const bool files = (scanCase >= 1 && scanCase <= 4) &&
                       (scanObject == soBasic || scanObject == soMusic || scanObject == soPicture);
    if (!files)
        return out.Take();
    long long g = -1, j = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool header = rows[i].RowKind == rkHeader;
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
            TSearchSimilarResult r = SimilarResultRecord(candidates, scanCase, rows, i);
            if (header) {
                putHeader(r);
                continue;
            }
            out.Put(item + "_Similarity", RealText(r.Similarity));
            out.Put(item + "_FileSize", r.Size);
            out.Put(item + "_ModifyTime", DateTimeText(r.Modified));
            out.Put(item + "_FilePath", r.FullPath);
        } else {
            TSearchResult r = FileResultRecord(candidates, scanCase, rows, i);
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

namespace {

// Logs written one after another on a thread of their own, so that a large
// result does not hold up the window. A job reads the candidate groups it
// was given; whoever changes them waits for the jobs first.
class LogWriter {
public:
    static LogWriter& Instance()
    {
        static LogWriter writer;
        return writer;
    }
    ~LogWriter()
    {
        Wait();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    void Queue(std::function<void()> job)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
        jobs_.push_back(std::move(job));
        wake_.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            job();
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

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
    LogWriter::Instance().Queue([path, &candidates = state.Candidates, object = state.ScanObject,
                                 scanCase = state.ScanCase, rows = state.ResultRows, memberCount, groupCount] {
        AtomicWriteFile(path, ScanLogText(candidates, object, scanCase, rows, memberCount, groupCount));
    });
    return path;
}

void WaitForScanLogs() { LogWriter::Instance().Wait(); }

} // namespace kvl

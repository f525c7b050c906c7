// Reopening a scan log of a million files against writing it: the log the
// Auto Log writer writes after a result is built, and the History window's
// Read of it (the file read, parsed once, the result source and rows built).
#include "common/AtomicFile.h"
#include "history/ScanReopen.h"
#include "platform/AppPaths.h"
#include "results/ResultList.h"
#include "results/ScanLog.h"
#include "scan/FileResults.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <random>

using namespace kvl;

namespace {

// 500 000 same-content pairs (1 000 000 files) in 10 000 folders.
SessionState MillionFiles()
{
    SessionState s;
    s.ScanObject = soBasic;
    s.ScanCase = 2;
    std::mt19937_64 random(7);
    std::vector<FolderId> folders;
    for (int i = 0; i < 10000; ++i)
        folders.push_back(FileCandidates(s).folders.Intern("/home/user/data/set" + std::to_string(i % 97) + "/folder" +
                                                           std::to_string(i) + "/"));
    FileCandidates(s).sameContent.resize(500000);
    for (auto& g : FileCandidates(s).sameContent) {
        const int64_t size = int64_t(random() % 100000000);
        for (int m = 0; m < 2; ++m) {
            TScanResultBye member;
            member.name = "file" + std::to_string(random() % 1000000) + ".jpg";
            member.folder = folders[random() % folders.size()];
            member.size = size;
            member.modified = DateTime(1300000000 + random() % 400000000) * 1000000000;
            member.created = member.modified - 1000;
            g.members.push_back(std::move(member));
        }
        g.name = g.members[0].name;
        g.folder = g.members[0].folder;
    }
    BuildResultRows(s, false);
    return s;
}

std::string LogsFolderForBench()
{
    static std::string folder;
    if (folder.empty()) {
        char name[] = "/tmp/kvl-history-bench-XXXXXX";
        folder = std::string(::mkdtemp(name)) + "/";
        AppPaths paths = Paths();
        paths.LogsFolder = folder;
        SetPaths(paths);
    }
    return folder;
}

SessionState& Result()
{
    static SessionState s = MillionFiles();
    return s;
}

// What the writer does once the rows are built: the log's text, written whole.
void BM_WriteMillionFileLog(benchmark::State& bench)
{
    LogsFolderForBench();
    SessionState& s = Result();
    const ResultSummary counts = FillResultRows(s);
    std::string path;
    for (auto _ : bench)
        path = WriteScanLog(s, counts.members, counts.groups);
    bench.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteMillionFileLog)->Unit(benchmark::kMillisecond)->Iterations(3);

// Read on that log: into a session's result source and rows.
void BM_ReopenMillionFileLog(benchmark::State& bench)
{
    const std::string folder = LogsFolderForBench();
    SessionState& s = Result();
    const ResultSummary counts = FillResultRows(s);
    const std::string path = WriteScanLog(s, counts.members, counts.groups);
    for (auto _ : bench) {
        ReopenedScan scan;
        std::string error;
        if (!ReopenScanLog(path, scan, error))
            bench.SkipWithError(error.c_str());
        SessionState back;
        ApplyReopenedScan(back, scan);
        benchmark::DoNotOptimize(back.ResultRows.data());
        bench.counters["rows"] = double(back.ResultRows.size());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReopenMillionFileLog)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

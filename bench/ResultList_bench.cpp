// Building and re-sorting a result list of about a million rows.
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

// Same-content groups of `perGroup` files spread over 10 000 folders, with
// random names, sizes and times.
SessionState MakeResult(int groups, int perGroup)
{
    SessionState s;
    s.ScanObject = soBasic;
    s.ScanCase = 2;
    std::mt19937_64 random(1);
    std::vector<FolderId> folders;
    for (int i = 0; i < 10000; ++i)
        folders.push_back(FileCandidates(s).folders.Intern("/home/user/data/set" + std::to_string(i % 97) + "/folder" +
                                                           std::to_string(i) + "/"));
    FileCandidates(s).sameContent.resize(size_t(groups));
    for (auto& g : FileCandidates(s).sameContent) {
        const int64_t size = int64_t(random() % 100000000);
        for (int m = 0; m < perGroup; ++m) {
            TScanResultBye member;
            member.name = "file" + std::to_string(random() % 1000000) + ".jpg";
            member.folder = folders[random() % folders.size()];
            member.size = size;
            member.modified = DateTime(random() % 2000000000) * 1000000000;
            member.created = member.modified - 1000;
            g.members.push_back(std::move(member));
        }
        g.name = g.members[0].name;
        g.folder = g.members[0].folder;
    }
    return s;
}

// Builds (start-page sort: newest first) and then sorts by folder, by the
// path column's click.
void BM_BuildAndSortMillionRows(benchmark::State& bench)
{
    const int perGroup = int(bench.range(0));
    const int groups = 1000000 / (perGroup + 1);
    for (auto _ : bench) {
        bench.PauseTiming();
        SessionState s = MakeResult(groups, perGroup);
        bench.ResumeTiming();
        BuildResultRows(s, false);
        SetSortColumn(s, 0);
        benchmark::DoNotOptimize(s.ResultRows.data());
        bench.counters["rows"] = double(s.ResultRows.size());
    }
}
BENCHMARK(BM_BuildAndSortMillionRows)->Arg(2)->Arg(4)->Arg(99999)->Unit(benchmark::kMillisecond);

} // namespace

// What a re-sort with Auto Log on costs the window: the rows built and sorted
// again and the log's snapshot taken (its text is made on the log thread).
void BM_BuildAndSortMillionRowsWithLog(benchmark::State& bench)
{
    const int perGroup = int(bench.range(0));
    const int groups = 1000000 / (perGroup + 1);
    // Logs into a folder of their own.
    char folder[] = "/tmp/kvl-bench-logs-XXXXXX";
    if (!::mkdtemp(folder))
        return;
    AppPaths paths = Paths();
    paths.LogsFolder = std::string(folder) + "/";
    SetPaths(paths);
    for (auto _ : bench) {
        bench.PauseTiming();
        SessionState s = MakeResult(groups, perGroup);
        bench.ResumeTiming();
        BuildResultRows(s, true);
        bench.PauseTiming();
        WaitForScanLogs();
        bench.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildAndSortMillionRowsWithLog)->Arg(4)->Unit(benchmark::kMillisecond);

// The junk type search: the mask test alone (45 built-in masks per name),
// and a whole search of a generated tree of 20,000 files in 100 folders.
#include "core/RunControl.h"
#include "scan/DriveTree.h"
#include "tools/junk/JunkScan.h"
#include "tools/junk/JunkTypes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace kvl;

// Both benchmarks take their masks from here, so the mask test and the whole search use the same
// default junk types in the same order.
std::vector<std::string> DefaultMasks()
{
    std::vector<std::string> masks;
    for (const JunkType& type : DefaultJunkTypes())
        masks.push_back(type.mask);
    return masks;
}

std::string NameOf(int i)
{
    static const char* const endings[] = {".txt", ".jpg", ".tmp", ".cpp", ".bak", ".log", ".pdf", "._dd", ".db", ""};
    // Every 17th index gets the stem "thumbs" instead of "file" and its number, and the ending
    // follows the last digit, the tenth ending being none: 34 gives "thumbs.bak", 9 gives "file9".
    return (i % 17 == 0 ? "thumbs" : "file" + std::to_string(i)) + endings[i % 10];
}

void BM_JunkMasks(benchmark::State& state)
{
    const JunkMasks masks(DefaultMasks());
    std::vector<std::string> names;
    // The 1 000 names are built before the timed loop, so only FirstMatch is measured.
    for (int i = 0; i < 1000; ++i)
        names.push_back(NameOf(i));
    for (auto _ : state)
        for (const std::string& name : names)
            benchmark::DoNotOptimize(masks.FirstMatch(name));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}
BENCHMARK(BM_JunkMasks);

void BM_JunkTypeSearch(benchmark::State& state)
{
    char templ[] = "/tmp/kvlbench-junk-XXXXXX";
    if (!::mkdtemp(templ)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string root = std::string(templ) + "/";
    constexpr int kFolders = 100, kFiles = 200;
    for (int f = 0; f < kFolders; ++f) {
        // Folder f lands under d(f % 10), ten to each d folder (23 gives d3/e23/), and files are
        // named from f * kFiles + i, so the 20 000 names use indices 0 to 19 999 once each.
        const std::string folder = root + "d" + std::to_string(f % 10) + "/e" + std::to_string(f) + "/";
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(folder + NameOf(f * kFiles + i)) << 'x';
    }
    int64_t found = 0;
    for (auto _ : state) {
        // Session, tree and run control are made afresh in each iteration, so each search starts
        // with no results.
        SessionState session;
        session.ScanObject = soJunk;
        session.ScanCase = 10;
        session.FilterList = DefaultMasks();
        session.RunState = rsRunning;
        DriveTree tree;
        tree.SetVolumeSource([] { return std::vector<Volume>{}; });
        tree.AddFolderNode(root);
        RunControl run(session);
        ScanJunk(session, run, {}, JunkEnvironment{}, tree);
        // Only the last iteration's count survives, reported after the loop.
        found = int64_t(JunkResultsOf(session)->Count());
    }
    state.counters["found"] = double(found);
    state.SetItemsProcessed(int64_t(state.iterations()) * kFolders * kFiles);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_JunkTypeSearch)->Unit(benchmark::kMillisecond);

} // namespace

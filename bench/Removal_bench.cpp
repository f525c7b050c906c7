// Removing many ticked files: moving them into a removal folder (with the
// FileRemove.ini record, as the Delete button does) against deleting them,
// and trashing files of one name against files of distinct names.
#include "results/Removal.h"
#include "results/Trash.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kvl;

namespace {

// A fresh folder under the temporary folder, gone with the object.
class Scratch {
public:
    Scratch()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "kvl-bench-removal-XXXXXX").string();
        if (::mkdtemp(templ.data()))
            path_ = templ + "/";
    }
    ~Scratch()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// count files of a few bytes, 1 000 to a folder; all named `sameName` (each
// in a folder of its own) when it is given.
std::vector<std::string> MakeFiles(const std::string& root, int count, const std::string& sameName = {})
{
    std::vector<std::string> paths;
    paths.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string folder = root + "src/" + std::to_string(sameName.empty() ? i / 1000 : i) + "/";
        if (sameName.empty() ? i % 1000 == 0 : true)
            std::filesystem::create_directories(folder);
        std::string path = folder + (sameName.empty() ? "file" + std::to_string(i) + ".txt" : sameName);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            (void)!::write(fd, "copy\n", 5);
            ::close(fd);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// Each file through RemoveTickedFile, as the removal loop calls it; moving
// keeps FileRemove.ini open across the run, as the Delete button does.
void Remove(benchmark::State& bench, DeletionOption option)
{
    const int count = int(bench.range(0));
    const bool moving = option == DeletionOption::RemoveToFolder;
    for (auto _ : bench) {
        bench.PauseTiming();
        Scratch scratch;
        std::vector<std::string> paths = MakeFiles(scratch.Path(), count);
        const std::string folder = scratch.Path() + "removed/";
        std::filesystem::create_directories(folder);
        bench.ResumeTiming();

        RemovalRecord record;
        if (moving)
            record.Open(folder, DateTimeNow());
        std::unordered_map<std::string, long> nextNumber;
        int done = 0;
        for (const std::string& path : paths) {
            std::string status = RemoveTickedFile(path, option, folder, moving ? &record : nullptr, &nextNumber);
            done += status == "succeeded" || status == "Succeeded";
        }
        if (moving)
            record.Close();

        bench.PauseTiming();
        if (done != count || (moving && record.Count() != count))
            bench.SkipWithError("not every file was removed and recorded");
        bench.ResumeTiming();
    }
    bench.counters["files"] = count;
}

void BM_MoveToRemovalFolder(benchmark::State& bench) { Remove(bench, DeletionOption::RemoveToFolder); }
void BM_DeleteDirectly(benchmark::State& bench) { Remove(bench, DeletionOption::DeleteDirectly); }
BENCHMARK(BM_MoveToRemovalFolder)->Arg(5000)->Arg(40000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteDirectly)->Arg(5000)->Arg(40000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The home trash is put inside the scratch folder, never the user's own.
void Trash(benchmark::State& bench, bool oneName)
{
    const int count = int(bench.range(0));
    const char* oldHome = std::getenv("XDG_DATA_HOME");
    const std::string keepHome = oldHome ? oldHome : "";
    for (auto _ : bench) {
        bench.PauseTiming();
        Scratch scratch;
        ::setenv("XDG_DATA_HOME", (scratch.Path() + "share").c_str(), 1);
        std::vector<std::string> paths = MakeFiles(scratch.Path(), count, oneName ? "report.txt" : "");
        bench.ResumeTiming();

        int trashed = 0;
        for (const std::string& path : paths)
            trashed += MoveToTrash(path);

        bench.PauseTiming();
        if (trashed != count)
            bench.SkipWithError("not every file was trashed");
        bench.ResumeTiming();
    }
    if (oldHome)
        ::setenv("XDG_DATA_HOME", keepHome.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    bench.counters["files"] = count;
}

void BM_TrashOneName(benchmark::State& bench) { Trash(bench, true); }
void BM_TrashDistinctNames(benchmark::State& bench) { Trash(bench, false); }
BENCHMARK(BM_TrashOneName)->Arg(4000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrashDistinctNames)->Arg(4000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Removing many ticked files: moving them into a removal folder (with the
// FileRemove.ini record, as the Delete button does) against deleting them,
// and trashing files of one name against files of distinct names.
#include "results/Removal.h"
#include "results/Trash.h"
#include "results/VerifiedFile.h"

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

// Times remove(paths, removal folder) over count fresh files (all named
// sameName, each in a folder of its own, when that is given); remove returns
// how many files it removed.
template <class Remover>
void TimeRemoval(benchmark::State& bench, const std::string& sameName, Remover remove)
{
    const int count = int(bench.range(0));
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string keepDataHome = dataHome ? dataHome : "";
    for (auto _ : bench) {
        bench.PauseTiming();
        Scratch scratch;
        std::vector<std::string> paths = MakeFiles(scratch.Path(), count, sameName);
        const std::string folder = scratch.Path() + "removed/";
        std::filesystem::create_directories(folder);
        // The home trash goes inside the scratch folder, never the user's own.
        ::setenv("XDG_DATA_HOME", (scratch.Path() + "share").c_str(), 1);
        bench.ResumeTiming();

        const int done = remove(paths, folder);

        bench.PauseTiming();
        if (done != count)
            bench.SkipWithError("not every file was removed");
        bench.ResumeTiming();
    }
    if (dataHome)
        ::setenv("XDG_DATA_HOME", keepDataHome.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    bench.counters["files"] = count;
}

// Each file as the removal loop takes it: its folder opened from the root
// without following links, the entry checked against what the scan saw,
// then removed through the open folder; moving keeps FileRemove.ini open
// across the run, as the Delete button does.
void Remove(benchmark::State& bench, DeletionOption option)
{
    TimeRemoval(bench, {}, [option, &bench](const std::vector<std::string>& paths, const std::string& folder) {
        const bool moving = option == DeletionOption::RemoveToFolder;
        RemovalRecord record;
        if (moving)
            record.Open(folder, DateTimeNow());
        std::unordered_map<std::string, long> nextNumber;
        const std::string root = folder.substr(0, folder.size() - std::string("removed/").size());
        int done = 0;
        std::string reason;
        FolderCache folders;
        for (const std::string& path : paths) {
            bench.PauseTiming(); // what the scan would have kept
            const FileIdentity identity = IdentityNow(path, root);
            bench.ResumeTiming();
            VerifiedFile file;
            if (!file.Open(path, identity, reason, &folders))
                continue;
            std::string status =
                RemoveVerifiedFile(file, option, folder, moving ? &record : nullptr, &nextNumber, reason);
            done += status == "succeeded" || status == "Succeeded";
        }
        if (moving && (!record.Close() || record.Count() != done))
            return -1;
        return done;
    });
}

void BM_MoveToRemovalFolder(benchmark::State& bench) { Remove(bench, DeletionOption::RemoveToFolder); }
void BM_DeleteDirectly(benchmark::State& bench) { Remove(bench, DeletionOption::DeleteDirectly); }
BENCHMARK(BM_MoveToRemovalFolder)->Arg(5000)->Arg(40000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteDirectly)->Arg(5000)->Arg(40000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of moving: each file renamed into the removal folder, nothing
// looked up, journalled or recorded.
void BM_RenameOnly(benchmark::State& bench)
{
    TimeRemoval(bench, {}, [](const std::vector<std::string>& paths, const std::string& folder) {
        int done = 0;
        for (const std::string& path : paths)
            done += ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, (folder + path.substr(path.rfind('/') + 1)).c_str(),
                                RENAME_NOREPLACE) == 0;
        return done;
    });
}
BENCHMARK(BM_RenameOnly)->Arg(40000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int TrashAll(const std::vector<std::string>& paths, const std::string&)
{
    int done = 0;
    for (const std::string& path : paths)
        done += MoveToTrash(path);
    return done;
}
void BM_TrashOneName(benchmark::State& bench) { TimeRemoval(bench, "report.txt", TrashAll); }
void BM_TrashDistinctNames(benchmark::State& bench) { TimeRemoval(bench, {}, TrashAll); }
BENCHMARK(BM_TrashOneName)->Arg(4000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrashDistinctNames)->Arg(4000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

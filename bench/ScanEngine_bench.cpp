// The scan engine's inner costs: checksums, the name measure and matching.
#include "common/Digest.h"
#include "core/RunControl.h"
#include "scan/ChecksumCache.h"
#include "scan/FileResults.h"
#include "scan/Matcher.h"
#include "scan/NameSimilarity.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace kvl;

void BM_ContentHasher(benchmark::State& state)
{
    // The block is filled once; each iteration hashes it whole with a fresh hasher, at 4 KiB and 1
    // MiB.
    std::vector<char> block(size_t(state.range(0)), 'x');
    for (auto _ : state) {
        ContentHasher h;
        h.Update(block.data(), block.size());
        benchmark::DoNotOptimize(h.Digest());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ContentHasher)->Arg(4 << 10)->Arg(1 << 20);

// Reading a file from the page cache into its key (open, read, hash).
void BM_ReadContentKey(benchmark::State& state)
{
    char templ[] = "/tmp/kvlbench-XXXXXX";
    int fd = ::mkstemp(templ);
    std::string bytes(size_t(state.range(0)), 'r');
    // mkstemp has both made and opened the file; a failed open or a short write marks the run as
    // an error.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        state.SkipWithError("cannot write the file");
    struct stat st { };
    ::fstat(fd, &st);
    ::close(fd);
    ScanEntry e;
    e.size = st.st_size;
    // Major number in the high 32 bits and minor in the low: major 8, minor 1 gives
    // 0x0000000800000001.
    e.device = (uint64_t(major(st.st_dev)) << 32) | minor(st.st_dev);
    e.inode = st.st_ino;
    for (auto _ : state) {
        ContentKey key;
        benchmark::DoNotOptimize(ReadContentKey(templ, e, -1, nullptr, key));
    }
    ::unlink(templ);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadContentKey)->Arg(4 << 10)->Arg(16 << 20);

std::vector<std::string> Names(size_t count, unsigned seed)
{
    // Eight stems, numbers below 5 000 and four endings allow 160 000 names, so a list of 100 000
    // repeats many; stem 2, number 42 and ending 0 give "IMG_42.jpg".
    const char* stems[] = {"photo", "report", "IMG_", "song", "holiday", "scan", "draft final", "invoice"};
    const char* exts[] = {".jpg", ".txt", ".mp3", ".pdf"};
    // A fixed seed gives the same list on every run; BM_CharSimilarity and Offer use different
    // seeds.
    std::mt19937 rng(seed);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(std::string(stems[rng() % 8]) + std::to_string(rng() % 5000) + exts[rng() % 4]);
    return names;
}

void BM_CharSimilarity(benchmark::State& state)
{
    std::vector<std::string> names = Names(1024, 7);
    size_t i = 0;
    for (auto _ : state) {
        // Each step pairs name i % 1024 with name (i * 7 + 3) % 1024, so the pairs change: step 1
        // compares names 1 and 10.
        benchmark::DoNotOptimize(CharSimilarity(names[i % 1024], names[(i * 7 + 3) % 1024]));
        ++i;
    }
}
BENCHMARK(BM_CharSimilarity);

// Offering n files to the matching, without touching the disk: same name,
// and similar name at 100 % and at 80 %.
void Offer(benchmark::State& state, int scanCase, ScanMode mode, int threshold)
{
    const size_t n = size_t(state.range(0));
    std::vector<std::string> names = Names(n, 11);
    // Session, criteria page, run control and matcher are new each iteration, so no groups from
    // the previous iteration remain.
    for (auto _ : state) {
        SessionState session;
        session.ScanCase = int16_t(scanCase);
        CriteriaPage page(soBasic);
        page.ChooseMode(mode);
        page.SetNameSimilarityPercent(threshold);
        RunControl run(session);
        CandidateMatcher matcher(session, page, run);
        ScanEntry e;
        for (size_t i = 0; i < n; ++i) {
            e.name = names[i];
            // Sizes repeat every 97 files, and the folder alternates between /data/a/ and /data/b/
            // with the parity of i.
            e.size = int64_t(i % 97);
            matcher.Offer(i % 2 ? "/data/a/" : "/data/b/", e);
        }
        benchmark::DoNotOptimize(FileCandidates(session).duplicateGroups);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_MatchSameName(benchmark::State& state) { Offer(state, 1, ScanMode::SameName, 100); }
void BM_MatchSimilarName100(benchmark::State& state) { Offer(state, 4, ScanMode::SimilarName, 100); }
void BM_MatchSimilarName80(benchmark::State& state) { Offer(state, 4, ScanMode::SimilarName, 80); }
BENCHMARK(BM_MatchSameName)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchSimilarName100)->Arg(100000)->Unit(benchmark::kMillisecond);
// The 80 % case runs at 2 000 and 8 000 files, so the two times show how its cost grows with the
// number of files.
BENCHMARK(BM_MatchSimilarName80)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace

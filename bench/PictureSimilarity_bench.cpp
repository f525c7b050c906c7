// A similar-picture scan of 2 000 small JPEG pictures (100 groups of
// near-copies, some at half size), grouped as the matcher does: each picture
// is compared with every group's first picture until one is similar enough.
// Decoding both pictures for every comparison against the caching comparer;
// both must find the same groups.
#include "scan/PictureSimilarity.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// 100 groups of 20 give the 2 000 pictures; kThreshold is both the score a picture needs against a
// group's head and the limit handed to the comparer.
constexpr int kGroups = 100;
constexpr int kPerGroup = 20;
constexpr double kThreshold = 80;

struct Corpus {
    std::filesystem::path folder;
    std::vector<std::string> files; // in scan order

    Corpus()
    {
        // The process id in the folder's name keeps two runs at once from sharing a folder; the
        // destructor removes it.
        folder = std::filesystem::temp_directory_path() / ("kvl-picture-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::mt19937 random(42);
        // Channel values kept away from 128, so noise does not flip their side.
        auto channel = [&] { return int(random() % 100) + (random() % 2 ? 156 : 0); };
        for (int g = 0; g < kGroups; ++g) {
            // The base is six by four blocks of one colour: columns 20 pixels wide, and row bands
            // cut by integer division of 90, giving rows 0–21, 22–44, 45–66 and 67–89.
            QImage base(120, 90, QImage::Format_RGB888);
            for (int by = 0; by < 4; ++by)
                for (int bx = 0; bx < 6; ++bx) {
                    const QRgb colour = qRgb(channel(), channel(), channel());
                    for (int y = by * 90 / 4; y < (by + 1) * 90 / 4; ++y)
                        for (int x = bx * 20; x < (bx + 1) * 20; ++x)
                            base.setPixel(x, y, colour);
                }
            for (int v = 0; v < kPerGroup; ++v) {
                QImage copy = base;
                for (int y = 0; y < copy.height(); ++y) {
                    uchar* line = copy.scanLine(y);
                    // RGB888 holds three bytes a pixel; each byte moves by -12 to +12 and is
                    // clamped to 0–255.
                    for (int i = 0; i < copy.width() * 3; ++i)
                        line[i] = uchar(std::clamp(int(line[i]) + int(random() % 25) - 12, 0, 255));
                }
                // Variants 3, 7, 11, 15 and 19, five of each group's twenty, are halved to 60 by
                // 45.
                if (v % 4 == 3)
                    copy = copy.scaled(60, 45, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const std::string path =
                    (folder / ("p" + std::to_string(g) + "-" + std::to_string(v) + ".jpg")).string();
                copy.save(QString::fromStdString(path), "JPG", 85);
                files.push_back(path);
            }
        }
        // Shuffled with the same seeded generator, so every run sees the same interleaved order.
        std::shuffle(files.begin(), files.end(), random);
    }
    ~Corpus() { std::filesystem::remove_all(folder); }
};

const Corpus& TheCorpus()
{
    // Built once, on the first call from a benchmark before its timed loop, and shared by both
    // benchmarks.
    static Corpus corpus;
    return corpus;
}

using Measure = std::function<double(const std::string& head, const std::string& next)>;

// Group number of each file, and the number of comparisons made.
std::vector<int> Group(const std::vector<std::string>& files, const Measure& measure, long& comparisons)
{
    std::vector<std::string> heads;
    std::vector<int> groupOf;
    comparisons = 0;
    for (const std::string& file : files) {
        int found = -1;
        // The first head reaching the threshold wins; each call counts, so a file joining head 1
        // of three costs two comparisons and a file matching none costs one per head.
        for (size_t h = 0; h < heads.size() && found < 0; ++h) {
            ++comparisons;
            if (measure(heads[h], file) >= kThreshold)
                found = int(h);
        }
        // A file like no head starts a group numbered by its head's index, so group numbers run
        // from 0 without gaps.
        if (found < 0) {
            found = int(heads.size());
            heads.push_back(file);
        }
        groupOf.push_back(found);
    }
    return groupOf;
}

std::vector<int> ReferenceGroups()
{
    long comparisons = 0;
    // Computed with the decoding measure once; later calls return copies of that same result.
    static const std::vector<int> groups = Group(TheCorpus().files, kvl::PictureSimilarity, comparisons);
    return groups;
}

void Report(benchmark::State& state, const std::vector<int>& groups, long comparisons)
{
    state.counters["comparisons"] = double(comparisons);
    // Group numbers being dense from 0, the largest plus one is the number of groups.
    state.counters["groups"] = double(*std::max_element(groups.begin(), groups.end()) + 1);
}

void BM_PictureScanDecodingEveryComparison(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    std::vector<int> groups;
    long comparisons = 0;
    for (auto _ : state)
        groups = Group(corpus.files, kvl::PictureSimilarity, comparisons);
    Report(state, groups, comparisons);
}

void BM_PictureScanWithComparer(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    const std::vector<int> reference = ReferenceGroups();
    std::vector<int> groups;
    long comparisons = 0;
    for (auto _ : state) {
        // A new comparer each iteration, so nothing it keeps carries over from an earlier
        // iteration.
        kvl::PictureComparer comparer;
        groups = Group(
            corpus.files,
            [&](const std::string& a, const std::string& b) { return comparer.Similarity(a, b, kThreshold); },
            comparisons);
    }
    // The groups must equal the reference file by file, group numbers included.
    if (groups != reference)
        state.SkipWithError("the comparer found other groups");
    Report(state, groups, comparisons);
}

} // namespace

BENCHMARK(BM_PictureScanDecodingEveryComparison)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PictureScanWithComparer)->Unit(benchmark::kMillisecond)->Iterations(3);

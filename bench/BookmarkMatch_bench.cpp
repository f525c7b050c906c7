// Matching a large bookmark collection: every bookmark against the groups
// made so far, by address at threshold 100 (equal addresses) and below 100
// (UrlSimilarity against the groups on the same host).
#include "tools/bookmarks/BookmarkMatch.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <random>

using namespace kvl;

namespace {

// n bookmarks on 500 hosts, one in ten a copy of an earlier one in other letter case.
BookmarkList MakeBookmarks(int n)
{
    std::mt19937 random(7);
    BookmarkList list;
    list.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        TBookmarkInfo b;
        b.Browser = int16_t(1 + random() % 6);
        b.BookmarkId = std::to_string(i);
        if (i > 10 && random() % 10 == 0) {
            const TBookmarkInfo& earlier = list[random() % list.size()];
            b.Url = earlier.Url;
            b.Url[8] = char(std::toupper(static_cast<unsigned char>(b.Url[8])));
            b.Name = earlier.Name;
        } else {
            b.Url = "https://site" + std::to_string(random() % 500) + ".example/section" +
                    std::to_string(random() % 50) + "/page" + std::to_string(random()) +
                    "?id=" + std::to_string(random() % 1000);
            b.Name = "Page " + std::to_string(random());
        }
        list.push_back(std::move(b));
    }
    return list;
}

void BM_MatchBookmarksByUrl(benchmark::State& state)
{
    const BookmarkList list = MakeBookmarks(int(state.range(0)));
    for (auto _ : state) {
        BookmarkMatcher matcher(13, false, int(state.range(1)));
        for (const TBookmarkInfo& b : list)
            matcher.MatchBookmark(b);
        benchmark::DoNotOptimize(matcher.DuplicateGroups());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MatchBookmarksByUrl)->Args({20000, 100})->Args({20000, 90})->Unit(benchmark::kMillisecond);

} // namespace

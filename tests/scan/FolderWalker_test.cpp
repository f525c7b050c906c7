// The walk on its own thread: the events of a depth-first walk in listing
// order across many batches, folder descriptors that open the files,
// Pause holding the walker, and folders listed ahead on other threads
// changing nothing the walk hands out.
#include "TestSupport.h"
#include "scan/FolderWalker.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include <string>
#include <vector>

namespace kvl {
namespace {

// More events and folders than one batch holds.
void MakeTree(test::TempDir& dir)
{
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 8; ++b)
            for (int f = 0; f < 13; ++f)
                dir.Write("a" + std::to_string(a) + "/b" + std::to_string(b) + "/f" + std::to_string(f) + ".txt", "x");
    dir.Write("top.txt", "x");
    dir.Write("nodot", "x");
}

// A recursive walk in the same listing order: "+folder/" when entered,
// then its entries, files as paths.
void Reference(DirectoryListing& listing, const std::string& folder, std::vector<std::string>& out)
{
    out.push_back("+" + folder);
    ScanEntry e;
    while (listing.Next(e)) {
        if (e.IsFolder()) {
            DirectoryListing sub = listing.OpenChild(e);
            if (sub.IsOpen())
                Reference(sub, folder + e.name + "/", out);
        } else if (e.IsRegularFile() && e.name.find('.') != std::string::npos) {
            out.push_back(folder + e.name);
        }
    }
}

struct Walked {
    std::vector<std::string> events;
    size_t files = 0;
    bool timedOut = false;
};

// Takes batches until the end, or until none comes within waitMs.
void Take(FolderWalker& walker, Walked& w, int waitMs)
{
    WalkBatch batch;
    while (walker.Next(batch, waitMs, w.timedOut)) {
        for (const WalkEvent& ev : batch.events) {
            const WalkFolder& folder = *batch.folders[ev.folder];
            const std::string name(batch.names, ev.nameOffset, ev.nameLength);
            if (ev.kind == WalkEvent::Entered)
                w.events.push_back("+" + folder.path);
            if (ev.kind != WalkEvent::File)
                continue;
            w.events.push_back(folder.path + name);
            ++w.files;
            const int fd = ::openat(folder.fd, name.c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_GE(fd, 0) << folder.path + name;
            if (fd >= 0)
                ::close(fd);
        }
    }
}

TEST(FolderWalker, EventsOfADepthFirstWalkAcrossBatches)
{
    test::TempDir dir;
    MakeTree(dir);
    std::vector<std::string> expected;
    DirectoryListing root = DirectoryListing::Open(dir.Path());
    Reference(root, dir.Path(), expected);

    CriteriaPage page(soBasic);
    std::vector<std::string> filter;
    for (auto describe : {DirectoryListing::Describe::FoldersOnly, DirectoryListing::Describe::DottedFiles}) {
        FolderWalker walker({{dir.Path(), true}}, page, filter, describe);
        Walked w;
        Take(walker, w, 5000);
        EXPECT_FALSE(w.timedOut);
        EXPECT_EQ(w.events, expected);
        EXPECT_EQ(w.files, 6u * 8u * 13u + 1u);
    }
}

TEST(FolderWalker, PausedWalkerHandsOutNothingUntilResumed)
{
    test::TempDir dir;
    MakeTree(dir);
    CriteriaPage page(soBasic);
    std::vector<std::string> filter;
    // Paused from the start: a pause set after the thread began could come
    // too late on a busy machine, when the small tree is walked already.
    FolderWalker walker({{dir.Path(), true}}, page, filter, DirectoryListing::Describe::FoldersOnly, true);
    Walked w;
    Take(walker, w, 200); // what was walked before the pause took hold
    ASSERT_TRUE(w.timedOut);
    const size_t before = w.files;
    Take(walker, w, 300);
    EXPECT_TRUE(w.timedOut);
    EXPECT_EQ(w.files, before);
    walker.SetPaused(false);
    Take(walker, w, 5000);
    EXPECT_FALSE(w.timedOut);
    EXPECT_EQ(w.files, 6u * 8u * 13u + 1u);
}

// Sets the threads that list folders ahead of the walks of one test.
struct WalkThreads {
    explicit WalkThreads(const char* threads) { ::setenv("KELVANE_WALK_THREADS", threads, 1); }
    ~WalkThreads() { ::unsetenv("KELVANE_WALK_THREADS"); }
};

TEST(FolderWalker, ListingAheadChangesNoEvent)
{
    struct Shape {
        const char* name;
        std::function<void(test::TempDir&)> make;
    };
    const Shape shapes[] = {
        {"deep chain",
         [](test::TempDir& d) {
             std::string path;
             for (int i = 0; i < 40; ++i) {
                 path += "d" + std::to_string(i) + "/";
                 d.Write(path + "f.txt", "x");
             }
         }},
        {"wide and flat",
         [](test::TempDir& d) {
             for (int i = 0; i < 300; ++i)
                 d.Write("w" + std::to_string(i) + "/f" + std::to_string(i % 3) + ".txt", "x");
         }},
        {"links, empty folders and names without a dot",
         [](test::TempDir& d) {
             MakeTree(d);
             d.Mkdir("empty/inner");
             ASSERT_EQ(::symlink((d.Path() + "a1").c_str(), (d.Path() + "a0/linked").c_str()), 0);
             ASSERT_EQ(::symlink((d.Path() + "top.txt").c_str(), (d.Path() + "a2/link.txt").c_str()), 0);
             ASSERT_EQ(::mkfifo((d.Path() + "a3/pipe.txt").c_str(), 0600), 0);
         }},
    };
    CriteriaPage page(soBasic);
    std::vector<std::string> filter;
    for (const Shape& shape : shapes) {
        test::TempDir dir;
        shape.make(dir);
        // Overlapping nodes: the second one's files come once.
        const std::vector<WalkStart> nodes = {{dir.Path(), true}, {dir.Path() + "a1/", true}};
        std::vector<std::string> plain;
        {
            WalkThreads none("0");
            FolderWalker walker(nodes, page, filter, DirectoryListing::Describe::FoldersOnly);
            Walked w;
            Take(walker, w, 5000);
            plain = w.events;
        }
        ASSERT_FALSE(plain.empty()) << shape.name;
        for (const char* threads : {"1", "8"})
            for (auto describe : {DirectoryListing::Describe::FoldersOnly, DirectoryListing::Describe::DottedFiles}) {
                WalkThreads ahead(threads);
                FolderWalker walker(nodes, page, filter, describe);
                Walked w;
                Take(walker, w, 5000);
                EXPECT_FALSE(w.timedOut) << shape.name;
                EXPECT_EQ(w.events, plain) << shape.name << " " << threads;
            }
    }
}

TEST(FolderWalker, StopEndsAWalkListedAheadPausedOrNot)
{
    test::TempDir dir;
    MakeTree(dir);
    CriteriaPage page(soBasic);
    std::vector<std::string> filter;
    WalkThreads ahead("8");
    for (bool paused : {true, false}) {
        const auto start = std::chrono::steady_clock::now();
        {
            FolderWalker walker({{dir.Path(), true}}, page, filter, DirectoryListing::Describe::FoldersOnly, paused);
            walker.Cancel();
            Walked w;
            Take(walker, w, 5000);
            EXPECT_FALSE(w.timedOut) << paused; // the walk ended, nothing left waiting
            EXPECT_LT(w.files, 6u * 8u * 13u + 1u) << paused;
        } // the walker and the threads listing ahead are joined here
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << paused;
    }
}

} // namespace
} // namespace kvl

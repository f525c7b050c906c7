// The walk on its own thread: the events of a depth-first walk in listing
// order across many batches, folder descriptors that open the files, and
// Pause holding the walker.
#include "TestSupport.h"
#include "scan/FolderWalker.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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

} // namespace
} // namespace kvl

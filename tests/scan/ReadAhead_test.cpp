// A same-content walk that reads in batches on worker threads: the same
// groups as reading in turn, Stop still ends it with only whole, checked
// groups, and Pause holds the workers.
#include "ScanFixture.h"
#include "scan/ContentReadPool.h"
#include "scan/DirectoryWalk.h"
#include "scan/FirstBlocks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

namespace kvl {
namespace {

using test::Groups;
using test::ScanRun;

// Sets the reading threads and batch size for the scans of one test.
struct ReadThreads {
    ReadThreads(const char* threads, const char* batch)
    {
        ::setenv("KELVANE_READ_THREADS", threads, 1);
        ::setenv("KELVANE_READ_BATCH", batch, 1);
    }
    ~ReadThreads()
    {
        ::unsetenv("KELVANE_READ_THREADS");
        ::unsetenv("KELVANE_READ_BATCH");
    }
};

void MakeTree(ScanRun& s)
{
    for (int i = 0; i < 60; ++i) {
        const std::string folder = "d" + std::to_string(i % 7) + "/";
        // Copies, same sizes with other bytes early or late, and sizes met once.
        std::string bytes(size_t(5000 + (i % 5) * 3000), char('a' + i % 3));
        if (i % 4 == 1)
            bytes[10] = '#';
        if (i % 4 == 2)
            bytes[bytes.size() - 1] = '#';
        if (i % 11 == 0)
            bytes += std::to_string(i);
        s.Write(folder + "f" + std::to_string(i) + ".bin", bytes);
    }
    s.Node();
    s.Page().ChooseMode(ScanMode::SameByte);
}

// The groups of reading every file in turn on the scanning thread.
Groups ScanInTurn(ScanRun& s)
{
    ReadThreads none("0", "1");
    s.Scan();
    return s.Found(true);
}

// Whether the first page of a file is in the system's cache (mincore: asking
// starts no read).
bool Cached(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    void* map = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    unsigned char resident = 0;
    const bool cached = map != MAP_FAILED && ::mincore(map, 4096, &resident) == 0 && (resident & 1);
    if (map != MAP_FAILED)
        ::munmap(map, 4096);
    return cached;
}

// Puts a file's pages out of the system's cache; false when they stay (a
// file system that keeps every file in memory, or pages still held).
bool Evict(const std::string& path)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        if (!Cached(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(ReadAhead, SameGroupsAsReadingInTurn)
{
    ScanRun s;
    MakeTree(s);
    const Groups inTurn = ScanInTurn(s);
    ASSERT_GE(s.Found().size(), 3u);
    for (const char* threads : {"1", "3", "16"})
        for (const char* batch : {"1", "4", "4096"}) {
            ReadThreads ahead(threads, batch);
            s.Scan();
            EXPECT_EQ(s.Found(true), inTurn) << threads << " " << batch;
        }
}

TEST(ReadAhead, SameGroupsWhenTheFilesAreNotCached)
{
    ScanRun s;
    MakeTree(s);
    const Groups inTurn = ScanInTurn(s);
    const std::string root = s.dir.Path();
    std::vector<std::string> files;
    for (int i = 0; i < 60; ++i)
        files.push_back(root + "d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".bin");
    for (const std::string& f : files)
        if (!Evict(f))
            GTEST_SKIP() << "the temporary folder's file system keeps its files cached";
    // The default workers, in batches of 8: once the first read waits for
    // the disk, every worker takes files and first blocks go out together.
    ::setenv("KELVANE_READ_BATCH", "8", 1);
    s.Scan();
    ::unsetenv("KELVANE_READ_BATCH");
    EXPECT_EQ(s.Found(true), inTurn);
}

TEST(ReadAhead, FirstBlocksBringFilesInAndPassOverAnythingElse)
{
    test::TempDir dir;
    const std::string a = dir.Write("a.bin", std::string(size_t(64) << 10, 'a'));
    const std::string b = dir.Write("b.bin", std::string(size_t(9000), 'b'));
    ASSERT_EQ(::mkfifo((dir.Path() + "fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(a.c_str(), (dir.Path() + "link.txt").c_str()), 0);
    if (!Evict(a) || !Evict(b))
        GTEST_SKIP() << "the temporary folder's file system keeps its files cached";
    const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    FirstBlocks blocks;
    for (const char* name : {"a.bin", "fifo.txt", "link.txt", "gone.txt", "b.bin"})
        blocks.Add(folder, name); // a FIFO is not waited on, a link not followed
    blocks.Read();
    ::close(folder);
    EXPECT_TRUE(Cached(a));
    EXPECT_TRUE(Cached(b));
}

TEST(ReadAhead, BatchesEndAtTheirFolderLimit)
{
    // More folders than one batch holds open, a copy in each.
    ScanRun s;
    for (int i = 0; i < 450; ++i)
        s.Write("d" + std::to_string(i) + "/copy.txt", std::string(size_t(5000 + i % 3), 'c'));
    s.Node();
    s.Page().ChooseMode(ScanMode::SameByte);
    ReadThreads ahead("2", "100000");
    s.Scan();
    const Groups found = s.Found();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].size() + found[1].size() + found[2].size(), 450u);
}

TEST(ReadAhead, StopEndsTheRunWithCheckedGroupsOnly)
{
    for (long stopAt : {1L, 5L, 40L, 120L}) {
        ScanRun s;
        MakeTree(s);
        ReadThreads ahead("2", "8");
        s.run.onPump = [&](long n) {
            if (n == stopAt)
                s.state.RunState = rsStopRequested;
        };
        s.Scan();
        for (const auto& group : s.Found())
            for (const std::string& member : group)
                EXPECT_EQ(test::ReadFile(s.dir.Path() + member), test::ReadFile(s.dir.Path() + group[0]))
                    << stopAt << " " << member;
    }
}

TEST(ReadAhead, PausedWorkersReadNothingUntilResumed)
{
    test::TempDir dir;
    ContentReadPool pool(2);
    std::vector<ReadJob> jobs;
    for (int i = 0; i < 20; ++i) {
        ReadJob& job = jobs.emplace_back();
        job.path = dir.Write("f" + std::to_string(i) + ".txt", std::string(size_t(100 + i), 'x'));
        ScanEntry facts = test::EntryFor(job.path);
        job.size = facts.size;
        job.device = facts.device;
        job.inode = facts.inode;
    }
    std::atomic<int> read{0};
    std::atomic<bool> between{false};
    std::vector<ReadPhase> phases = {
        {[&] { return jobs.size(); },
         [&](size_t i) {
             ReadJobKey(jobs[i], [&] { return pool.Stopping(); });
             ++read;
         },
         [&] { between = true; }},
        {[&] { return size_t(between ? 3 : 0); }, [&](size_t) { ++read; }, nullptr},
    };
    pool.SetPaused(true);
    pool.Start(phases);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(read, 0); // no worker got past its first job
    pool.SetPaused(false);
    EXPECT_TRUE(pool.Wait(nullptr));
    EXPECT_EQ(read, 23); // both phases, the second sized by the step between
    for (const ReadJob& job : jobs) {
        EXPECT_EQ(job.outcome, ReadOutcome::Done) << job.path;
        EXPECT_EQ(job.key.crc, Crc32Of(test::ReadFile(job.path))) << job.path;
    }
}

TEST(ReadAhead, WorkersBeyondOnePerProcessorTakeFilesOnceAReadWaitsForTheDisk)
{
    const unsigned processors = std::max(std::thread::hardware_concurrency(), 1u);
    const unsigned workers = processors + 3;
    ContentReadPool pool(workers);
    std::mutex mutex;
    std::set<std::thread::id> takers;
    std::vector<ReadPhase> phases = {{[] { return size_t(200); },
                                      [&](size_t) {
                                          std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                          std::lock_guard<std::mutex> lock(mutex);
                                          takers.insert(std::this_thread::get_id());
                                      },
                                      nullptr}};
    pool.Start(phases);
    ASSERT_TRUE(pool.Wait(nullptr));
    EXPECT_LE(takers.size(), size_t(processors)); // every read so far found cached

    // A file put out of the cache: reading it waits for the disk.
    test::TempDir dir;
    const std::string path = dir.Write("cold.bin", std::string(size_t(64) << 10, 'c'));
    if (!Evict(path))
        GTEST_SKIP() << "the temporary folder's file system keeps its files cached";
    const uint64_t before = ContentReader::DiskWaits();
    ScanEntry entry;
    ContentKey key;
    ASSERT_TRUE(FetchFileFacts(AT_FDCWD, path.c_str(), entry));
    ASSERT_EQ(ReadContentKey(path, entry, -1, nullptr, key), ReadOutcome::Done);
    EXPECT_EQ(ContentReader::DiskWaits(), before + 1);
    ASSERT_EQ(ReadContentKey(path, entry, -1, nullptr, key), ReadOutcome::Done);
    EXPECT_EQ(ContentReader::DiskWaits(), before + 1); // cached the second time

    takers.clear();
    pool.Start(phases);
    ASSERT_TRUE(pool.Wait(nullptr));
    EXPECT_EQ(takers.size(), size_t(workers));
}

TEST(ReadAhead, BatchesHandedOverAreWorkedOnInTurnAndStopEndsThemAll)
{
    ContentReadPool pool(2);
    std::mutex mutex;
    std::vector<int> order;
    auto batch = [&](int id, size_t count) {
        return std::vector<ReadPhase>{{[count] { return count; },
                                       [&, id](size_t) {
                                           std::lock_guard<std::mutex> lock(mutex);
                                           order.push_back(id);
                                       },
                                       nullptr}};
    };
    std::vector<ReadPhase> a = batch(1, 50), b = batch(2, 50), c = batch(3, 50);
    pool.Start(a);
    pool.Start(b);
    EXPECT_TRUE(pool.Wait(nullptr));
    EXPECT_TRUE(pool.Wait(nullptr));
    EXPECT_TRUE(pool.Wait(nullptr)); // nothing left to wait for
    ASSERT_EQ(order.size(), 100u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())); // all of the first before the second

    // Stop while a batch is held (paused): it and the one queued behind it end unread.
    order.clear();
    SessionState state;
    test::ScriptedRunControl run(state);
    run.onPump = [&](long) { state.RunState = rsStopRequested; };
    pool.SetPaused(true);
    pool.Start(b);
    pool.Start(c);
    EXPECT_FALSE(pool.Wait(&run));
    EXPECT_FALSE(pool.Wait(&run));
    pool.SetPaused(false);
    EXPECT_TRUE(order.empty());
}

} // namespace
} // namespace kvl

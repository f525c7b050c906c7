// The checksums kept between same-content scans: a scan that recalls them
// finds the groups an uncached scan finds, whatever changed in between, and
// a store that cannot be trusted or is held by another is never used.
#include "TestSupport.h"
#include "core/Settings.h"
#include "platform/AppPaths.h"
#include "scan/ChecksumStore.h"
#include "scan/DriveTree.h"
#include "scan/FileResults.h"
#include "scan/ScanCriteria.h"
#include "scan/Traversal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace kvl {
namespace {

using Groups = std::vector<std::vector<std::string>>;
using Report = ChecksumStore::Report;
using Outcome = ChecksumStore::Outcome;

struct Stat {
    uint64_t inode = 0;
    struct timespec modified { };
    struct timespec changed { };
};

Stat StatOf(const std::string& path)
{
    struct stat st { };
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_ino, st.st_mtim, st.st_ctim};
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Rewrites a file in place with bytes of the same length and puts its
// modification time back; returns once its change time has moved (a coarse
// clock may need a tick), which no program can put back.
void RewriteKeepingTimes(const std::string& path, const std::string& bytes)
{
    const Stat before = StatOf(path);
    for (int tries = 0; tries < 100; ++tries) {
        std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << bytes;
        const struct timespec times[2] = {before.modified, before.modified};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        const Stat after = StatOf(path);
        ASSERT_TRUE(SameTime(after.modified, before.modified));
        if (!SameTime(after.changed, before.changed))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "the change time of " << path << " never moved";
}

// A tree of 200 files in 7 folders, 50 families of 4: copies of a small
// file, copies of a file past the first bytes, files of one size that differ
// only in their last byte, files of one size that differ at once.
std::string FamilyBytes(int i)
{
    const int family = i % 50;
    const size_t size = family % 2 == 0 ? size_t(100 + family) : size_t(6000 + family);
    std::string bytes(size, char('a' + family % 26));
    bytes[1] = char(family);
    if (family % 4 == 2)
        bytes.back() = char('0' + i / 50); // same first bytes, another end
    if (family % 4 == 3)
        bytes.front() = char('0' + i / 50);
    return bytes;
}

std::string FileName(int i) { return "d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".bin"; }

class ChecksumStoreTest : public ::testing::Test {
protected:
    ChecksumStoreTest() : oldPaths_(Paths()), oldSettle_(ChecksumStore::SettleTime())
    {
        AppPaths p = oldPaths_;
        p.CacheFolder = dir.Path() + "cache/";
        SetPaths(p);
        ChecksumStore::SetSettleTime(0); // the tree is made a moment before the scans
        // Small batches: files pair with files of batches read before.
        ::setenv("KELVANE_READ_BATCH", "7", 1);
        tree = dir.Mkdir("tree");
        if (tree.back() != '/')
            tree += '/';
        for (int i = 0; i < 200; ++i)
            dir.Write("tree/" + FileName(i), FamilyBytes(i));
    }
    ~ChecksumStoreTest() override
    {
        SetPaths(oldPaths_);
        ChecksumStore::SetSettleTime(oldSettle_);
        ::unsetenv("KELVANE_READ_BATCH");
        ProgramInfo().ChecksumCache = true;
    }

    // The same-content groups of the tree, in list order.
    Groups Scan(bool cached = true)
    {
        ProgramInfo().ChecksumCache = cached;
        SessionState state;
        state.ScanObject = soBasic;
        ScanCriteria criteria;
        criteria.PageOf(soBasic).ChooseMode(ScanMode::SameByte);
        DriveTree nodes;
        nodes.AddFolderNode(tree);
        test::ScriptedRunControl run(state);
        state.ScanCase = criteria.PageOf(soBasic).ScanCaseOfMode();
        state.RunState = rsRunning;
        FileCandidates(state).Clear();
        ScanSelectedFolders(state, criteria, nodes, run);
        ProgramInfo().ChecksumCache = true;
        Groups groups;
        const CandidateList& c = FileCandidates(state);
        for (const auto& g : c.sameContent) {
            if (g.members.size() < 2)
                continue;
            auto& paths = groups.emplace_back();
            for (const auto& m : g.members)
                paths.push_back(c.folders.Path(m.folder).substr(tree.size()) + m.name);
        }
        return groups;
    }

    std::string StorePath() const { return ChecksumStore::DefaultPath(); }

    // The folder each stored entry names, by inode, and where the files are.
    std::map<uint64_t, std::string> StoredFolders() const
    {
        std::map<uint64_t, std::string> folders;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(StorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT inode, path FROM checksums JOIN folders ON folder = id", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            folders[uint64_t(sqlite3_column_int64(s, 0))] =
                std::string(static_cast<const char*>(sqlite3_column_blob(s, 1)), size_t(sqlite3_column_bytes(s, 1)));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return folders;
    }
    std::map<uint64_t, std::string> TreeFolders() const
    {
        std::map<uint64_t, std::string> folders;
        for (const auto& e : std::filesystem::recursive_directory_iterator(tree))
            if (e.is_regular_file())
                folders[StatOf(e.path().string()).inode] = e.path().parent_path().string() + "/";
        return folders;
    }
    size_t StoredEntries() const
    {
        auto store = ChecksumStore::Open(StorePath(), ChecksumStore::CacheableDevices({tree}), 0);
        return store ? store->Size() : 0;
    }

    test::TempDir dir;
    std::string tree;

private:
    AppPaths oldPaths_;
    DateTime oldSettle_;
};

TEST_F(ChecksumStoreTest, KeepsItsFileWhereTheProgramKeepsCaches)
{
    EXPECT_EQ(StorePath(), dir.Path() + "cache/checksums-" + std::to_string(::geteuid()) + ".sqlite");
    AppPaths p = Paths();
    p.CacheFolder.clear();
    SetPaths(p);
    EXPECT_EQ(StorePath(), "");
    const Groups uncached = Scan(false);
    EXPECT_EQ(Scan(), uncached); // no folder: no store, the same groups
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "cache"));
}

enum class Change { None, ContentTimesKept, ReplacedAtSameInode, Removed };

class ChecksumStoreChange : public ChecksumStoreTest, public ::testing::WithParamInterface<Change> { };

// A cached second scan against an uncached scan of the same tree.
TEST_P(ChecksumStoreChange, SecondScanFindsTheGroupsOfAnUncachedScan)
{
    const Groups first = Scan();
    Report r = ChecksumStore::LastReport();
    EXPECT_EQ(r.outcome, Outcome::Created);
    // Every file meets another of its size, so all 200 were read and kept.
    EXPECT_EQ(r.written, 200u);
    EXPECT_EQ(first.size(), 26u); // the families of copies
    EXPECT_EQ(StoredFolders(), TreeFolders());

    size_t changed = 0, removed = 0, remaining = 200;
    switch (GetParam()) {
    case Change::None: break;
    case Change::ContentTimesKept:
        // 1 %: a copy that no longer is, and a file that becomes a copy.
        RewriteKeepingTimes(tree + FileName(0), std::string(FamilyBytes(0).size(), 'z'));
        RewriteKeepingTimes(tree + FileName(3 + 50), FamilyBytes(3));
        changed = 2;
        break;
    case Change::ReplacedAtSameInode: {
        // Removed and made anew: the file system tends to hand the freed
        // inode number to the next file; the times are put back.
        const std::string path = tree + FileName(1);
        const Stat before = StatOf(path);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        std::string other = FamilyBytes(1);
        other[3000] ^= 1;
        dir.Write("tree/" + FileName(1), other);
        const struct timespec times[2] = {before.modified, before.modified};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        if (StatOf(path).inode != before.inode)
            std::cout << "[ note ] the file system gave the new file another inode number\n";
        changed = StatOf(path).inode == before.inode ? 1 : 0;
        removed = 1 - changed;
        break;
    }
    case Change::Removed:
        for (int i : {0, 51, 149}) // from three groups
            ASSERT_EQ(::unlink((tree + FileName(i)).c_str()), 0);
        removed = 3;
        remaining = 197;
        break;
    }

    const Groups uncached = Scan(false);
    const Groups cached = Scan();
    EXPECT_EQ(cached, uncached);
    if (GetParam() != Change::None) {
        EXPECT_NE(uncached, first);
    }
    r = ChecksumStore::LastReport();
    EXPECT_EQ(r.outcome, Outcome::Opened);
    EXPECT_EQ(r.loaded, 200u);
    EXPECT_EQ(size_t(r.recalled), 200u - changed - removed);
    // Files met out of date are read and kept anew; files gone are pruned.
    EXPECT_EQ(r.dropped, removed);
    EXPECT_EQ(StoredEntries(), remaining);
    EXPECT_EQ(Scan(), uncached);
    EXPECT_EQ(size_t(ChecksumStore::LastReport().recalled), remaining);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChecksumStoreChange,
                         ::testing::Values(Change::None, Change::ContentTimesKept, Change::ReplacedAtSameInode,
                                           Change::Removed));

TEST_F(ChecksumStoreTest, PrunesOnlyBelowTheScannedFoldersAndOnlyAfterAWholeWalk)
{
    Scan();
    // A scan of one folder meets none of the files of the others: they stay.
    const std::string all = tree;
    tree = all + "d1/";
    Scan();
    EXPECT_EQ(ChecksumStore::LastReport().dropped, 0u);
    ASSERT_EQ(::unlink((tree + "f1.bin").c_str()), 0);
    Scan();
    EXPECT_EQ(ChecksumStore::LastReport().dropped, 1u);
    tree = all;
    EXPECT_EQ(StoredEntries(), 199u);
}

TEST_F(ChecksumStoreTest, FilesChangedJustBeforeTheScanAreReadButNotKept)
{
    // Their time stamps could still take a second change without moving.
    ChecksumStore::SetSettleTime(DateTime(3600) * 1'000'000'000);
    const Groups groups = Scan();
    EXPECT_EQ(ChecksumStore::LastReport().written, 0u);
    EXPECT_EQ(groups, Scan(false));
    EXPECT_EQ(StoredEntries(), 0u);
}

// The store file damaged in three ways: not a database, cut short, another schema.
enum class Damage { Garbage, Truncated, ForeignSchema, OurTableAnotherVersion };

class ChecksumStoreDamage : public ChecksumStoreTest, public ::testing::WithParamInterface<Damage> { };

void Exec(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_P(ChecksumStoreDamage, IsNeverTrustedButMovedAsideAndRebuilt)
{
    const Groups expected = Scan();
    const std::string path = StorePath();
    ASSERT_TRUE(std::filesystem::exists(path));
    switch (GetParam()) {
    case Damage::Garbage: {
        std::string noise(16384, '\0');
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 2654435761u) >> 13);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << noise;
        break;
    }
    case Damage::Truncated: std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2); break;
    case Damage::ForeignSchema:
        std::filesystem::remove(path);
        Exec(path, "CREATE TABLE checksums(path TEXT, md5 TEXT); INSERT INTO checksums VALUES('/x', 'y');");
        break;
    case Damage::OurTableAnotherVersion: Exec(path, "PRAGMA user_version=99"); break;
    }
    EXPECT_EQ(Scan(), expected);
    const Report r = ChecksumStore::LastReport();
    EXPECT_EQ(r.outcome, Outcome::Rebuilt);
    EXPECT_EQ(r.recalled, 0);
    EXPECT_EQ(r.written, 200u);
    EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
    EXPECT_EQ(Scan(), expected);
    EXPECT_EQ(ChecksumStore::LastReport().outcome, Outcome::Opened);
    EXPECT_EQ(ChecksumStore::LastReport().recalled, 200);
}

INSTANTIATE_TEST_SUITE_P(Damages, ChecksumStoreDamage,
                         ::testing::Values(Damage::Garbage, Damage::Truncated, Damage::ForeignSchema,
                                           Damage::OurTableAnotherVersion));

TEST_F(ChecksumStoreTest, ARowWhoseSealFailsIsDamage)
{
    const Groups expected = Scan();
    // A key changed behind the store's back, as a flipped bit would.
    Exec(StorePath(), "UPDATE checksums SET prefix = zeroblob(20) WHERE inode = (SELECT inode FROM checksums LIMIT 1)");
    EXPECT_EQ(Scan(), expected);
    EXPECT_EQ(ChecksumStore::LastReport().outcome, Outcome::Rebuilt);
}

TEST_F(ChecksumStoreTest, AStoreHeldLockedIsLeftAloneAndTheScanRunsWithout)
{
    const Groups first = Scan();
    RewriteKeepingTimes(tree + FileName(0), std::string(FamilyBytes(0).size(), 'z'));
    const Groups expected = Scan(false);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(Scan(), expected);
    EXPECT_EQ(ChecksumStore::LastReport().outcome, Outcome::Locked);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Untouched, and used again once free.
    EXPECT_FALSE(std::filesystem::exists(StorePath() + ".bad"));
    EXPECT_EQ(Scan(), expected);
    EXPECT_EQ(ChecksumStore::LastReport().outcome, Outcome::Opened);
    EXPECT_EQ(ChecksumStore::LastReport().recalled, 199);
}

} // namespace
} // namespace kvl

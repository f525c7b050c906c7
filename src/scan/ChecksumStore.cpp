/*
 * Keeps content keys between scans in a per-user SQLite file, keyed by device and inode. The order
 * of calls is Open, then Find and Remember during a scan, then Save. Open creates or checks the
 * file, moves a damaged one aside and tries once more. It then loads the rows of the given devices
 * into entries_ and index_, checking each row's seal. Find tells whether a loaded row still
 * describes a file and marks the row. Remember collects new keys in pending_. Save writes them in
 * one transaction, drops out-of-date rows and, after a complete scan, unmet rows below the roots.
 * The counts go to a process-wide report.
 */
#include "scan/ChecksumStore.h"

#include "platform/AppPaths.h"
#include "platform/FileFacts.h"

#include <sqlite3.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <absl/container/flat_hash_set.h>

namespace kvl {

namespace {

constexpr int32_t kApplicationId = 0x4B564C43; // "KVLC"
constexpr int kSchemaVersion = 1;
constexpr int kBusyMs = 250;
// Laid out as PutKey writes it: bytes 0–3 hold the CRC, 4–11 the digest's low half, 12–19 its high
// half.
constexpr size_t kKeyBytes = 20; // CRC-32 and the 128-bit digest, little-endian

// The table has no rowid, so rows are stored in (device, inode) order. A NULL whole column means
// only the first bytes' key is known.
const char* const kSchema = "CREATE TABLE folders(id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE);"
                            "CREATE TABLE checksums(device INTEGER NOT NULL, inode INTEGER NOT NULL,"
                            " size INTEGER NOT NULL, modified INTEGER NOT NULL, changed INTEGER NOT NULL,"
                            " folder INTEGER NOT NULL, prefix BLOB NOT NULL, whole BLOB, seal INTEGER NOT NULL,"
                            " PRIMARY KEY(device, inode)) WITHOUT ROWID;";

std::atomic<DateTime> g_settle{DateTime(2'000'000'000)};

// g_report is only touched with this mutex held, through Publish or LastReport.
std::mutex g_reportMutex;
ChecksumStore::Report g_report;

void Publish(const std::function<void(ChecksumStore::Report&)>& change)
{
    std::lock_guard<std::mutex> lock(g_reportMutex);
    change(g_report);
}

// File systems whose inode attributes the client may serve from a cache of its own.
bool ClientCachedFileSystem(int64_t type)
{
    switch (uint32_t(type)) {
    case 0x6969u:     // NFS
    case 0x517Bu:     // SMB
    case 0xFF534D42u: // CIFS
    case 0xFE534D42u: // SMB2
    case 0x65735546u: // FUSE (sshfs, rclone, ...)
    case 0x73757245u: // Coda
    case 0x5346414Fu: // AFS
    case 0x6B414653u: // kAFS
    case 0x00C36400u: // Ceph
    case 0x01021997u: // 9P
    case 0x0000564Cu: // NCP
    case 0x7461636Fu: // OCFS2
    case 0x01161970u: // GFS2
        return true;
    default: return false;
    }
}

// The byte order is fixed by shifts, so the file reads the same on any host.
void PutKey(const ContentKey& key, unsigned char* out)
{
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(key.crc >> (8 * i));
    for (int i = 0; i < 8; ++i) {
        out[4 + i] = uint8_t(key.digest.low >> (8 * i));
        out[12 + i] = uint8_t(key.digest.high >> (8 * i));
    }
}

ContentKey GetKey(const unsigned char* in)
{
    ContentKey key;
    for (int i = 0; i < 4; ++i)
        key.crc |= uint32_t(in[i]) << (8 * i);
    for (int i = 0; i < 8; ++i) {
        key.digest.low |= uint64_t(in[4 + i]) << (8 * i);
        key.digest.high |= uint64_t(in[12 + i]) << (8 * i);
    }
    return key;
}

// A row's fields as stored, for its seal.
struct RowImage {
    // The values are, in order: device, inode, size, modified, changed and folder id. Load and
    // Save fill them the same way, so their seals agree.
    int64_t values[6];
    unsigned char prefix[kKeyBytes];
    unsigned char whole[kKeyBytes];
    unsigned char hasWhole;
};

int64_t SealOf(const RowImage& row)
{
    // The fields are packed into one buffer (48 + 20 + 20 + 1 = 89 bytes), so struct padding never
    // enters the hash.
    unsigned char bytes[sizeof row.values + 2 * kKeyBytes + 1];
    std::memcpy(bytes, row.values, sizeof row.values);
    std::memcpy(bytes + sizeof row.values, row.prefix, kKeyBytes);
    std::memcpy(bytes + sizeof row.values + kKeyBytes, row.whole, kKeyBytes);
    bytes[sizeof bytes - 1] = row.hasWhole;
    // The hash is seeded with the application id. Any changed field or key byte then gives a
    // different seal, and Load refuses the row.
    return int64_t(XXH3_64bits_withSeed(bytes, sizeof bytes, uint64_t(kApplicationId)));
}

// Prepared statements, finalised with their scope.
class Statement {
public:
    // rc_ starts as SQLITE_ERROR, and Ok also needs a non-null statement, because SQL with no
    // statement in it prepares as OK with a null handle.
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return rc_ == SQLITE_OK && stmt_; }
    int Rc() const { return rc_; }
    sqlite3_stmt* operator*() const { return stmt_; }
    int Step()
    {
        const int rc = sqlite3_step(stmt_);
        // Resetting on anything but a row lets the statement be bound and run again. A caller that
        // stops after a row must call Reset itself.
        if (rc != SQLITE_ROW)
            sqlite3_reset(stmt_);
        return rc;
    }
    void Reset() { sqlite3_reset(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// Extended result codes are masked to their primary code before the test.
bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

// What a failed call says of the file: held by another, or not a store of ours.
bool IsDamage(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR: // no such table or column: another schema
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_SCHEMA:
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG: return true;
    default: return false;
    }
}

// The single integer a statement gives.
int QueryInt(sqlite3* db, const char* sql, int64_t& value)
{
    Statement s(db, sql);
    if (!s.Ok())
        return s.Rc();
    const int rc = s.Step();
    // A statement with no row returns SQLITE_DONE here, which callers treat as a failure.
    if (rc != SQLITE_ROW)
        return rc;
    value = sqlite3_column_int64(*s, 0);
    s.Reset();
    return SQLITE_OK;
}

// A store that cannot be trusted goes aside (the last one kept for a look),
// with its journal files: a stale journal must not be played into the new
// store.
void MoveAside(const std::string& path)
{
    // A rename replaces any earlier .bad file. If the rename fails, the store is deleted instead.
    if (::rename(path.c_str(), (path + ".bad").c_str()) != 0)
        ::unlink(path.c_str());
    ::unlink((path + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    ::unlink((path + "-journal").c_str());
}

} // namespace

ChecksumStore::Report ChecksumStore::LastReport()
{
    std::lock_guard<std::mutex> lock(g_reportMutex);
    // Returns a copy, so the caller reads it without holding the lock.
    return g_report;
}

DateTime ChecksumStore::SettleTime() { return g_settle.load(std::memory_order_relaxed); }
// The value is read on its own, with no other data tied to it, so relaxed order is enough.
void ChecksumStore::SetSettleTime(DateTime settle) { g_settle.store(settle, std::memory_order_relaxed); }

std::string ChecksumStore::DefaultPath()
{
    const std::string& folder = Paths().CacheFolder;
    // With no cache folder the path is empty, and Open then returns null.
    if (folder.empty())
        return {};
    // One file per user: a copy of the program that several users run keeps
    // no user's keys where another reads them.
    return folder + "checksums-" + std::to_string(::geteuid()) + ".sqlite";
}

std::vector<uint64_t> ChecksumStore::CacheableDevices(const std::vector<std::string>& roots)
{
    std::vector<uint64_t> devices;
    for (const std::string& root : roots) {
        struct statx sx { };
        struct statfs fs { };
        // Roots that are not folders, or that are on a file system whose client may cache inode
        // attributes, give no device. Their keys are neither loaded nor stored. AT_NO_AUTOMOUNT
        // keeps the check from mounting anything.
        if (::statx(AT_FDCWD, root.c_str(), AT_NO_AUTOMOUNT, STATX_TYPE, &sx) != 0 || !S_ISDIR(sx.stx_mode) ||
            ::statfs(root.c_str(), &fs) != 0 || ClientCachedFileSystem(int64_t(fs.f_type)))
            continue;
        const uint64_t device = DeviceOf(sx);
        // Roots on the same device give it once, in the order first met.
        if (std::find(devices.begin(), devices.end(), device) == devices.end())
            devices.push_back(device);
    }
    return devices;
}

std::unique_ptr<ChecksumStore> ChecksumStore::Open(const std::string& path, const std::vector<uint64_t>& devices,
                                                   DateTime scanStart, Outcome* outcome)
{
    Outcome ignored;
    Outcome& out = outcome ? *outcome : ignored;
    out = Outcome::Unavailable;
    // For "/a/b/c.sqlite" the folder is "/a/b/". A bare name has no '/', so rfind + 1 is 0, the
    // folder is empty and nothing is made.
    if (path.empty() || path.back() == '/')
        return nullptr;
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (!folder.empty() && !MakeFolders(folder))
        return nullptr;
    std::unique_ptr<ChecksumStore> store(new ChecksumStore);
    store->scanStart_ = scanStart;
    Trial trial = store->TryOpen(path, devices);
    bool rebuilt = false;
    // A damaged file is tried only once more after being moved aside. If the fresh file also
    // fails, the result is Unavailable or Locked.
    if (trial == Trial::Damaged) {
        store->Close();
        MoveAside(path);
        rebuilt = true;
        trial = store->TryOpen(path, devices);
    }
    if (trial != Trial::Ok) {
        out = trial == Trial::Locked ? Outcome::Locked : Outcome::Unavailable;
        Publish([&](Report& r) { r = Report{out, 0, 0, 0, 0}; });
        return nullptr;
    }
    // The report's entry count is the number of rows loaded for the given devices.
    out = rebuilt ? Outcome::Rebuilt : store->created_ ? Outcome::Created : Outcome::Opened;
    Publish([&](Report& r) { r = Report{out, store->entries_.size(), 0, 0, 0}; });
    return store;
}

ChecksumStore::~ChecksumStore() { Close(); }

void ChecksumStore::Close()
{
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    created_ = false;
    devices_.clear();
    entries_.clear();
    index_.clear();
}

ChecksumStore::Trial ChecksumStore::TryOpen(const std::string& path, const std::vector<uint64_t>& devices)
{
    // Made here, so that it is the user's alone: SQLite would make it as the
    // umask allows. Never through a link, never anything but a regular file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return Trial::Unavailable;
    struct stat st { };
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular)
        return Trial::Unavailable;
    // The file exists by now, so no create flag is given. With NOMUTEX, the connection must not be
    // used by two threads at once.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        Close();
        return Trial::Unavailable;
    }
    sqlite3_busy_timeout(db_, kBusyMs);
    // These settings limit what SQL in the file can do: defensive mode, and no trust in functions
    // called from the schema.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(db_, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
    // Room for a first scan's rows in one transaction without spilling
    // pages to the journal again and again (the pages are allocated as used).
    sqlite3_exec(db_, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);

    auto fail = [this](int rc) {
        Close();
        return IsBusy(rc) ? Trial::Locked : IsDamage(rc) ? Trial::Damaged : Trial::Unavailable;
    };
    int64_t objects = 0, applicationId = 0, version = 0;
    int rc = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK)
        return fail(rc);
    // A file with no schema objects, such as the empty one just made, gets the schema, the
    // application id and the version in one write transaction. If any step fails, it is rolled
    // back.
    if (objects == 0) {
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            const std::string schema = std::string(kSchema) +
                                       "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                       ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
            rc = sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr);
            rc = rc == SQLITE_OK ? sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) : rc;
            if (rc != SQLITE_OK)
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK)
            return fail(rc);
        created_ = true;
    }
    if ((rc = QueryInt(db_, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
        (rc = QueryInt(db_, "PRAGMA user_version", version)) != SQLITE_OK)
        return fail(rc);
    // Any other SQLite file, or another schema version, counts as damage (NOTADB). It is moved
    // aside rather than changed.
    if (applicationId != kApplicationId || version != kSchemaVersion)
        return fail(SQLITE_NOTADB);
    // WAL: loading readers do not wait for a scan that writes.
    if ((rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    // Load can fail halfway, so the store is closed then and keeps none of what it loaded.
    const Trial loaded = Load(devices);
    if (loaded != Trial::Ok)
        Close();
    return loaded;
}

ChecksumStore::Trial ChecksumStore::Load(const std::vector<uint64_t>& devices)
{
    auto fail = [](int rc) { return IsBusy(rc) ? Trial::Locked : IsDamage(rc) ? Trial::Damaged : Trial::Unavailable; };
    // Preparing this statement only checks that the folders table and its columns exist; LIMIT 0
    // reads nothing.
    Statement folders(db_, "SELECT id, path FROM folders LIMIT 0");
    if (!folders.Ok())
        return fail(folders.Rc());
    Statement rows(db_, "SELECT inode, size, modified, changed, folder, prefix, whole, seal FROM checksums"
                        " WHERE device = ?1");
    if (!rows.Ok())
        return fail(rows.Rc());
    // Room for every row the file could hold (a row takes some 100 bytes),
    // so that the tables do not grow while they load.
    int64_t pages = 0, pageSize = 0;
    if (QueryInt(db_, "PRAGMA page_count", pages) == SQLITE_OK &&
        QueryInt(db_, "PRAGMA page_size", pageSize) == SQLITE_OK && pages > 0 && pageSize > 0) {
        // This assumes 96 bytes a row, capped at 2^24 rows. For example, 2,560 pages of 4,096
        // bytes give 10,485,760 / 96 = 109,226 rows.
        const size_t rows = size_t(std::min<int64_t>(pages * pageSize / 96, int64_t(1) << 24));
        entries_.reserve(rows);
        index_.reserve(rows);
    }
    // The one prepared statement is rebound for each device. Stepping it to DONE resets it, and
    // the explicit reset below does so again.
    for (uint64_t device : devices) {
        sqlite3_bind_int64(*rows, 1, int64_t(device));
        int rc;
        while ((rc = rows.Step()) == SQLITE_ROW) {
            sqlite3_stmt* s = *rows;
            // Every column but the two key blobs must be an integer. Anything else means the row
            // was not written by Save.
            for (int c : {0, 1, 2, 3, 4, 7})
                if (sqlite3_column_type(s, c) != SQLITE_INTEGER)
                    return Trial::Damaged;
            const bool hasWhole = sqlite3_column_type(s, 6) != SQLITE_NULL;
            if (sqlite3_column_type(s, 5) != SQLITE_BLOB || sqlite3_column_bytes(s, 5) != int(kKeyBytes) ||
                (hasWhole &&
                 (sqlite3_column_type(s, 6) != SQLITE_BLOB || sqlite3_column_bytes(s, 6) != int(kKeyBytes))))
                return Trial::Damaged;
            RowImage row{};
            row.values[0] = int64_t(device);
            for (int c = 0; c < 5; ++c)
                row.values[c + 1] = sqlite3_column_int64(s, c);
            std::memcpy(row.prefix, sqlite3_column_blob(s, 5), kKeyBytes);
            if (hasWhole)
                std::memcpy(row.whole, sqlite3_column_blob(s, 6), kKeyBytes);
            row.hasWhole = hasWhole;
            // A negative size cannot come from Save either.
            if (SealOf(row) != sqlite3_column_int64(s, 7) || row.values[2] < 0)
                return Trial::Damaged;
            Entry e;
            e.id = FileId{device, uint64_t(row.values[1])};
            e.stamp = FileStamp{row.values[2], row.values[3], row.values[4]};
            e.folder = row.values[5];
            e.hasWhole = hasWhole;
            e.prefix = GetKey(row.prefix);
            if (hasWhole)
                e.whole = GetKey(row.whole);
            // entries_ positions are held as uint32_t in index_.
            if (!index_.try_emplace(e.id, uint32_t(entries_.size())).second)
                return Trial::Damaged; // the key is unique in a sound file
            entries_.push_back(e);
        }
        if (rc != SQLITE_DONE)
            return fail(rc);
        sqlite3_reset(*rows);
        // devices_ lists only the devices that loaded in full. Loaded and Remember go by it.
        devices_.push_back(device);
    }
    return Trial::Ok;
}

bool ChecksumStore::Loaded(uint64_t device) const
{
    return std::find(devices_.begin(), devices_.end(), device) != devices_.end();
}

int32_t ChecksumStore::Find(const ScanEntry& entry)
{
    auto it = index_.find(FileId{entry.device, entry.inode});
    if (it == index_.end())
        return -1;
    Entry& e = entries_[it->second];
    // A change time of 0 means it is not known, and such an entry never matches. The row is then
    // marked out of date, so Save drops it.
    const bool same = entry.changed != 0 && e.stamp.size == entry.size && e.stamp.modified == entry.modified &&
                      e.stamp.changed == entry.changed;
    SetMark(e, same ? kMet : kOutOfDate);
    if (same)
        recalled_.fetch_add(1, std::memory_order_relaxed);
    // The returned position is what callers pass back to Remember as stored; -1 means no stored
    // row to build on.
    return same ? int32_t(it->second) : -1;
}

void ChecksumStore::Remember(const FileId& id, const FileStamp& stamp, int32_t stored, std::string_view folder,
                             bool whole, const ContentKey& key)
{
    // A change time in the future (the clock was set back) is no more settled.
    if (!db_ || stamp.changed == 0 || stamp.changed > scanStart_ - SettleTime() || !Loaded(id.device))
        return;
    auto [it, fresh] = pending_.try_emplace(id);
    Pending& p = it->second;
    const bool sameStamp =
        p.stamp.size == stamp.size && p.stamp.modified == stamp.modified && p.stamp.changed == stamp.changed;
    // A new stamp starts the pending record over, so keys from an earlier state of the file are
    // not mixed in.
    if (fresh || !sameStamp) {
        p = Pending();
        p.stamp = stamp;
        p.stored = stored;
        // Only a folder equal to the previous one is shared. A folder met again later is stored
        // again, and Save's folderIds map merges the repeats.
        if (pendingFolders_.empty() || pendingFolders_.back() != folder)
            pendingFolders_.emplace_back(folder);
        p.folder = uint32_t(pendingFolders_.size() - 1);
    }
    // The first bytes of a file no longer than them are all of it.
    if (!whole || stamp.size <= ChecksumCache::kPrefixBytes) {
        p.hasPrefix = true;
        p.prefix = key;
    }
    if (whole || stamp.size <= ChecksumCache::kPrefixBytes) {
        p.hasWhole = true;
        p.whole = key;
    }
}

bool ChecksumStore::Save(const std::vector<std::string>& roots, bool complete)
{
    if (!db_)
        return false;
    bool outOfDate = false, unmet = false;
    for (Entry& e : entries_) {
        const uint8_t m = MarkOf(e);
        outOfDate |= m == kOutOfDate;
        unmet |= m == kUnmet;
    }
    Publish([&](Report& r) { r.recalled = recalled_.load(std::memory_order_relaxed); });
    // With nothing pending, no stale rows and no pruning to do, nothing is written.
    if (pending_.empty() && !outOfDate && !(complete && unmet))
        return true;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false; // another scan writes: this one's keys are not kept
    auto rollback = [this] {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    Statement findFolder(db_, "SELECT id FROM folders WHERE path = ?1");
    Statement addFolder(db_, "INSERT INTO folders(path) VALUES(?1)");
    Statement put(db_, "INSERT OR REPLACE INTO checksums(device, inode, size, modified, changed, folder, prefix,"
                       " whole, seal) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    Statement drop(db_, "DELETE FROM checksums WHERE device = ?1 AND inode = ?2");
    if (!findFolder.Ok() || !addFolder.Ok() || !put.Ok() || !drop.Ok())
        return rollback();

    // Folder ids, looked up once per folder.
    size_t written = 0;
    absl::flat_hash_map<std::string, int64_t> folderIds;
    // A failed lookup stays cached as -1, and the caller rolls back on it.
    auto folderId = [&](const std::string& path) -> int64_t {
        auto [it, fresh] = folderIds.try_emplace(path, -1);
        if (!fresh)
            return it->second;
        // The blob is bound without a copy. pendingFolders_ holds the string until Save ends.
        sqlite3_bind_blob(*findFolder, 1, path.data(), int(path.size()), SQLITE_STATIC);
        if (findFolder.Step() == SQLITE_ROW) {
            it->second = sqlite3_column_int64(*findFolder, 0);
            findFolder.Reset();
            return it->second;
        }
        sqlite3_bind_blob(*addFolder, 1, path.data(), int(path.size()), SQLITE_STATIC);
        if (addFolder.Step() == SQLITE_DONE)
            it->second = sqlite3_last_insert_rowid(db_);
        return it->second;
    };

    // In key order, so that the rows go into the table's pages one after
    // the other instead of touching pages all over it.
    std::vector<const std::pair<const FileId, Pending>*> order;
    order.reserve(pending_.size());
    for (const auto& item : pending_)
        order.push_back(&item);
    std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return std::pair(a->first.device, a->first.inode) < std::pair(b->first.device, b->first.inode);
    });
    for (const auto* item : order) {
        const FileId& id = item->first;
        const Pending& p = item->second;
        const Entry* old = p.stored >= 0 ? &entries_[size_t(p.stored)] : nullptr;
        RowImage row{};
        ContentKey prefix = p.prefix, whole = p.whole;
        bool hasWhole = p.hasWhole;
        // A missing first-bytes key is taken from the stored row. A missing whole key is also kept
        // from it, so rewriting a row never loses a key.
        if (!p.hasPrefix) {
            if (!old)
                continue; // a whole key without first bytes: never read that way
            prefix = old->prefix;
        }
        if (!hasWhole && old && old->hasWhole) {
            hasWhole = true;
            whole = old->whole;
        }
        // The row is skipped only when this pass brought a first-bytes key, inherited no whole
        // key, and every key equals the stored row's.
        if (p.hasPrefix && p.hasWhole == hasWhole && old && old->prefix == prefix && old->hasWhole == hasWhole &&
            (!hasWhole || old->whole == whole))
            continue; // nothing new
        const int64_t folder = folderId(pendingFolders_[p.folder]);
        if (folder < 0)
            return rollback();
        row.values[0] = int64_t(id.device);
        row.values[1] = int64_t(id.inode);
        row.values[2] = p.stamp.size;
        row.values[3] = p.stamp.modified;
        row.values[4] = p.stamp.changed;
        row.values[5] = folder;
        PutKey(prefix, row.prefix);
        if (hasWhole)
            PutKey(whole, row.whole);
        row.hasWhole = hasWhole;
        sqlite3_stmt* s = *put;
        for (int c = 0; c < 6; ++c)
            sqlite3_bind_int64(s, c + 1, row.values[c]);
        sqlite3_bind_blob(s, 7, row.prefix, int(kKeyBytes), SQLITE_STATIC);
        if (hasWhole)
            sqlite3_bind_blob(s, 8, row.whole, int(kKeyBytes), SQLITE_STATIC);
        else
            sqlite3_bind_null(s, 8);
        sqlite3_bind_int64(s, 9, SealOf(row));
        if (put.Step() != SQLITE_DONE)
            return rollback();
        ++written;
        if (auto it = index_.find(id); it != index_.end())
            SetMark(entries_[it->second], kMet); // replaced, not to be dropped
    }

    // The folders below the starting folders, for pruning.
    absl::flat_hash_set<int64_t> below;
    // The folders are matched by a byte-prefix test on each root's path.
    if (complete && unmet) {
        Statement all(db_, "SELECT id, path FROM folders");
        if (!all.Ok())
            return rollback();
        int rc;
        while ((rc = all.Step()) == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(*all, 1));
            const std::string_view path(bytes ? bytes : "", size_t(sqlite3_column_bytes(*all, 1)));
            for (const std::string& root : roots)
                if (!root.empty() && path.substr(0, root.size()) == root) {
                    below.insert(sqlite3_column_int64(*all, 0));
                    break;
                }
        }
        if (rc != SQLITE_DONE)
            return rollback();
    }
    int64_t dropped = 0;
    for (Entry& e : entries_) {
        const uint8_t m = MarkOf(e);
        // Rows marked met are kept. Unmet rows are dropped only when their folder is below a root,
        // and below is filled only after a complete scan. Out-of-date rows are always dropped.
        if (m == kMet || (m == kUnmet && !below.contains(e.folder)))
            continue;
        sqlite3_bind_int64(*drop, 1, int64_t(e.id.device));
        sqlite3_bind_int64(*drop, 2, int64_t(e.id.inode));
        if (drop.Step() != SQLITE_DONE)
            return rollback();
        ++dropped;
    }
    // Removes folder rows that no checksum row refers to any more.
    if (dropped > 0 && sqlite3_exec(db_, "DELETE FROM folders WHERE id NOT IN (SELECT folder FROM checksums)", nullptr,
                                    nullptr, nullptr) != SQLITE_OK)
        return rollback();
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return rollback();
    // Pending keys are cleared only after the commit; on any failure they stay in place.
    pending_.clear();
    pendingFolders_.clear();
    Publish([&](Report& r) {
        r.written = written;
        r.dropped = size_t(dropped);
    });
    return true;
}

} // namespace kvl

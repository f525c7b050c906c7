/*
 * Reads store files through DbxData, whose Read never goes past Size; DbxMemory serves bytes in
 * memory and DbxFile serves an open file. WalkTree follows the index tree from the offset stored
 * in the header, using an explicit stack, and hands each decoded record to a callback.
 * ReadDbxFolders and ReadDbxMessages turn a record's index words into struct fields: the low byte
 * is a property code, and the upper 24 bits are either the value itself or an offset into the data
 * area. ReadDbxBody follows a chain of fixed-size text blocks. FindStoreRoot finds the store
 * folder in the registry substitute, and DbxFile opens one file inside it.
 */
#include "tools/mail/DbxReader.h"

#include "platform/IniFile.h"
#include "platform/RegistryStore.h"
#include "platform/TextCase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace kvl {

namespace {

// Fixed offsets in the file header; each is read as a little-endian 32-bit word.
constexpr uint64_t kRootOffsetAt = 48;
constexpr uint64_t kItemCountAt = 196;
constexpr size_t kNodeHeader = 24;
constexpr size_t kEntrySize = 12;
constexpr size_t kRecordHeader = 12;
// A text block is 528 bytes, of which kBlockText bytes, starting at byte 16, hold text.
constexpr size_t kBlockSize = 528;
constexpr size_t kBlockText = 512;

uint32_t U32(const unsigned char* p)
{
    // The word is built little-endian whatever the host's byte order: the bytes 01 02 03 04 give
    // 0x04030201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t U64(const unsigned char* p) { return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32; }

bool ReadU32(const DbxData& data, uint64_t offset, uint32_t& value)
{
    unsigned char b[4];
    if (!data.Read(offset, b, sizeof b))
        return false;
    value = U32(b);
    return true;
}

// The file's item count; false when it is 0 or less or cannot be read.
bool HasItems(const DbxData& data)
{
    uint32_t count = 0;
    // The signed cast makes a stored 0xFFFFFFFF read as -1, so a count with its top bit set counts
    // as none.
    return ReadU32(data, kItemCountAt, count) && int32_t(count) > 0;
}

// One object record: its index words and its data area.
struct Record {
    uint32_t offset = 0;
    std::vector<uint32_t> words;
    std::string area;

    // The zero-terminated text at v in the data area (up to the area's end).
    std::string Text(uint32_t v) const
    {
        // A v at or past the end gives empty text; a missing terminator makes the text run to the
        // area's end.
        if (v >= area.size())
            return {};
        const size_t end = area.find('\0', v);
        return area.substr(v, (end == std::string::npos ? area.size() : end) - v);
    }
    // n bytes at v in the data area; false when they are not all there.
    bool Bytes(uint32_t v, size_t n, const unsigned char*& out) const
    {
        // The check is written as a subtraction so that v + n cannot overflow.
        if (v > area.size() || area.size() - v < n)
            return false;
        out = reinterpret_cast<const unsigned char*>(area.data()) + v;
        return true;
    }
};

// Walks the index tree of data, calling onRecord for each record (in the
// order the walk meets them). Each node and record is read once, and the
// entries and record bytes read stay within the file's size, since in a
// sound file nodes and records do not overlap: a file that claims more ends
// the walk.
template <class OnRecord>
void WalkTree(const DbxData& data, OnRecord onRecord)
{
    uint32_t root = 0;
    if (!ReadU32(data, kRootOffsetAt, root))
        return;
    const uint64_t size = data.Size();
    // Budgets for the whole walk: all nodes together may claim at most size / 12 + 1 entries, and
    // all records together at most size bytes.
    uint64_t entryBudget = size / kEntrySize + 1;
    uint64_t recordBudget = size;
    // visited holds node offsets and records holds record offsets; meeting either offset a second
    // time is skipped, which breaks loops.
    std::unordered_set<uint32_t> visited, records;

    enum class Kind { Link, Record };
    struct Task {
        Kind kind;
        uint32_t offset;
    };
    std::vector<Task> tasks;
    // A root of 0 means an empty tree, and nothing is walked.
    if (root > 0)
        tasks.push_back({Kind::Link, root});
    std::vector<unsigned char> entries;
    while (!tasks.empty()) {
        const Task task = tasks.back();
        tasks.pop_back();
        if (task.kind == Kind::Record) {
            // A record is marked before it is read, so one that fails to read is not tried again.
            if (!records.insert(task.offset).second)
                continue;
            unsigned char head[kRecordHeader];
            // A record's first word must repeat its own offset; if it does not, the offset is
            // skipped.
            if (!data.Read(task.offset, head, sizeof head) || U32(head) != task.offset)
                continue;
            const uint32_t s = U32(head + 4);
            // head[10] counts the 4-byte index words at the start of the s bytes. With s = 20 and
            // k = 3, the words take 12 bytes and the data area the other 8.
            const unsigned k = head[10];
            // A size below its index words, or past the end, ends this record.
            if (s < 4u * k || s > recordBudget)
                continue;
            Record record;
            record.offset = task.offset;
            std::string bytes(s, '\0');
            if (!data.Read(uint64_t(task.offset) + kRecordHeader, bytes.data(), s))
                continue;
            // The budget shrinks only for records that were actually read.
            recordBudget -= s;
            record.words.resize(k);
            for (unsigned i = 0; i < k; ++i)
                record.words[i] = U32(reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i);
            // The offsets v in the words count from the start of this area, just after the index
            // words.
            record.area = bytes.substr(4u * k);
            onRecord(record);
            continue;
        }
        // A link: walked when no walk has passed that node yet.
        if (visited.count(task.offset))
            continue;
        unsigned char head[kNodeHeader];
        if (!data.Read(task.offset, head, sizeof head) || U32(head) != task.offset)
            continue;
        // Only a node whose header checks out is marked as visited.
        visited.insert(task.offset);
        const uint32_t second = U32(head + 8), first = U32(head + 12);
        // The entry count is the upper 24 bits of the word at 16; its low byte is dropped.
        const uint64_t n = U32(head + 16) >> 8;
        if (n > entryBudget)
            return;
        entryBudget -= n;
        entries.resize(n * kEntrySize);
        if (n > 0 && !data.Read(uint64_t(task.offset) + kNodeHeader, entries.data(), entries.size()))
            entries.clear();
        // Pushed in reverse: the link at 12, then 8, then each entry's record and child.
        for (size_t i = entries.size() / kEntrySize; i-- > 0;) {
            // Each 12-byte entry holds a record offset at 0 and a child link at 4; its last 4
            // bytes are not read.
            const uint32_t object = U32(&entries[i * kEntrySize]);
            const uint32_t child = U32(&entries[i * kEntrySize + 4]);
            if (child > 0)
                tasks.push_back({Kind::Link, child});
            if (object > 0)
                tasks.push_back({Kind::Record, object});
        }
        if (second > 0)
            tasks.push_back({Kind::Link, second});
        if (first > 0)
            tasks.push_back({Kind::Link, first});
    }
}

} // namespace

bool DbxMemory::Read(uint64_t offset, void* out, size_t size) const
{
    // The bounds are checked by subtraction, so offset + size cannot overflow.
    if (offset > bytes_.size() || bytes_.size() - offset < size)
        return false;
    std::memcpy(out, bytes_.data() + offset, size);
    return true;
}

bool ReadDbxFolders(const DbxData& data, std::vector<Toe5_FolderInfo>& folders)
{
    if (!HasItems(data))
        return false;
    WalkTree(data, [&](const Record& r) {
        bool kept = false;
        // A record counts as a folder only when one of its words carries code 3 or 6; other
        // records are skipped.
        for (uint32_t w : r.words)
            kept = kept || (w & 0xFF) == 3 || (w & 0xFF) == 6;
        if (!kept)
            return;
        Toe5_FolderInfo folder;
        for (uint32_t w : r.words) {
            const uint32_t v = w >> 8;
            switch (w & 0xFF) {
            // Codes 128 and 129 hold their value in the word itself; codes 2 and 3 point to text
            // in the data area.
            case 128: folder.FolderId = int32_t(v); break;
            case 129: folder.ParentId = int32_t(v); break;
            case 2: folder.Name = r.Text(v); break;
            case 3: folder.FileName = r.Text(v); break;
            default: break;
            }
        }
        folders.push_back(std::move(folder));
    });
    return true;
}

bool ReadDbxMessages(const DbxData& data, std::vector<Toe5_MessageInfo>& messages)
{
    if (!HasItems(data))
        return false;
    WalkTree(data, [&](const Record& r) {
        Toe5_MessageInfo m;
        m.Offset = r.offset;
        for (uint32_t w : r.words) {
            const uint32_t v = w >> 8;
            const unsigned char* p = nullptr;
            switch (w & 0xFF) {
            case 1:
                // Codes 1, 2, 4 and 18 point to fixed-size values in the area, and a field stays 0
                // when its bytes are not all there. For Flags, the 3 bytes 01 02 03 give 0x030201.
                if (r.Bytes(v, 3, p))
                    m.Flags = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                break;
            case 2:
                if (r.Bytes(v, 8, p))
                    m.SecondTime = U64(p);
                break;
            case 4:
                if (r.Bytes(v, 4, p))
                    m.BodyOffset = U32(p);
                break;
            case 7: m.MessageId = r.Text(v); break;
            case 8: m.Subject = r.Text(v); break;
            case 13: m.SenderName = r.Text(v); break;
            case 18:
                if (r.Bytes(v, 8, p))
                    m.Received = U64(p);
                break;
            case 9:
            case 10:
            case 11:
            case 14:
            case 19:
            case 26:
            // The code is kept with each text, so callers can tell these properties apart; they
            // stay in word order.
            case 27: m.OtherTexts.emplace_back(int(w & 0xFF), r.Text(v)); break;
            case 128: m.MessageNumber = int32_t(v); break;
            // Codes 129 and 132 also set Flags and BodyOffset, so when a record holds both forms,
            // the later word wins.
            case 129: m.Flags = v; break;
            case 132: m.BodyOffset = v; break;
            case 145: m.Size = int32_t(v); break;
            default: break;
            }
        }
        messages.push_back(std::move(m));
    });
    return true;
}

std::string ReadDbxBody(const DbxData& data, int64_t bodyOffset)
{
    std::string text;
    // An offset above UINT32_MAX cannot be a block offset, which is a 32-bit word.
    if (bodyOffset <= 0 || bodyOffset > int64_t(UINT32_MAX) || !HasItems(data))
        return text;
    std::unordered_set<uint32_t> read;
    uint32_t at = uint32_t(bodyOffset);
    unsigned char block[kBlockSize];
    // A chain that comes back to a block already read ends there.
    while (at != 0 && read.insert(at).second) {
        // Each block starts with its own offset. A mismatch or a short read ends the chain, and
        // the text gathered so far is kept.
        if (!data.Read(at, block, sizeof block) || U32(block) != at)
            break;
        // The block holds its length at 8, the next block's offset at 12 and its text at 16. Text
        // runs up to the first zero byte, at most 512 bytes, and is then cut to the length: a
        // length of 300 with no zero byte gives 300 bytes.
        const size_t length = U32(block + 8);
        const unsigned char* bytes = block + 16;
        size_t n = strnlen(reinterpret_cast<const char*>(bytes), kBlockText);
        if (length < n)
            n = length;
        text.append(reinterpret_cast<const char*>(bytes), n);
        // A next offset of 0 ends the chain.
        at = U32(block + 12);
    }
    return text;
}

bool FileTimeToUnixNanoseconds(uint64_t fileTime, int64_t& nanoseconds)
{
    constexpr uint64_t kEpochDelta = 116444736000000000ULL; // 1601 to 1970 in 100 ns steps
    constexpr uint64_t kLimit = uint64_t(INT64_MAX) / 100;
    // Times before 1970 are refused. So are times whose count of 100 ns steps past 1970 exceeds
    // kLimit, because multiplying by 100 would overflow int64.
    if (fileTime < kEpochDelta || fileTime - kEpochDelta > kLimit)
        return false;
    // One second past 1970, which is kEpochDelta + 10000000, gives 1000000000 ns.
    nanoseconds = int64_t(fileTime - kEpochDelta) * 100;
    return true;
}

namespace {

constexpr const char* kHkcu = "HKEY_CURRENT_USER";
constexpr const char* kExpressKey = "Software\\Microsoft\\Outlook Express";

// %NAME% replaced by the environment's value; a name without one stays as written.
std::string ExpandEnvironment(const std::string& text)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('%', at);
        // A "%" with no closing "%" leaves the rest of the text as it is.
        const size_t close = open == std::string::npos ? open : text.find('%', open + 1);
        if (close == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        const std::string name = text.substr(open + 1, close - open - 1);
        // "%%" has an empty name and is kept as written.
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value)
            out += value;
        else
            out.append(text, open, close - open + 1);
        // Scanning resumes after the closing "%", so an inserted value is never scanned again.
        at = close + 1;
    }
    return out;
}

} // namespace

std::string FindStoreRoot(const std::string& registryFile)
{
    // An empty file name selects the default registry substitute.
    RegistryStore registry = registryFile.empty() ? RegistryStore() : RegistryStore(registryFile);
    std::optional<std::string> root = registry.ReadString(kHkcu, kExpressKey, "Store Root");
    // An empty value is treated like a missing one, and the identity's keys are tried instead.
    if (!root || root->empty()) {
        root.reset();
        const std::optional<std::string> id = registry.ReadString(kHkcu, "Identities", "Default User ID");
        if (id && !id->empty()) {
            // The identity's Outlook Express sub-keys, in the order listed.
            const std::string parent = std::string(kHkcu) + "\\Identities\\" + *id + "\\" + kExpressKey + "\\";
            // The section names of the substitute's file are key paths. Only direct sub-keys of
            // parent are kept, meaning no further backslash, and matching ignores case.
            for (const std::string& section : IniDocument::Load(registry.File()).SectionNames()) {
                if (section.size() <= parent.size() || !SameTextIgnoreCase(section.substr(0, parent.size()), parent))
                    continue;
                const std::string name = section.substr(parent.size());
                if (name.find('\\') != std::string::npos)
                    continue;
                // The hive prefix and its backslash are removed, since ReadString takes the hive
                // and the key apart. The first sub-key that holds a value wins.
                root = registry.ReadString(kHkcu, section.substr(std::strlen(kHkcu) + 1), "Store Root");
                if (root)
                    break;
            }
        }
    }
    // Only the value that was found is expanded.
    return root ? ExpandEnvironment(*root) : std::string();
}

DbxFile::~DbxFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

DbxFile::OpenResult DbxFile::Open(const std::string& storeRoot, const std::string& name)
{
    // Open may be called again. The earlier file is closed and all state is reset, so a failed
    // open leaves the object with nothing open.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    error_ = 0;
    // The name comes from the store's own records: it must stay inside the store folder.
    if (storeRoot.empty() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return OpenResult::Missing;
    std::string path = storeRoot;
    if (path.back() != '/')
        path += '/';
    path += name;
    // O_NOFOLLOW refuses a symbolic link as the final name. O_NONBLOCK keeps a FIFO from blocking
    // the open before fstat rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        // ENOENT and ENOTDIR mean Missing, and any other error means Failed; error_ keeps errno
        // for Error().
        return errno == ENOENT || errno == ENOTDIR ? OpenResult::Missing : OpenResult::Failed;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Anything but a regular file is reported with EINVAL.
        error_ = EINVAL;
        ::close(fd);
        return OpenResult::Failed;
    }
    fd_ = fd;
    size_ = uint64_t(st.st_size);
    return OpenResult::Opened;
}

bool DbxFile::Read(uint64_t offset, void* out, size_t size) const
{
    // Reads are bounded by the size taken at open time, checked by subtraction as in DbxMemory.
    if (fd_ < 0 || offset > size_ || size_ - offset < size)
        return false;
    auto* to = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = ::pread(fd_, to, size, off_t(offset));
        // A read cut off by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 means the file ended sooner than its size said, and the read fails.
        if (n <= 0)
            return false;
        to += n;
        offset += uint64_t(n);
        size -= size_t(n);
    }
    return true;
}

} // namespace kvl

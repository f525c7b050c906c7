#pragma once
// Our reader of the Outlook Express store files (.dbx): the index tree of a
// file, its folder or message records, and a message's text blocks. It only
// reads. Every read is checked against the data's end; each node, record and
// text block is read at most once, so a damaged file (links that loop,
// sizes that lie, offsets past the end) ends the read, never hangs it.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvl {

struct Toe5_FolderInfo {
    int32_t FolderId = 0;
    int32_t ParentId = 0;
    std::string Name;
    std::string FileName; // the file, in the store folder, holding the folder's messages
};

struct Toe5_MessageInfo {
    uint32_t Offset = 0; // of the record in its file
    uint32_t Flags = 0;
    uint64_t SecondTime = 0;
    int64_t BodyOffset = 0;
    std::string MessageId;
    std::string Subject;
    std::string SenderName;
    uint64_t Received = 0; // Windows file time (UTC)
    int32_t MessageNumber = 0;
    int32_t Size = 0;
    // The other texts kept in the record (properties 9, 10, 11, 14, 19, 26, 27).
    std::vector<std::pair<int, std::string>> OtherTexts;
};

// Where a store file's bytes come from: a file read piece by piece, or bytes in memory.
class DbxData {
public:
    virtual ~DbxData() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly size bytes at offset; false when they are not all there.
    virtual bool Read(uint64_t offset, void* out, size_t size) const = 0;
};

class DbxMemory : public DbxData {
public:
    explicit DbxMemory(std::string_view bytes) : bytes_(bytes) { }
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, void* out, size_t size) const override;

private:
    std::string_view bytes_;
};

// Reads the index tree of data. False, with nothing added, when the file's
// item count is 0 or less (or its header is cut short); true otherwise.
bool ReadDbxFolders(const DbxData& data, std::vector<Toe5_FolderInfo>& folders);
bool ReadDbxMessages(const DbxData& data, std::vector<Toe5_MessageInfo>& messages);
// The text of a message from its first block; empty when bodyOffset is 0
// or less or the file's item count is 0 or less.
std::string ReadDbxBody(const DbxData& data, int64_t bodyOffset);

// A file time (100 ns steps since 1601, UTC) as nanoseconds since 1970;
// false when it is out of range.
bool FileTimeToUnixNanoseconds(uint64_t fileTime, int64_t& nanoseconds);

// The store folder: "Store Root" of the registry substitute's Outlook
// Express key, else of the default identity's; environment variables in it
// (%NAME%) expanded. Empty when none is set. registryFile: the registry
// substitute's file (empty: the default one).
std::string FindStoreRoot(const std::string& registryFile = {});

// A store file in storeRoot, opened without following a link and only
// when it is a regular file.
class DbxFile : public DbxData {
public:
    enum class OpenResult { Opened, Missing, Failed };
    DbxFile() = default;
    ~DbxFile() override;
    DbxFile(const DbxFile&) = delete;
    DbxFile& operator=(const DbxFile&) = delete;
    // name must be a plain file name: one holding "/" (or "." or "..") is Missing.
    OpenResult Open(const std::string& storeRoot, const std::string& name);
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, size_t size) const override;
    int Error() const { return error_; }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    int error_ = 0;
};

} // namespace kvl

#pragma once
// A read-only reader of RealMedia files: walks the chunks (big-endian) and
// keeps the file header, properties, media properties, content description,
// data header and index chunks. Only the content description is used (song
// titles); the rest is read so that the walk knows the layout.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvl {

struct TRMFileHeader {
    uint16_t objectVersion = 0;
    uint32_t fileVersion = 0;
    uint32_t numHeaders = 0;
};

struct TRMProperties {
    uint16_t objectVersion = 0;
    uint32_t maxBitRate = 0, avgBitRate = 0, maxPacketSize = 0, avgPacketSize = 0, numPackets = 0;
    uint32_t duration = 0, preroll = 0, indexOffset = 0, dataOffset = 0;
    uint16_t numStreams = 0, flags = 0;
};

struct TRMMediaProperties {
    uint16_t objectVersion = 0;
    uint16_t streamNumber = 0;
    uint32_t maxBitRate = 0, avgBitRate = 0, maxPacketSize = 0, avgPacketSize = 0;
    uint32_t startTime = 0, preroll = 0, duration = 0;
    std::string streamName, mimeType;
    std::string typeSpecificData;
};

// Each text is kept as stored (8-bit; its length is the string's size).
struct TRMContentDescription {
    uint16_t objectVersion = 0;
    std::string title, author, copyright, comment;
};

struct TRMDataHeader {
    uint16_t objectVersion = 0;
    uint32_t numPackets = 0;
    uint32_t nextDataHeader = 0;
    uint64_t packetsBegin = 0; // chunk start + 18
    uint64_t packetsEnd = 0;   // chunk start + chunk size
};

struct TRMIndexRecord {
    uint16_t objectVersion = 0;
    uint32_t timestamp = 0, offset = 0, packetCount = 0;
};

struct TRMIndex {
    uint16_t objectVersion = 0;
    uint32_t numIndices = 0;
    uint16_t streamNumber = 0;
    uint32_t nextIndexHeader = 0;
    std::vector<TRMIndexRecord> records; // those that lie inside the file
};

// Opening never writes and never reads outside the file. A walk ends at an
// unknown identifier, at a chunk whose size is smaller than its header or
// runs past the end of the file, or after a chunk whose size is 0. Problems
// are not shown; they are kept as a warning (text and caption) that a
// caller outside a scan may show.
class TRMFile {
public:
    TRMFile() = default;
    ~TRMFile();
    TRMFile(const TRMFile&) = delete;
    TRMFile& operator=(const TRMFile&) = delete;

    // Opens the file read-only and walks its chunks; false when the path
    // is empty or the file is missing, not a regular file or unreadable.
    bool Open(const std::string& path);
    void Close();

    const std::string& Path() const { return path_; }
    const std::optional<TRMFileHeader>& FileHeader() const { return fileHeader_; }
    const std::optional<TRMProperties>& Properties() const { return properties_; }
    const std::vector<TRMMediaProperties>& MediaProperties() const { return mediaProperties_; }
    // Absent when the file has no "CONT" chunk.
    const std::optional<TRMContentDescription>& ContentDescription() const { return content_; }
    const std::optional<TRMDataHeader>& DataHeader() const { return dataHeader_; }
    const std::vector<TRMIndex>& Indexes() const { return indexes_; }

    // The last problem met (empty when none), with its caption.
    const std::string& WarningText() const { return warningText_; }
    const std::string& WarningCaption() const { return warningCaption_; }

private:
    void Walk();
    void Reset();

    int fd_ = -1;
    uint64_t fileSize_ = 0;
    std::string path_;
    std::optional<TRMFileHeader> fileHeader_;
    std::optional<TRMProperties> properties_;
    std::vector<TRMMediaProperties> mediaProperties_;
    std::optional<TRMContentDescription> content_;
    std::optional<TRMDataHeader> dataHeader_;
    std::vector<TRMIndex> indexes_;
    std::string warningText_, warningCaption_;
};

} // namespace kvl

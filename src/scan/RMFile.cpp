/*
 * Reads the chunk structure of a file whose chunks each start with a 4-byte identifier, a
 * big-endian 32-bit size and a 16-bit version. Open clears earlier results, keeps the descriptor
 * and calls Walk. Walk steps from offset 0 one chunk at a time and fills the header, properties,
 * content, data header, media property and index members. All reads go through ChunkReader with
 * pread at explicit offsets, so the descriptor's own offset is never used. An unknown identifier
 * stops the walk and leaves a warning text and caption.
 */
#include "scan/RMFile.h"

#include "core/TextHelpers.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

// 4 identifier bytes + 4 size bytes + 2 version bytes.
constexpr uint64_t kHeaderSize = 10; // identifier, chunk size, object version

// Big-endian fields read at a position; a field that would pass the end of
// the file fails, and every later read fails too.
class ChunkReader {
public:
    ChunkReader(int fd, uint64_t fileSize, uint64_t pos) : fd_(fd), size_(fileSize), pos_(pos) { }
    bool ok() const { return ok_; }
    uint64_t pos() const { return pos_; }

    bool Bytes(void* out, uint64_t n)
    {
        // n is tested against size_ first, so size_ - n cannot wrap below zero.
        if (!ok_ || n > size_ || pos_ > size_ - n) {
            ok_ = false;
            return false;
        }
        auto* p = static_cast<char*>(out);
        uint64_t done = 0;
        while (done < n) {
            ssize_t got = pread(fd_, p + done, n - done, off_t(pos_ + done));
            // Zero means the file ended before the size from fstat, for example because it shrank
            // after Open.
            if (got <= 0) {
                ok_ = false;
                return false;
            }
            done += uint64_t(got);
        }
        pos_ += n;
        return true;
    }
    uint8_t U8()
    {
        uint8_t b = 0;
        Bytes(&b, 1);
        return b;
    }
    uint16_t U16()
    {
        uint8_t b[2] = {};
        Bytes(b, 2);
        // After a failed read the bytes stay zero, so a failed field reads as 0.
        return uint16_t(b[0] << 8 | b[1]);
    }
    uint32_t U32()
    {
        uint8_t b[4] = {};
        Bytes(b, 4);
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }
    std::string Text(uint64_t n)
    {
        std::string s;
        // The length is checked before resize, so a damaged length cannot cause a huge allocation.
        // pos_ never passes size_, so the subtraction cannot wrap.
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return s;
        }
        s.resize(n);
        if (!Bytes(s.data(), n))
            s.clear();
        return s;
    }

private:
    int fd_;
    uint64_t size_;
    uint64_t pos_;
    bool ok_ = true;
};

} // namespace

TRMFile::~TRMFile() { Close(); }

void TRMFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void TRMFile::Reset()
{
    // Closes any earlier descriptor, so one object can open files in turn.
    Close();
    fileSize_ = 0;
    path_.clear();
    fileHeader_.reset();
    properties_.reset();
    mediaProperties_.clear();
    content_.reset();
    dataHeader_.reset();
    indexes_.clear();
    warningText_.clear();
    warningCaption_.clear();
}

bool TRMFile::Open(const std::string& path)
{
    if (path.empty())
        return false;
    Reset();
    // Non-blocking so that a FIFO given by mistake cannot hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st { };
    // Directories, devices and FIFOs are refused here, after the non-blocking open.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        warningText_ = "找不到指定文件";
        warningCaption_ = "文件没找到";
        return false;
    }
    fd_ = fd;
    fileSize_ = uint64_t(st.st_size);
    path_ = path;
    // Open succeeds even when Walk stops early; problems are left in warningText_.
    Walk();
    return true;
}

void TRMFile::Walk()
{
    uint64_t p = 0;
    while (p < fileSize_) {
        ChunkReader r(fd_, fileSize_, p);
        char id[4];
        if (!r.Bytes(id, 4))
            break;
        const uint32_t chunkSize = r.U32();
        const uint16_t version = r.U16();
        if (!r.ok())
            break;
        // A size that cannot hold the header would walk backwards or in place.
        if (chunkSize != 0 && chunkSize < kHeaderSize)
            break;

        if (std::memcmp(id, ".RMF", 4) == 0) {
            TRMFileHeader h;
            h.objectVersion = version;
            h.fileVersion = r.U32();
            h.numHeaders = r.U32();
            fileHeader_ = h;
        } else if (std::memcmp(id, "PROP", 4) == 0) {
            TRMProperties h;
            h.objectVersion = version;
            h.maxBitRate = r.U32();
            h.avgBitRate = r.U32();
            h.maxPacketSize = r.U32();
            h.avgPacketSize = r.U32();
            h.numPackets = r.U32();
            h.duration = r.U32();
            h.preroll = r.U32();
            h.indexOffset = r.U32();
            h.dataOffset = r.U32();
            h.numStreams = r.U16();
            h.flags = r.U16();
            properties_ = h;
        } else if (std::memcmp(id, "CONT", 4) == 0) {
            // A truncated description keeps the texts read before the end.
            TRMContentDescription c;
            c.objectVersion = version;
            c.title = r.Text(r.U16());
            c.author = r.Text(r.U16());
            c.copyright = r.Text(r.U16());
            c.comment = r.Text(r.U16());
            content_ = c;
        } else if (std::memcmp(id, "DATA", 4) == 0) {
            TRMDataHeader d;
            d.objectVersion = version;
            d.numPackets = r.U32();
            d.nextDataHeader = r.U32();
            // 10 header bytes, then 4 for numPackets and 4 for nextDataHeader, give 18.
            d.packetsBegin = p + 18;
            d.packetsEnd = p + chunkSize;
            dataHeader_ = d;
        } else if (std::memcmp(id, "MDPR", 4) == 0) {
            TRMMediaProperties m;
            m.objectVersion = version;
            m.streamNumber = r.U16();
            m.maxBitRate = r.U32();
            m.avgBitRate = r.U32();
            m.maxPacketSize = r.U32();
            m.avgPacketSize = r.U32();
            m.startTime = r.U32();
            m.preroll = r.U32();
            m.duration = r.U32();
            m.streamName = r.Text(r.U8());
            m.mimeType = r.Text(r.U8());
            m.typeSpecificData = r.Text(r.U32());
            mediaProperties_.push_back(std::move(m));
        } else if (std::memcmp(id, "INDX", 4) == 0) {
            TRMIndex x;
            x.objectVersion = version;
            x.numIndices = r.U32();
            x.streamNumber = r.U16();
            x.nextIndexHeader = r.U32();
            // Records are read only inside the chunk (and the file).
            const uint64_t end = chunkSize ? p + chunkSize : fileSize_;
            // Each record takes 14 bytes (2 + 4 + 4 + 4). If numIndices claims 1000 but the chunk
            // has room for 3, only 3 are read.
            for (uint32_t i = 0; i < x.numIndices && r.ok() && r.pos() + 14 <= end; ++i) {
                TRMIndexRecord rec;
                rec.objectVersion = r.U16();
                rec.timestamp = r.U32();
                rec.offset = r.U32();
                rec.packetCount = r.U32();
                // A record cut off by the end of the file is dropped.
                if (r.ok())
                    x.records.push_back(rec);
            }
            indexes_.push_back(std::move(x));
        } else {
            warningText_ = FormatText("在文件%lld位置，找到未知的标记头标识：%4.4s", static_cast<long long>(p),
                                      std::string(id, 4).c_str());
            warningCaption_ = "未知的文件格式";
            break;
        }

        // A zero size would leave p where it is and loop for ever.
        if (chunkSize == 0)
            break;
        // chunkSize is at least 10 here, so each step moves forward. p is 64-bit, so adding 32-bit
        // sizes cannot overflow it.
        p += chunkSize;
    }
}

} // namespace kvl

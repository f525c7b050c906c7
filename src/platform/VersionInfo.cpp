/*
 * Reads version numbers from executables without loading them. FileVersionText scans an ELF64
 * file's section headers for a ".kvl_version" section and returns the text after "FileVersion=".
 * ReadPeVersion walks a PE file through a byte-reader callback: headers, the resource data
 * directory, the section table, three resource directory levels, then VS_FIXEDFILEINFO. The
 * Bounded wrapper refuses reads that would pass the file size. PeVersionOfFile supplies that
 * reader over an open descriptor.
 */
#include "platform/VersionInfo.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvl {

namespace {

bool ReadAt(int fd, uint64_t offset, void* out, size_t size)
{
    // pread leaves the file position alone, and a short read counts as failure.
    return ::pread(fd, out, size, off_t(offset)) == ssize_t(size);
}

} // namespace

std::string FileVersionText(const std::string& path)
{
    // O_NONBLOCK stops open from waiting on a FIFO; the S_ISREG check below then turns such files
    // away.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const uint64_t file_size = uint64_t(st.st_size);

    Elf64_Ehdr eh{};
    // Only 64-bit ELF is accepted; any other file yields an empty string.
    if (!ReadAt(fd, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    // At most 4096 headers keeps the table read to 4096 * 64 bytes = 256 KiB. The name table index
    // must lie within the table.
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shnum > 4096 || eh.e_shstrndx >= eh.e_shnum)
        return {};
    // Compares against the room left after the offset instead of adding, so a huge e_shnum or
    // e_shoff cannot wrap around.
    if (eh.e_shoff > file_size || eh.e_shnum * sizeof(Elf64_Shdr) > file_size - eh.e_shoff)
        return {};
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!ReadAt(fd, eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
        return {};
    const Elf64_Shdr& names = sections[eh.e_shstrndx];
    if (names.sh_offset > file_size || names.sh_size > file_size - names.sh_offset || names.sh_size > (1 << 20))
        return {};
    // Reads at most 1 MiB of names. The extra zero byte terminates the last name, so strcmp below
    // stays inside the buffer.
    std::vector<char> name_table(names.sh_size + 1, '\0');
    if (!ReadAt(fd, names.sh_offset, name_table.data(), names.sh_size))
        return {};

    static const char kSection[] = ".kvl_version";
    static const char kPrefix[] = "FileVersion=";
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_name >= names.sh_size || std::strcmp(&name_table[s.sh_name], kSection) != 0)
            continue;
        if (s.sh_offset > file_size || s.sh_size > file_size - s.sh_offset || s.sh_size > 4096)
            return {};
        std::string text(s.sh_size, '\0');
        if (!ReadAt(fd, s.sh_offset, text.data(), text.size()))
            return {};
        // Cuts the text at its first zero byte, dropping padding.
        text = text.c_str();
        if (text.rfind(kPrefix, 0) != 0)
            return {};
        // sizeof counts the terminator, hence the minus one: "FileVersion=1.2" yields "1.2".
        return text.substr(sizeof kPrefix - 1);
    }
    return {};
}

} // namespace kvl

namespace kvl {

namespace {

// Reads little-endian 16- and 32-bit values byte by byte, so the host's byte order does not
// matter. Each read must lie wholly inside [0, size).
class Bounded {
public:
    Bounded(uint64_t size, const ReadBytesAt& read) : size_(size), read_(read) { }
    bool Bytes(uint64_t offset, void* out, size_t n) const
    {
        // Checks the offset first, then compares n with the remaining room, so no sum can
        // overflow.
        return offset <= size_ && n <= size_ - offset && read_(offset, out, n);
    }
    bool U16(uint64_t offset, uint16_t& v) const
    {
        uint8_t b[2];
        if (!Bytes(offset, b, 2))
            return false;
        v = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool U32(uint64_t offset, uint32_t& v) const
    {
        uint8_t b[4];
        if (!Bytes(offset, b, 4))
            return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }

private:
    uint64_t size_;
    const ReadBytesAt& read_;
};

struct Section {
    uint32_t virtualAddress = 0, virtualSize = 0, rawSize = 0, rawOffset = 0;
};

constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr uint16_t kMaxSections = 96;
constexpr uint32_t kMaxEntries = 4096;

// The file offset of an RVA and how many bytes of the section follow it.
bool FileOffsetOf(const std::vector<Section>& sections, uint32_t rva, uint64_t& offset, uint64_t& room)
{
    for (const Section& s : sections) {
        // A section covers the larger of its virtual and raw sizes. An RVA past the raw data has
        // no bytes in the file and gives false. Example: section at RVA 0x2000, raw offset 0x800,
        // raw size 0x400; RVA 0x2100 maps to offset 0x900 with room 0x300.
        const uint64_t span = std::max(s.virtualSize, s.rawSize);
        if (rva >= s.virtualAddress && uint64_t(rva) < uint64_t(s.virtualAddress) + span) {
            const uint64_t into = rva - s.virtualAddress;
            if (into >= s.rawSize)
                return false;
            offset = uint64_t(s.rawOffset) + into;
            room = s.rawSize - into;
            return true;
        }
    }
    return false;
}

// The entry of a resource directory at dirOffset (inside the resource
// section at base, of size limit) whose id is wanted, or the first entry
// when wanted is 0. Its OffsetToData field, or false.
bool FindEntry(const Bounded& in, uint64_t base, uint64_t limit, uint32_t dirOffset, uint32_t wanted, uint32_t& target)
{
    uint16_t named = 0, ids = 0;
    if (dirOffset > limit || limit - dirOffset < 16 || !in.U16(base + dirOffset + 12, named) ||
        !in.U16(base + dirOffset + 14, ids))
        return false;
    // The directory header is 16 bytes, with named and id counts at +12 and +14. Entries of 8
    // bytes follow, capped at 4096.
    const uint32_t count = std::min<uint32_t>(uint32_t(named) + ids, kMaxEntries);
    for (uint32_t k = 0; k < count; ++k) {
        const uint64_t at = uint64_t(dirOffset) + 16 + uint64_t(k) * 8;
        if (at + 8 > limit)
            return false;
        uint32_t name = 0, data = 0;
        if (!in.U32(base + at, name) || !in.U32(base + at + 4, data))
            return false;
        // Named entries have the high bit of name set, so an id search skips them. A wanted of 0
        // takes the first entry of either kind.
        if (wanted == 0 || (!(name & 0x80000000u) && name == wanted)) {
            target = data;
            return true;
        }
    }
    return false;
}

} // namespace

std::string PeVersion::Text() const
{
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
           std::to_string(parts[3]);
}

PeVersion ReadPeVersion(uint64_t fileSize, const ReadBytesAt& read)
{
    PeVersion result;
    const Bounded in(fileSize, read);
    uint16_t mz = 0;
    uint32_t peOffset = 0, signature = 0;
    // Checks the DOS signature at 0, reads the header offset stored at 0x3C, and checks the PE
    // signature there.
    if (!in.U16(0, mz) || mz != 0x5A4D || !in.U32(0x3C, peOffset) || !in.U32(peOffset, signature) ||
        signature != 0x00004550)
        return result;
    // From here on the file is known to be PE, so a failure reports Broken rather than NotPe.
    result.kind = PeVersion::Broken;
    const uint64_t coff = uint64_t(peOffset) + 4;
    uint16_t sectionCount = 0, optionalSize = 0, magic = 0;
    // In the COFF header, the section count is at +2 and the optional header size at +16. The
    // optional header starts at +20 with its magic.
    if (!in.U16(coff + 2, sectionCount) || !in.U16(coff + 16, optionalSize) || !in.U16(coff + 20, magic))
        return result;
    const uint64_t optional = coff + 20;
    uint32_t dirCountOffset = 0;
    // PE32 and PE32+ keep NumberOfRvaAndSizes 92 and 108 bytes into the optional header.
    if (magic == 0x10b)
        dirCountOffset = 92;
    else if (magic == 0x20b)
        dirCountOffset = 108;
    else
        return result;
    uint32_t dirCount = 0, resourceRva = 0, resourceSize = 0;
    if (!in.U32(optional + dirCountOffset, dirCount))
        return result;
    // Data directories follow the count as 8-byte pairs, and the resource directory is index 2.
    const uint64_t resourceDir = optional + dirCountOffset + 4 + 2 * 8;
    if (dirCount <= 2 || resourceDir + 8 > optional + optionalSize) {
        result.kind = PeVersion::NoVersion;
        return result;
    }
    if (!in.U32(resourceDir, resourceRva) || !in.U32(resourceDir + 4, resourceSize))
        return result;
    if (resourceRva == 0 || resourceSize == 0) {
        result.kind = PeVersion::NoVersion;
        return result;
    }
    if (sectionCount > kMaxSections)
        return result;
    std::vector<Section> sections(sectionCount);
    const uint64_t table = optional + optionalSize;
    for (uint16_t k = 0; k < sectionCount; ++k) {
        // Section headers are 40 bytes each, right after the optional header.
        const uint64_t at = table + uint64_t(k) * 40;
        Section& s = sections[k];
        if (!in.U32(at + 8, s.virtualSize) || !in.U32(at + 12, s.virtualAddress) || !in.U32(at + 16, s.rawSize) ||
            !in.U32(at + 20, s.rawOffset))
            return result;
    }
    uint64_t base = 0, room = 0;
    if (!FileOffsetOf(sections, resourceRva, base, room))
        return result;
    // Offsets within the resource tree are bounded both by the section's raw room and by the end
    // of the file.
    const uint64_t limit = std::min<uint64_t>(room, fileSize - std::min(fileSize, base));

    // Type (RT_VERSION), then the first name, then the first language.
    uint32_t entry = 0;
    if (!FindEntry(in, base, limit, 0, kRtVersion, entry)) {
        result.kind = PeVersion::NoVersion;
        return result;
    }
    for (int level = 0; level < 2; ++level) {
        // A set high bit marks a subdirectory at the low 31 bits. The name and language levels
        // must both be directories.
        if (!(entry & 0x80000000u))
            return result;
        if (!FindEntry(in, base, limit, entry & 0x7FFFFFFFu, 0, entry))
            return result;
    }
    // The last entry must be a data entry (high bit clear). It is 16 bytes and starts with the
    // data's RVA and size.
    if (entry & 0x80000000u)
        return result;
    uint32_t dataRva = 0, dataSize = 0;
    if (uint64_t(entry) + 16 > limit || !in.U32(base + entry, dataRva) || !in.U32(base + entry + 4, dataSize))
        return result;
    uint64_t data = 0, dataRoom = 0;
    // The data RVA is resolved the same way, and its size must fit the section's raw bytes.
    if (!FileOffsetOf(sections, dataRva, data, dataRoom) || dataSize > dataRoom)
        return result;

    // VS_VERSIONINFO: length, value length, type, L"VS_VERSION_INFO", padding to
    // 4 bytes, then VS_FIXEDFILEINFO.
    uint16_t length = 0, valueLength = 0;
    if (dataSize < 6 || !in.U16(data, length) || !in.U16(data + 2, valueLength) || length > dataSize)
        return result;
    if (valueLength == 0) {
        result.kind = PeVersion::NoVersion;
        return result;
    }
    // The fixed part starts at 40: a 6-byte header, 32 bytes of UTF-16 name with terminator, and 2
    // bytes of padding.
    const uint64_t fixed = data + 40;
    uint32_t fixedSignature = 0, ms = 0, ls = 0;
    // VS_FIXEDFILEINFO is 52 bytes. It starts with its signature; FileVersionMS is at +8 and
    // FileVersionLS at +12.
    if (valueLength < 52 || 40 + 52 > uint64_t(length) || !in.U32(fixed, fixedSignature) ||
        fixedSignature != kFixedSignature || !in.U32(fixed + 8, ms) || !in.U32(fixed + 12, ls))
        return result;
    // Each dword holds two parts, high half first. For example, ms 0x00020001 gives major 2, minor
    // 1.
    result.parts[0] = uint16_t(ms >> 16);
    result.parts[1] = uint16_t(ms & 0xFFFF);
    result.parts[2] = uint16_t(ls >> 16);
    result.parts[3] = uint16_t(ls & 0xFFFF);
    result.kind = PeVersion::Found;
    return result;
}

PeVersion PeVersionOfFile(const std::string& path)
{
    PeVersion result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A file that cannot be opened, or is not a regular file, counts as Broken rather than NotPe.
    if (fd < 0) {
        result.kind = PeVersion::Broken;
        return result;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.kind = PeVersion::Broken;
        return result;
    }
    // The lambda copies fd, and ReadPeVersion uses it only during this call, before the close
    // below.
    result = ReadPeVersion(uint64_t(st.st_size),
                           [fd](uint64_t offset, void* out, size_t size) { return ReadAt(fd, offset, out, size); });
    ::close(fd);
    return result;
}

} // namespace kvl

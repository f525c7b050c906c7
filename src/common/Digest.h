#pragma once
// Checksums and digests shared by both programs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kvl {

// CRC-32 of ISO-HDLC / IEEE 802.3 (reflected polynomial 0xEDB88320).
// Start with crc = 0 and feed the pieces in order.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t size);
inline uint32_t Crc32Of(std::string_view bytes) { return Crc32Update(0, bytes.data(), bytes.size()); }

// MD5 as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);
// SHA-1 as 40 upper-case hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);
// Digests of whole files; empty text when the file cannot be read.
// eachBlock, when given, runs after every block read (a window pumps there).
std::string Md5HexOfFile(const std::string& path, const std::function<void()>& eachBlock = {});
std::string Sha1HexOfFile(const std::string& path, const std::function<void()>& eachBlock = {});

// A 128-bit content digest (XXH3-128), for telling equal files from files
// whose CRC-32 merely collides.
struct Digest128 {
    uint64_t low = 0;
    uint64_t high = 0;
    bool operator==(const Digest128&) const = default;
};

// CRC-32 and the 128-bit digest of one stream, computed in the same pass.
class ContentHasher {
public:
    ContentHasher();
    ~ContentHasher();
    ContentHasher(const ContentHasher&) = delete;
    ContentHasher& operator=(const ContentHasher&) = delete;
    void Update(const void* data, size_t size);
    // Starts over, as if newly made.
    void Reset();
    uint32_t Crc32() const { return crc_; }
    Digest128 Digest() const;

private:
    uint32_t crc_ = 0;
    void* state_;
};

} // namespace kvl

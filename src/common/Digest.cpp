/*
 * Turns libdeflate's CRC-32, OpenSSL's MD5 and SHA-1, and XXH3-128 into the shapes the header
 * declares. Digests of a buffer or a file both pass through one EvpDigest, whose hex text comes
 * from HexOf; ContentHasher feeds each piece to the CRC and to the XXH3 state, so one pass over a
 * stream gives both values.
 */
#include "common/Digest.h"

#include <libdeflate.h>
#include <openssl/evp.h>
#include <xxhash.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace kvl {

uint32_t Crc32Update(uint32_t crc, const void* data, size_t size) { return libdeflate_crc32(crc, data, size); }

namespace {

// Each byte gives two digits, high half first: 0x3A gives "3a", or "3A" when upper is set.
std::string HexOf(const unsigned char* digest, unsigned length, bool upper)
{
    static const char lower_digits[] = "0123456789abcdef";
    static const char upper_digits[] = "0123456789ABCDEF";
    const char* digits = upper ? upper_digits : lower_digits;
    std::string text(length * 2, '0');
    for (unsigned i = 0; i < length; ++i) {
        text[2 * i] = digits[digest[i] >> 4];
        text[2 * i + 1] = digits[digest[i] & 15];
    }
    return text;
}

struct EvpContextFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Feeds either a buffer or a whole file through one EVP digest.
class EvpDigest {
public:
    // The context lives in a unique_ptr with EvpContextFree, so it is freed on every way out of
    // the callers.
    explicit EvpDigest(const EVP_MD* md) : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_.get(), md, nullptr); }
    void Update(const void* data, size_t size) { EVP_DigestUpdate(ctx_.get(), data, size); }
    std::string Hex(bool upper)
    {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned length = 0;
        // Finalising ends the context, so one EvpDigest yields one digest.
        EVP_DigestFinal_ex(ctx_.get(), out, &length);
        return HexOf(out, length, upper);
    }

private:
    std::unique_ptr<EVP_MD_CTX, EvpContextFree> ctx_;
};

std::string HexOfBytes(const EVP_MD* md, std::string_view bytes, bool upper)
{
    EvpDigest digest(md);
    digest.Update(bytes.data(), bytes.size());
    return digest.Hex(upper);
}

std::string HexOfFile(const EVP_MD* md, const std::string& path, bool upper, const std::function<void()>& eachBlock)
{
    // O_NOFOLLOW makes a symbolic link fail to open, and that, like a read error mid-file, gives
    // empty text rather than a partial digest.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    EvpDigest digest(md);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0) {
            ::close(fd);
            return {};
        }
        digest.Update(buffer.data(), size_t(got));
        // The callback runs once per 1 MiB block read, after that block is hashed.
        if (eachBlock)
            eachBlock();
    }
    ::close(fd);
    return digest.Hex(upper);
}

} // namespace

// MD5 comes out lower-case and SHA-1 upper-case, as the header promises.
std::string Md5Hex(std::string_view bytes) { return HexOfBytes(EVP_md5(), bytes, false); }
std::string Sha1Hex(std::string_view bytes) { return HexOfBytes(EVP_sha1(), bytes, true); }
std::string Md5HexOfFile(const std::string& path, const std::function<void()>& eachBlock)
{
    return HexOfFile(EVP_md5(), path, false, eachBlock);
}
std::string Sha1HexOfFile(const std::string& path, const std::function<void()>& eachBlock)
{
    return HexOfFile(EVP_sha1(), path, true, eachBlock);
}

// state_ is kept as void* and cast back to XXH3_state_t wherever it is used.
ContentHasher::ContentHasher() : state_(XXH3_createState()) { XXH3_128bits_reset(static_cast<XXH3_state_t*>(state_)); }

ContentHasher::~ContentHasher() { XXH3_freeState(static_cast<XXH3_state_t*>(state_)); }

void ContentHasher::Reset()
{
    // Both the CRC and the XXH3 state restart, so one object can hash the next stream.
    crc_ = 0;
    XXH3_128bits_reset(static_cast<XXH3_state_t*>(state_));
}

void ContentHasher::Update(const void* data, size_t size)
{
    crc_ = libdeflate_crc32(crc_, data, size);
    XXH3_128bits_update(static_cast<XXH3_state_t*>(state_), data, size);
}

Digest128 ContentHasher::Digest() const
{
    // Taking the digest does not end the state, so Update may go on afterwards.
    XXH128_hash_t h = XXH3_128bits_digest(static_cast<XXH3_state_t*>(state_));
    return {h.low64, h.high64};
}

} // namespace kvl

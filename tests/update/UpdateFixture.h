/*
 * Builds what a release publishes for the update tests: an Ed25519 key pair per TestSigner with
 * signatures in lowercase hex, zlib-compressed packages, and an update description made from two
 * Offer records.
 */
#pragma once
// Packages as a release makes them: the program compressed by zlib, its MD5,
// and an Ed25519 signature by a test key whose public half lies beside the
// program in the test's folder.
#include "common/Digest.h"
#include "update/PackageSignature.h"

#include <sodium.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <string>

namespace kvl::test {

class TestSigner {
public:
    TestSigner()
    {
        // sodium_init may run more than once; only a negative result is a failure, and it stops
        // the test process.
        if (sodium_init() < 0)
            std::abort();
        crypto_sign_keypair(publicKey_.data(), secretKey_.data());
    }
    std::string Sign(const std::string& bytes) const
    {
        std::array<unsigned char, crypto_sign_BYTES> signature{};
        // A detached signature always has crypto_sign_BYTES bytes, so no length is asked for.
        crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
                             bytes.size(), secretKey_.data());
        return Hex(signature.data(), signature.size());
    }
    std::string PublicKeyHex() const { return Hex(publicKey_.data(), publicKey_.size()); }

private:
    static std::string Hex(const unsigned char* data, size_t size)
    {
        // sodium_bin2hex writes a closing NUL, hence the extra byte that is dropped afterwards.
        std::string hex(size * 2 + 1, '\0');
        sodium_bin2hex(hex.data(), hex.size(), data, size);
        hex.pop_back();
        return hex;
    }
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey_{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey_{};
};

inline std::string Compressed(const std::string& bytes)
{
    // Sized for the worst case; compress2 at level 9 writes the real size back into size, and the
    // string is cut to it.
    uLongf size = compressBound(uLong(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              uLong(bytes.size()), 9);
    out.resize(size);
    return out;
}

// One offer of Update.xml.
struct Offer {
    std::string version, md5, pos, file, sig;
};

// Writes all ten elements in a fixed order, soft before up; an empty field gives an empty element,
// and text goes in as given.
inline std::string UpdateXml(const Offer& soft, const Offer& up)
{
    auto element = [](const char* name, const std::string& text) {
        return "<" + std::string(name) + ">" + text + "</" + name + ">\n";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<updateinformation>\n" + element("softver", soft.version) +
           element("softmd5", soft.md5) + element("softpos", soft.pos) + element("softfile", soft.file) +
           element("softsig", soft.sig) + element("upver", up.version) + element("upmd5", up.md5) +
           element("uppos", up.pos) + element("upfile", up.file) + element("upsig", up.sig) + "</updateinformation>\n";
}

} // namespace kvl::test

/*
 * Loads the Ed25519 release key and checks detached signatures with libsodium. ReleasePublicKey
 * prefers a key file in the program folder and otherwise uses the built-in hex key. When that file
 * can be read but holds no key, it returns nothing rather than the built-in key. VerifySignature
 * decodes a hex signature and checks it over raw bytes, and VerifyPackageFile combines the two for
 * a whole file read into memory.
 */
#include "update/PackageSignature.h"

#include "common/AtomicFile.h"

#include <sodium.h>

namespace kvl {

const char* const kReleasePublicKeyHex = "7ba5bfcf73f6988a6b4655327d4153bb9885b6224a11c10b8180522ba49e5c33";
const char* const kPublicKeyFileName = "kelvane-release.pub";

namespace {

// Accepts only text that decodes to exactly N bytes with nothing left over: sodium_hex2bin stops
// at the first non-hex character, so the end-pointer check refuses trailing junk and the length
// check refuses short input; 64 digits give a 32-byte key.
template <size_t N>
bool FromHex(std::string_view hex, std::array<uint8_t, N>& out)
{
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &length, &end) != 0)
        return false;
    return length == N && end == hex.data() + hex.size();
}

// Strips spaces, tabs, CR and LF at both ends, so a key or signature followed by a newline still
// decodes.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<PublicKey> ReleasePublicKey(const std::string& exeFolder)
{
    PublicKey key{};
    std::string path = exeFolder + kPublicKeyFileName;
    std::string text;
    if (ReadWholeFile(path, text)) {
        // A readable file that is longer than 256 bytes or not a key yields no key at all instead
        // of the built-in one.
        if (text.size() > 256 || !FromHex(Trimmed(text), key))
            return std::nullopt;
        return key;
    }
    if (!FromHex(kReleasePublicKeyHex, key))
        return std::nullopt;
    return key;
}

bool VerifySignature(std::string_view bytes, const std::string& signatureHex, const PublicKey& key)
{
    // A negative result means the library cannot be used, so nothing verifies.
    if (sodium_init() < 0)
        return false;
    std::array<uint8_t, crypto_sign_BYTES> signature{};
    if (!FromHex(Trimmed(signatureHex), signature))
        return false;
    return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       bytes.size(), key.data()) == 0;
}

bool VerifyPackageFile(const std::string& path, const std::string& signatureHex, const std::string& exeFolder)
{
    std::optional<PublicKey> key = ReleasePublicKey(exeFolder);
    std::string bytes;
    if (!key || !ReadWholeFile(path, bytes))
        return false;
    return VerifySignature(bytes, signatureHex, *key);
}

} // namespace kvl

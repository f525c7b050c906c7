#pragma once
// Ed25519 signatures of update packages. A package is installed only when
// its detached signature (hexadecimal, in Update.xml) verifies against the
// release key.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvl {

// The release key, built into both programs.
extern const char* const kReleasePublicKeyHex;
// A file of this name beside the program (64 hexadecimal digits) takes the
// built-in key's place; only someone who can replace the program can put it
// there. Tests sign with a key of their own this way.
extern const char* const kPublicKeyFileName;

using PublicKey = std::array<uint8_t, 32>;

// The key file beside the program when present, else the built-in key;
// nothing when the file is there but does not hold a key (fail closed).
std::optional<PublicKey> ReleasePublicKey(const std::string& exeFolder);

// True when signatureHex (128 hexadecimal digits) signs the bytes.
bool VerifySignature(std::string_view bytes, const std::string& signatureHex, const PublicKey& key);
// The same for a whole file, with the key found for exeFolder.
bool VerifyPackageFile(const std::string& path, const std::string& signatureHex, const std::string& exeFolder);

} // namespace kvl

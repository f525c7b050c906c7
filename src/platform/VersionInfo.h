#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace kvl {

// The "FileVersion" a program of ours carries in its ".kvl_version" ELF
// section; empty when the file is missing or carries none.
std::string FileVersionText(const std::string& path);

// The file version of a Windows executable or library from the fixed part of
// its version resource (VS_FIXEDFILEINFO).
struct PeVersion {
    enum Kind { NotPe, NoVersion, Broken, Found } kind = NotPe;
    uint16_t parts[4] = {0, 0, 0, 0}; // major, minor, release, build
    std::string Text() const;         // "1.2.3.4" when found
};
// Reads size bytes at offset into out; false when they are not all there.
using ReadBytesAt = std::function<bool(uint64_t offset, void* out, size_t size)>;
// Never reads outside [0, fileSize); every count and offset in the file is
// checked before it is used, and the walk has a fixed depth.
PeVersion ReadPeVersion(uint64_t fileSize, const ReadBytesAt& read);
PeVersion PeVersionOfFile(const std::string& path);

} // namespace kvl

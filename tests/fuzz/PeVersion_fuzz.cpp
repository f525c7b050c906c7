// Reads any bytes as a Windows executable's version resource: an answer
// always, and never a read outside the bytes given.
#include "platform/VersionInfo.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PeVersion v = ReadPeVersion(size, [&](uint64_t offset, void* out, size_t n) {
        if (offset > size || n > size - offset)
            std::abort();
        std::memcpy(out, data + offset, n);
        return true;
    });
    if (v.kind == PeVersion::Found && v.Text().empty())
        std::abort();
    return 0;
}

// The vCard reader on any bytes.
#include "tools/mail/VCardReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Feeds any fuzz input to the vCard parser as a string view into a fresh contact record; only a
// crash or sanitizer report fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvl::TScanContactResult contact;
    kvl::ParseVCard(std::string_view(reinterpret_cast<const char*>(data), size), contact);
    return 0;
}

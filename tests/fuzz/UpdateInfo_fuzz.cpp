// The "Update.xml" reader: whatever the server sends must neither crash nor
// hang the reader, and a package name it accepts stays in the update folder.
#include "update/UpdateInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvl::UpdateInfo info;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (kvl::ParseUpdateInfo(text, info)) {
        for (const std::string* name : {&info.softfile, &info.upfile})
            if (kvl::IsSafePackageName(*name) &&
                (name->find('/') != std::string::npos || name->find("..") != std::string::npos))
                std::abort();
    }
    return 0;
}

// The Outlook Express store reader on any bytes: folder and message
// records, and the text of the first messages.
#include "tools/mail/DbxReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const kvl::DbxMemory bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<kvl::Toe5_FolderInfo> folders;
    kvl::ReadDbxFolders(bytes, folders);
    std::vector<kvl::Toe5_MessageInfo> messages;
    kvl::ReadDbxMessages(bytes, messages);
    for (size_t i = 0; i < messages.size() && i < 8; ++i)
        kvl::ReadDbxBody(bytes, messages[i].BodyOffset);
    // A body read from any offset the input names.
    if (size >= 4)
        kvl::ReadDbxBody(bytes, int64_t(data[0]) | int64_t(data[1]) << 8 | int64_t(data[2]) << 16);
    return 0;
}

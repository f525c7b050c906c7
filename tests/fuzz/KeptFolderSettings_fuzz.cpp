// Reads any bytes as custom.ini and takes its kept folders: the list is
// bounded, every folder read back was written so (escaped) and survives
// another save, and asking whether a path lies in one never fails.
#include "core/KeptFolders.h"
#include "core/Settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = "/tmp/kvl-fuzz-kept-" + std::to_string(::getpid()) + ".ini";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    LoadSettings(file);
    const std::vector<std::string> folders = ProgramInfo().KeptFolders;
    if (folders.size() > 10000)
        std::abort();
    KeptFolders kept;
    for (const std::string& folder : folders) {
        if (folder.empty())
            std::abort();
        kept.Add(folder);
    }
    for (const std::string& folder : folders)
        (void)kept.Holds(folder + "/x.txt");
    if (!SaveKeptFolders(folders, file))
        return 0;
    LoadSettings(file);
    if (ProgramInfo().KeptFolders != folders)
        std::abort();
    return 0;
}

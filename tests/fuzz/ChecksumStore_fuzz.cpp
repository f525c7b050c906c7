// Any bytes as the checksum store's file: opening it (moving it aside when it
// cannot be trusted), looking files up, remembering keys and saving must
// neither crash nor hang.
//
// Seeds (tests/fuzz/corpus/checksum_store/): stores of 512-byte pages with
// rows on devices 1 and 2, made by make_checksum_store_seed.py beside this file.
#include "scan/ChecksumStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace kvl;

namespace {

const char* const kSuffixes[] = {"", "-wal", "-shm", "-journal", ".bad"};

// A plain array: the folder is removed at exit, after strings are gone.
char g_folder[64];

void RemoveFolder()
{
    for (const char* suffix : kSuffixes)
        ::unlink((std::string(g_folder) + "/checksums.sqlite" + suffix).c_str());
    ::rmdir(g_folder);
}

std::string Folder()
{
    if (!g_folder[0]) {
        // In memory where the system has such a folder: a store syncs when
        // it closes, which would make each input a disk write.
        std::strcpy(g_folder, "/dev/shm/kvl-fuzz-store-XXXXXX");
        if (!::mkdtemp(g_folder)) {
            std::strcpy(g_folder, "/tmp/kvl-fuzz-store-XXXXXX");
            if (!::mkdtemp(g_folder))
                std::abort();
        }
        std::atexit(RemoveFolder);
    }
    return std::string(g_folder) + "/";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "checksums.sqlite";
    for (const char* suffix : kSuffixes)
        ::unlink((path + suffix).c_str());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ChecksumStore::SetSettleTime(0);
    ChecksumStore::Outcome outcome;
    auto store = ChecksumStore::Open(path, {1, 2}, DateTime(4'000'000'000'000'000'000), &outcome);
    if (!store)
        return 0;
    for (uint64_t inode = 1; inode <= 40; ++inode) {
        ScanEntry e;
        e.device = 1 + inode % 2;
        e.inode = inode;
        e.size = int64_t(inode * 100);
        e.modified = DateTime(inode) * 1'000'000'000;
        e.changed = e.modified + 1;
        const int32_t found = store->Find(e);
        if (found >= 0) {
            // What a hit gives back must be readable, whole or not.
            volatile uint32_t crc = store->Prefix(found).crc;
            if (store->HasWhole(found))
                crc = store->Whole(found).crc;
            (void)crc;
        }
        ContentKey key;
        key.crc = uint32_t(inode);
        store->Remember(FileId{e.device, e.inode}, FileStamp{e.size, e.modified, e.changed}, found, "/fuzz/",
                        inode % 3 == 0, key);
    }
    store->Save({"/fuzz/"}, true);
    return 0;
}

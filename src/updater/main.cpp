// kvlUpdate: the updater. The download and replacement come with the update
// work; until then it only carries its version and reports it.
#include "common/VersionNote.h"

#include <cstdio>
#include <cstring>

KVL_EMBED_VERSION(KELVANE_VERSION_TEXT);

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0)
        std::printf("kvlUpdate %s\n", KELVANE_VERSION_TEXT);
    return 0;
}

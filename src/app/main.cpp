// Kelvane: the main program.
#include "app/KelvaneStart.h"
#include "common/VersionNote.h"

KVL_EMBED_VERSION(KELVANE_VERSION_TEXT);

int main(int argc, char** argv) { return kvl::RunKelvane(argc, argv); }

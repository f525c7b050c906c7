// kelvane-scan: the headless front end of the scan engine.
#include "common/VersionNote.h"

#include <cstdio>

KVL_EMBED_VERSION(KELVANE_VERSION_TEXT);

int main() { std::puts("kelvane-scan: not built yet"); return 0; }

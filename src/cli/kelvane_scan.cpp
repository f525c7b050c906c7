// kelvane-scan: the headless front end of the engines. The subcommands are
// in cli/Commands.cpp; the file scan is the default.
#include "cli/Commands.h"
#include "common/VersionNote.h"

KVL_EMBED_VERSION(KELVANE_VERSION_TEXT);

int main(int argc, char** argv) { return kvl::cli::RunCommand(argc, argv); }

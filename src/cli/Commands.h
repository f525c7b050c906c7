#pragma once
// kelvane-scan's subcommands, in one table: `kelvane-scan [COMMAND] ...`.
// The file scan is the default command, so `kelvane-scan FOLDER...` scans
// files; each side tool adds one entry (`kelvane-scan mail ...`), builds its
// session's result source and hands it to the shared output
// (WriteRunOutput: --format, --export, --log, --remove).
#include <cstdio>
#include <string>
#include <vector>

namespace kvl::cli {

struct Command {
    const char* name;
    const char* summary;
    // argv[0] is the command's name (or the program's, for the default).
    int (*run)(int argc, char** argv);
};

// Every command; the first is the default.
const std::vector<Command>& Commands();

// The table as --help lists it.
void PrintCommandList(std::FILE* out);

// Picks the command named by argv[1] (the default when it names none) and
// runs it with the arguments that follow.
int RunCommand(int argc, char** argv);

// The file scan (the default command).
int RunFileScan(int argc, char** argv);
// Duplicate rows of a worksheet or CSV file (SheetCommand.cpp).
int RunSheetScan(int argc, char** argv);
// The junk file cleaner (JunkCommand.cpp).
int RunJunkScan(int argc, char** argv);
// Duplicate mails, and duplicate contacts.
int RunMailScan(int argc, char** argv);
int RunContactScan(int argc, char** argv);
// Folder synchronisation and the two-file compare (SyncCommand.cpp).
int RunSync(int argc, char** argv);
int RunCompare(int argc, char** argv);
// Duplicate bookmarks of the browsers (`kelvane-scan bookmarks ...`).
int RunBookmarkScan(int argc, char** argv);

} // namespace kvl::cli

/*
 * Holds the table of subcommands and sends the command line to one of them. RunCommand handles
 * --version first, then compares argv[1] with each name in table order and passes the rest of the
 * line on, with the command's name as argv[0]. When nothing matches, the first entry gets the
 * whole argv unchanged. PrintCommandList prints the same table for --help.
 */
#include "cli/Commands.h"

#include "cli/HistoryCommands.h"

#include <cstdio>
#include <cstring>

namespace kvl::cli {

const std::vector<Command>& Commands()
{
    // Built once, on the first call. The default is taken with front(), so "scan" has to stay the
    // first entry.
    static const std::vector<Command> commands{
        {"scan", "duplicate files in folders (the default)", RunFileScan},
        {"mail", "duplicate mails of a Maildir or an Outlook Express store", RunMailScan},
        {"contacts", "duplicate contacts of a vCard folder", RunContactScan},
        {"bookmarks", "duplicate bookmarks in the browsers' stores", RunBookmarkScan},
        {"junk", "junk files: the fixed categories and junk file types in folders", RunJunkScan},
        {"sync", "compare two folder trees and synchronise them", RunSync},
        {"compare", "compare two files on seven properties", RunCompare},
        {"sheet", "duplicate rows in a workbook or CSV file", RunSheetScan},
        {"reopen", "a scan log's result list, as the History window reopens it", RunReopen},
        {"history", "the scan logs, removals or deleted bookmarks the History window lists", RunHistory},
        {"restore", "puts the files of a removal record back", RunRestore},
    };
    return commands;
}

void PrintCommandList(std::FILE* out)
{
    std::fputs("\nCommands (kelvane-scan COMMAND --help tells each one's options):\n", out);
    for (const Command& command : Commands())
        std::fprintf(out, "  %-12s %s\n", command.name, command.summary);
}

int RunCommand(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kelvane-scan %s\n", KELVANE_VERSION_TEXT);
        return 0;
    }
    const std::vector<Command>& commands = Commands();
    // For example, "kelvane-scan mail X" runs RunMailScan with argc 2 and argv {"mail", "X"}.
    if (argc > 1)
        for (const Command& command : commands)
            if (std::strcmp(argv[1], command.name) == 0)
                return command.run(argc - 1, argv + 1);
    // Also reached with no arguments at all. A folder spelled exactly like a command name is taken
    // as that command instead.
    return commands.front().run(argc, argv);
}

} // namespace kvl::cli

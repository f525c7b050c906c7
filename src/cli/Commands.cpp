#include "cli/Commands.h"

#include "cli/HistoryCommands.h"

#include <cstring>

namespace kvl::cli {

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands{
        {"scan", "duplicate files in folders (the default)", RunFileScan},
        {"reopen", "a scan log's result list, as the History window reopens it", RunReopen},
        {"history", "the scan logs, removals or deleted bookmarks the History window lists", RunHistory},
        {"restore", "puts the files of a removal record back", RunRestore},
    };
    return commands;
}

int RunCommand(int argc, char** argv)
{
    const std::vector<Command>& commands = Commands();
    if (argc > 1)
        for (const Command& command : commands)
            if (std::strcmp(argv[1], command.name) == 0)
                return command.run(argc - 1, argv + 1);
    return commands.front().run(argc, argv);
}

} // namespace kvl::cli

#include "cli/Commands.h"

#include <cstring>

namespace kvl::cli {

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands{
        {"scan", "duplicate files in folders (the default)", RunFileScan},
        {"bookmarks", "duplicate bookmarks in the browsers' stores", RunBookmarkScan},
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

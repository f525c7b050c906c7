#pragma once
// Running kelvane-scan from a test and reading its output.
#include "scan/ToolFixtures.h"

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace kvl::test {

// The exit status and standard output of a command line.
struct Output {
    int status = -1;
    std::string out;
};

inline Output RunCommand(const std::string& commandLine)
{
    Output o;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe)
        return o;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        o.out.append(buffer, got);
    int status = ::pclose(pipe);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

inline std::string Scanner() { return ShellQuote(std::string(KVL_BINARY_DIR) + "/src/kelvane-scan"); }

// Groups of "one path per line, blank line between groups" output, as a set
// of sets; names without a "." (which the scan never takes) are left out.
inline std::set<std::set<std::string>> OutputGroups(const std::string& text)
{
    std::set<std::set<std::string>> groups;
    std::set<std::string> group;
    std::istringstream in(text);
    std::string line;
    auto flush = [&] {
        if (group.size() >= 2)
            groups.insert(group);
        group.clear();
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            flush();
            continue;
        }
        if (line.substr(line.rfind('/') + 1).find('.') != std::string::npos)
            group.insert(line);
    }
    flush();
    return groups;
}

} // namespace kvl::test

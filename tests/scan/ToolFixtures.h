#pragma once
// Fixtures made at test time by real tools (ffmpeg, ImageMagick): a test
// skips itself when the tool is not installed.
#include <cstdlib>
#include <string>

namespace kvl::test {

inline std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

inline bool HaveTool(const std::string& name)
{
    return std::system(("command -v " + ShellQuote(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command line with its output discarded; true when it succeeded.
inline bool RunTool(const std::string& commandLine)
{
    return std::system((commandLine + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace kvl::test

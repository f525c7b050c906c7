#pragma once
// Fixtures made at test time by real tools (ffmpeg, ImageMagick): a test
// skips itself when the tool is not installed.
#include "TestSupport.h"

#include <gtest/gtest.h>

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

// A fifth of a second of silence in the container and with the tags that
// options give, written by ffmpeg to dir/name; empty when ffmpeg failed.
inline std::string MakeSong(const TempDir& dir, const std::string& name, const std::string& options)
{
    const std::string path = dir.Path() + name;
    const std::string cmd = "ffmpeg -nostdin -y -loglevel error -f lavfi -i anullsrc=r=44100:cl=mono -t 0.2 " +
                            options + " " + ShellQuote(path);
    return RunTool(cmd) ? path : std::string();
}

// Two blocks and a middle bar, every edge on an even pixel, so that halving
// the picture by averaging 2 x 2 pixels reproduces it exactly.
inline const char* const kBlocks = "-size 200x100 xc:white +antialias -fill red -draw 'rectangle 0,0 99,49'"
                                   " -fill blue -draw 'rectangle 100,50 199,99'"
                                   " -fill 'rgb(0,200,0)' -draw 'rectangle 40,20 159,79'";

// Runs ImageMagick's convert with the given arguments, writing dir/name.
inline std::string Magick(const TempDir& dir, const std::string& args, const std::string& name)
{
    const std::string path = dir.Path() + name;
    EXPECT_TRUE(RunTool("convert " + args + " " + ShellQuote(path))) << args << " -> " << name;
    return path;
}

} // namespace kvl::test

/*
 * Defines the Ctrl-C flag that the run control polls and the handler that sets it, plus the shared
 * failure message and the line-break conversion.
 */
#include "cli/HeadlessRun.h"

#include <cstdio>

namespace kvl::cli {

volatile std::sig_atomic_t g_interrupted = 0;

namespace {

void OnInterrupt(int) { g_interrupted = 1; }

} // namespace

void WatchInterrupt() { std::signal(SIGINT, OnInterrupt); }

int Fail(const std::string& message)
{
    std::fprintf(stderr, "kelvane-scan: %s\n", message.c_str());
    return 2;
}

std::string Lines(std::string text)
{
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

} // namespace kvl::cli

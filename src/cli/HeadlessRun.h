#pragma once
// What every kelvane-scan command's run shares: Ctrl-C as the Stop button,
// a run control without a window, and the messages of a failed start.
#include "core/RunControl.h"

#include <csignal>
#include <string>

namespace kvl::cli {

// Set by Ctrl-C (SIGINT) once WatchInterrupt has run.
extern volatile std::sig_atomic_t g_interrupted;
void WatchInterrupt();

// No window to pump; Ctrl-C acts as the Stop button.
class HeadlessRunControl : public RunControl {
public:
    using RunControl::RunControl;
    void ProcessPendingMessages() override
    {
        if (g_interrupted)
            State().RunState = rsStopRequested;
    }
};

// Prints "kelvane-scan: message" on standard error; returns 2.
int Fail(const std::string& message);
// The program's message texts break lines with "\r".
std::string Lines(std::string text);

} // namespace kvl::cli
